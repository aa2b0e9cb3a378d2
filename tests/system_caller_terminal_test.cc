// The real door program with real callers' terminals on a socket: the escape sequences of
// their function keys, and the character set chosen from the terminal type a telnet client
// names.

#include <gtest/gtest.h>

#include <string>

#include "tests/testkit/door_process.h"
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

}  // namespace
}  // namespace vdx
