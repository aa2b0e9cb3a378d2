// The real door program with real callers' terminals on a socket: the escape sequences of
// their function keys, and the character set chosen from the terminal type a telnet client
// names.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/testkit/door/door_process.h"
#include "tests/testkit/temp_dir.h"

namespace vdx {
namespace {

// xterm's and tmux's F1 (ESC O P) is not "P", PuTTY's F1 (ESC [ 1 1 ~) not "1", a cursor
// key's final letter not a menu key: none of it buys, shows a screen or echoes.
TEST(SystemCallerTerminal, FunctionKeysAtTheMenuDoNothing) {
  for (const bool tcp : {false, true}) {
    SCOPED_TRACE(tcp ? "telnet over TCP" : "plain socket");
    testing::TempDir dir;
    std::string failed;
    ASSERT_TRUE(testing::MakeRemoteSampleNode(dir, &failed)) << failed;
    testing::DoorProcess door(dir, tcp);
    ASSERT_TRUE(door.WaitFor("< Press any key to continue >")) << door.output();
    ASSERT_TRUE(door.Send(" "));
    ASSERT_TRUE(door.WaitFor("Your choice: ")) << door.output();
    ASSERT_TRUE(door.Send("\x1bOP\x1b[11~\x1b[1;2P\x1bOQ\x1b[A\x1b[B\x1b[12~\x1b[17~Q"));
    std::string after;
    ASSERT_TRUE(door.WaitFor("THE HARBOUR LIGHT BBS", &after)) << door.output();
    EXPECT_EQ(door.Wait(), 0);
    EXPECT_EQ(after.find("Keeping your card safe"), std::string::npos) << "help screen 1 shown";
    const std::string log = dir.Read("door/VENDAX.LOG");
    EXPECT_EQ(log.find("Performing Transaction"), std::string::npos) << log;
    EXPECT_NE(log.find("Exiting Vendax!"), std::string::npos) << log;
  }
}

// The main screen's corner "╔", in the character set the caller's terminal gets.
constexpr char kCornerUtf8[] = "\xE2\x95\x94";
constexpr char kCornerCp437[] = "\xC9";

TEST(SystemCallerTerminal, TheTerminalTypeATelnetClientNamesChoosesTheCharacterSet) {
  struct Case {
    const char* name;  // the terminal type the client names; nullptr: it does not answer
    std::vector<std::string> switches;
    bool asked;
    const char* corner;
  } cases[] = {
      {"xterm-256color", {}, true, kCornerUtf8},
      {"syncterm", {}, true, kCornerCp437},
      {nullptr, {}, true, kCornerCp437},
      {"xterm-256color", {"/CP437"}, false, kCornerCp437},
      {"ansi-bbs", {"/UTF8"}, false, kCornerUtf8},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << (c.name ? c.name : "no answer") << " "
                                      << ::testing::PrintToString(c.switches));
    testing::TempDir dir;
    std::string failed;
    ASSERT_TRUE(testing::MakeRemoteSampleNode(dir, &failed)) << failed;
    testing::DoorProcessOptions options;
    options.tcp = true;
    options.extra_args = c.switches;
    testing::DoorProcess door(dir, options);
    if (c.asked && c.name) {
      ASSERT_TRUE(door.WaitFor("\xFF\xFD\x18")) << "DO TERMINAL-TYPE";
      ASSERT_TRUE(door.Send("\xFF\xFB\x18"));
      ASSERT_TRUE(door.WaitFor("\xFF\xFA\x18\x01\xFF\xF0")) << "SB TERMINAL-TYPE SEND";
      ASSERT_TRUE(door.Send(std::string("\xFF\xFA\x18\x00", 4) + c.name + "\xFF\xF0"));
    }
    ASSERT_TRUE(door.WaitFor("< Press any key to continue >")) << door.output();
    ASSERT_TRUE(door.Send(" "));
    std::string menu;
    ASSERT_TRUE(door.WaitFor("Your choice: ", &menu)) << door.output();
    EXPECT_NE(menu.find(c.corner), std::string::npos) << menu;
    EXPECT_EQ(door.output().find("\xFF\xFD\x18") != std::string::npos, c.asked);
    ASSERT_TRUE(door.Send("Q"));
    EXPECT_EQ(door.Wait(), 0);
  }
}

}  // namespace
}  // namespace vdx
