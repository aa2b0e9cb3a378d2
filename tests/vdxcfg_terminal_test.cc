// The real vdxcfg program on a real terminal: a tmux session of 80 x 25 (or smaller) started
// in an empty directory, driven by keys sent to it, its screen read back from the pane and
// the files it leaves read from the directory.

#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "records/config_record.h"
#include "records/item_record.h"
#include "tests/testkit/command_output.h"
#include "tests/testkit/temp_dir.h"

namespace vdx {
namespace {

using vdx::testing::TempDir;

std::string Quote(const std::string& s) {
  std::string q = "'";
  for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return q + "'";
}

// Runs a shell command; its standard output.
std::string Shell(const std::string& command) { return vdx::testing::CommandOutput(command); }

// One tmux server of its own (its own socket), with one session running vdxcfg in dir. env
// holds arguments of env(1) for the program ("COMSPEC=/bin/sh", "-u COMSPEC"). The pane
// shows a line of earlier shell output first; the terminal's modes (stty) are kept from
// before the program started and after it ended, and its process id while it runs.
class VdxcfgSession {
 public:
  VdxcfgSession(const std::string& dir, int columns = 80, int rows = 25,
                const std::string& env = "") {
    socket_ = "vdxcfg-test-" + std::to_string(getpid()) + "-" + std::to_string(++counter_);
    const std::string program = std::string(VDX_BINARY_DIR) + "/vdxcfg";
    const std::string run = "echo $$ > " + Quote(notes_.File("pid")) + "; exec env " + env +
                            " " + Quote(program);
    // The shell itself outlives a Ctrl-C meant for the program.
    const std::string inner = "trap : INT; cd " + Quote(dir) + " && echo " + kEarlierOutput +
                              "; stty -g > " + Quote(notes_.File("stty-before")) + "; sh -c " +
                              Quote(run) + "; echo EXIT=$?; stty -g > " +
                              Quote(notes_.File("stty-after")) + "; sleep 600";
    Tmux("new-session -d -x " + std::to_string(columns) + " -y " + std::to_string(rows) +
         " -s cfg " + Quote("env TERM=xterm-256color sh -c " + Quote(inner)));
    // A pane that never runs the program, whose modes are a terminal's own.
    Tmux("new-window -d -t cfg " + Quote("sleep 600"));
  }
  static constexpr const char* kEarlierOutput = "EARLIER-SHELL-OUTPUT";

  // The pane's modes that a program may switch: mouse reporting, the alternate screen,
  // cursor, keypad, insert, wrap and origin modes.
  std::string Modes(int window = 0) {
    return Tmux("display-message -p -t cfg:" + std::to_string(window) +
                " '#{mouse_any_flag}#{mouse_button_flag}#{mouse_standard_flag}"
                "#{mouse_sgr_flag}#{mouse_utf8_flag}#{alternate_on}#{cursor_flag}"
                "#{keypad_flag}#{keypad_cursor_flag}#{insert_flag}#{wrap_flag}"
                "#{origin_flag}'");
  }
  // The terminal settings before the program started and after it ended.
  std::string SttyBefore() const { return notes_.Read("stty-before"); }
  // The settings after the end are written just after "EXIT=": waits up to 20 seconds.
  std::string SttyAfter() const {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    std::string after = notes_.Read("stty-after");
    while ((after.empty() || after.back() != '\n') &&
           std::chrono::steady_clock::now() < deadline) {
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
      after = notes_.Read("stty-after");
    }
    return after;
  }
  // The program's process id, once it has started.
  pid_t Pid() const { return static_cast<pid_t>(std::atoi(notes_.Read("pid").c_str())); }

  ~VdxcfgSession() { Tmux("kill-server"); }

  std::string Screen() { return Tmux("capture-pane -p -t cfg"); }

  // Waits (up to 20 seconds, so a slow machine still passes) until the pane shows text.
  ::testing::AssertionResult WaitFor(const std::string& text) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    std::string screen;
    while (std::chrono::steady_clock::now() < deadline) {
      screen = Screen();
      if (screen.find(text) != std::string::npos) return ::testing::AssertionSuccess();
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return ::testing::AssertionFailure() << "\"" << text << "\" never showed; the pane:\n"
                                         << screen;
  }
  // Waits until the pane no longer shows text.
  ::testing::AssertionResult WaitGone(const std::string& text) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    std::string screen;
    while (std::chrono::steady_clock::now() < deadline) {
      screen = Screen();
      if (screen.find(text) == std::string::npos) return ::testing::AssertionSuccess();
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return ::testing::AssertionFailure() << "\"" << text << "\" stayed; the pane:\n" << screen;
  }

  // Named keys (Enter, Escape, Down, F2, ...) or literal text.
  void Key(const std::string& name) { Tmux("send-keys -t cfg " + name); }
  void Text(const std::string& text) { Tmux("send-keys -t cfg -l " + Quote(text)); }
  void Resize(int columns, int rows) {
    Tmux("resize-window -t cfg -x " + std::to_string(columns) + " -y " + std::to_string(rows));
  }

 private:
  std::string Tmux(const std::string& args) {
    return Shell("tmux -L " + socket_ + " -f /dev/null " + args + " 2>/dev/null");
  }
  static inline int counter_ = 0;
  TempDir notes_;
  std::string socket_;
};

// From the menu: System -> Paths, the log file typed as typed, then shown as shown; the
// Paths form stays open.
::testing::AssertionResult EnterLogFile(VdxcfgSession& s, const std::string& typed,
                                        const std::string& shown) {
  s.Key("S");
  if (auto r = s.WaitFor("Language Editor"); !r) return r;
  s.Key("P");
  if (auto r = s.WaitFor("LogFile Path/Name:"); !r) return r;
  s.Key("Enter");
  if (auto r = s.WaitFor("░░░░░░░░░░"); !r) return r;
  s.Text(typed);
  s.Key("Enter");
  return s.WaitFor(shown);
}

class VdxcfgTerminalTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (Shell("command -v tmux").empty()) GTEST_SKIP() << "tmux is not installed";
  }
  TempDir dir;
};

TEST_F(VdxcfgTerminalTest, CreatesTheConfigurationAndSavesAChangedSetting) {
  VdxcfgSession s(dir.path());
  ASSERT_TRUE(s.WaitFor("Vendax; Config 1.10"));
  EXPECT_EQ(dir.Read("VENDAX.CFG"), ConfigRecord::Defaults().Encode());
  ASSERT_TRUE(EnterLogFile(s, "c:\\logs\\door*n.log", "C:\\LOGS\\DOOR*N.LOG "));
  s.Key("Escape");
  ASSERT_TRUE(s.WaitGone("LogFile Path/Name:"));
  s.Key("Escape");
  ASSERT_TRUE(s.WaitGone("Language Editor"));
  s.Key("Escape");
  ASSERT_TRUE(s.WaitFor("Save Changes (Y,n)"));
  EXPECT_TRUE(s.WaitFor("Changes have been made, press 'Y' to make permanent"));
  s.Key("y");
  ASSERT_TRUE(s.WaitFor("EXIT=0"));
  EXPECT_NE(s.Screen().find("■ Thanks for using the Vendax (Config) v1.10"), std::string::npos);

  ConfigRecord expected = ConfigRecord::Defaults();
  expected.LogFile = "C:\\LOGS\\DOOR*N.LOG";
  EXPECT_EQ(dir.Read("VENDAX.CFG"), expected.Encode());
}

TEST_F(VdxcfgTerminalTest, LeavingUnchangedAsksNothingAndWritesNothing) {
  VdxcfgSession s(dir.path());
  ASSERT_TRUE(s.WaitFor("Vendax; Config 1.10"));
  s.Key("F");
  ASSERT_TRUE(s.WaitFor("DOS Shell"));
  s.Key("E");
  ASSERT_TRUE(s.WaitFor("EXIT=0"));
  const std::string screen = s.Screen();
  EXPECT_EQ(screen.find("Save Changes"), std::string::npos);
  EXPECT_NE(screen.find("■ Thanks for using the Vendax (Config) v1.10"), std::string::npos);
  EXPECT_EQ(dir.Read("VENDAX.CFG"), ConfigRecord::Defaults().Encode());
}

TEST_F(VdxcfgTerminalTest, DosShellRunsTheShellAndComesBack) {
  VdxcfgSession s(dir.path(), 80, 25, "COMSPEC=/bin/sh");
  ASSERT_TRUE(s.WaitFor("Vendax; Config 1.10"));
  s.Key("F");
  ASSERT_TRUE(s.WaitFor("DOS Shell"));
  s.Key("D");
  ASSERT_TRUE(s.WaitFor("Type EXIT to return to VDXCFG.."));
  s.Text("cd / && echo shell-was-here > \"$OLDPWD/MARK\"");
  s.Key("Enter");
  s.Text("exit");
  s.Key("Enter");
  ASSERT_TRUE(s.WaitFor("Vendax; Config 1.10"));
  EXPECT_EQ(dir.Read("MARK"), "shell-was-here\n");
  // Back in its own directory: the item manager makes VENDAX.DAT there.
  s.Key("Escape");
  ASSERT_TRUE(s.WaitGone("DOS Shell"));
  s.Key("I");
  ASSERT_TRUE(s.WaitFor("Transaction Editor"));
  s.Key("T");
  ASSERT_TRUE(s.WaitFor("View 1/1"));
  s.Key("Escape");
  ASSERT_TRUE(s.WaitGone("View 1/1"));
  s.Key("Escape");
  ASSERT_TRUE(s.WaitGone("Transaction Editor"));
  s.Key("Escape");
  ASSERT_TRUE(s.WaitFor("EXIT=0"));
  EXPECT_EQ(dir.Read("VENDAX.DAT"), ItemRecord::Blank().Encode());
}

TEST_F(VdxcfgTerminalTest, UnreadableConfigurationEndsWithTheRunTimeError) {
  dir.Write("VENDAX.CFG", std::string(100, 'x'));  // a cut-off record
  VdxcfgSession s(dir.path());
  ASSERT_TRUE(s.WaitFor("EXIT=100"));
  EXPECT_NE(s.Screen().find("Runtime error 100"), std::string::npos);
  EXPECT_EQ(dir.Read("VENDAX.CFG"), std::string(100, 'x'));
}

TEST_F(VdxcfgTerminalTest, SmallTerminalGetsAMessage) {
  VdxcfgSession s(dir.path(), 60, 20);
  ASSERT_TRUE(s.WaitFor("This window is too small."));
  EXPECT_TRUE(s.WaitFor("80 columns and 25 rows."));
  EXPECT_EQ(s.Screen().find("Vendax; Config"), std::string::npos);
  s.Resize(80, 25);  // the program carries on once there is room
  ASSERT_TRUE(s.WaitFor("Vendax; Config 1.10"));
  s.Key("Escape");
  ASSERT_TRUE(s.WaitFor("EXIT=0"));
}

// The rows of a pane capture.
std::vector<std::string> Rows(const std::string& screen) {
  std::vector<std::string> rows;
  size_t start = 0;
  while (start < screen.size()) {
    const size_t end = screen.find('\n', start);
    rows.push_back(screen.substr(start, end == std::string::npos ? end : end - start));
    if (end == std::string::npos) break;
    start = end + 1;
  }
  return rows;
}

TEST_F(VdxcfgTerminalTest, TheClosingLineStandsAloneOnTheClearedScreen) {
  VdxcfgSession s(dir.path());
  ASSERT_TRUE(s.WaitFor("Vendax; Config 1.10"));
  s.Key("Escape");
  ASSERT_TRUE(s.WaitFor("EXIT=0"));
  const std::vector<std::string> rows = Rows(s.Screen());
  ASSERT_GE(rows.size(), 3u);
  EXPECT_EQ(rows[0], "■ Thanks for using the Vendax (Config) v1.10");
  EXPECT_EQ(rows[1], "");
  EXPECT_EQ(rows[2], "EXIT=0") << "the cursor waits on row 3";
  EXPECT_EQ(s.Screen().find(VdxcfgSession::kEarlierOutput), std::string::npos);
  EXPECT_EQ(s.Modes(), s.Modes(1)) << "the terminal's modes as they were";
  EXPECT_EQ(s.SttyAfter(), s.SttyBefore());
}

// Ctrl-C, SIGTERM and SIGHUP end the program from the menu: the terminal is as it was before
// the program started, and the sysop reads whether changed settings were lost.
TEST_F(VdxcfgTerminalTest, ASignalGivesTheTerminalBackAndSaysWhatWasNotSaved) {
  struct Case {
    const char* name;
    int sig;           // sent with kill(2); 0: Ctrl-C typed on the terminal
    bool change_first; // change a setting before the end
    const char* said;
  };
  const Case cases[] = {
      {"Ctrl-C", 0, true, "VDXCFG ended by Ctrl-C: unsaved changes to the settings were not saved"},
      {"SIGTERM", SIGTERM, true,
       "VDXCFG ended by SIGTERM: unsaved changes to the settings were not saved"},
      {"SIGHUP", SIGHUP, false, "VDXCFG ended by SIGHUP: nothing was left unsaved"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir here;
    VdxcfgSession s(here.path());
    ASSERT_TRUE(s.WaitFor("Vendax; Config 1.10"));
    const std::string own_modes = s.Modes(1);
    if (c.change_first) {
      ASSERT_TRUE(EnterLogFile(s, "door.log", "DOOR.LOG "));
    }
    ASSERT_NE(s.Modes(), own_modes) << "the program switched the mouse on";
    if (c.sig == 0) {
      s.Key("C-c");
    } else {
      ASSERT_GT(s.Pid(), 1);
      ASSERT_EQ(kill(s.Pid(), c.sig), 0);
    }
    const int sig = c.sig == 0 ? SIGINT : c.sig;
    ASSERT_TRUE(s.WaitFor("EXIT=" + std::to_string(128 + sig)));
    EXPECT_TRUE(s.WaitFor(c.said));
    EXPECT_EQ(s.Modes(), own_modes);
    EXPECT_EQ(s.SttyAfter(), s.SttyBefore());
    EXPECT_NE(s.Screen().find(VdxcfgSession::kEarlierOutput), std::string::npos)
        << "the normal screen is back";
    EXPECT_EQ(here.Read("VENDAX.CFG"), ConfigRecord::Defaults().Encode());
  }
}

TEST_F(VdxcfgTerminalTest, ExitInAnyCaseLeavesTheDefaultShell) {
  for (const char* word : {"EXIT", "Exit", "exit"}) {
    SCOPED_TRACE(word);
    TempDir here;
    VdxcfgSession s(here.path(), 80, 25, "-u COMSPEC -u ENV");
    ASSERT_TRUE(s.WaitFor("Vendax; Config 1.10"));
    s.Key("F");
    ASSERT_TRUE(s.WaitFor("DOS Shell"));
    s.Key("D");
    ASSERT_TRUE(s.WaitFor("Type EXIT to return to VDXCFG.."));
    const std::vector<std::string> rows = Rows(s.Screen());
    ASSERT_GE(rows.size(), 2u);
    EXPECT_EQ(rows[0], "");
    EXPECT_EQ(rows[1], "Type EXIT to return to VDXCFG..") << "on a cleared screen";
    EXPECT_EQ(s.Screen().find(VdxcfgSession::kEarlierOutput), std::string::npos);
    s.Text(word);
    s.Key("Enter");
    ASSERT_TRUE(s.WaitFor("Vendax; Config 1.10"));
    s.Key("Escape");
    ASSERT_TRUE(s.WaitGone("DOS Shell"));
    s.Key("Escape");
    ASSERT_TRUE(s.WaitFor("EXIT=0"));
  }
}

}  // namespace
}  // namespace vdx
