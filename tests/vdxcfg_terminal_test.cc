// The real vdxcfg program on a real terminal: a tmux session of 80 x 25 (or smaller) started
// in an empty directory, driven by keys sent to it, its screen read back from the pane and
// the files it leaves read from the directory.

#include <gtest/gtest.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <string>
#include <thread>

#include "shared/config_record.h"
#include "shared/item_record.h"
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
std::string Shell(const std::string& command, int* status = nullptr) {
  std::string out;
  FILE* p = popen(command.c_str(), "r");
  if (!p) return out;
  std::array<char, 4096> buf;
  size_t n;
  while ((n = fread(buf.data(), 1, buf.size(), p)) > 0) out.append(buf.data(), n);
  const int rc = pclose(p);
  if (status) *status = rc;
  return out;
}

// One tmux server of its own (its own socket), with one session running vdxcfg in dir.
class VdxcfgSession {
 public:
  VdxcfgSession(const std::string& dir, int columns = 80, int rows = 25,
                const std::string& env = "") {
    socket_ = "vdxcfg-test-" + std::to_string(getpid()) + "-" + std::to_string(++counter_);
    const std::string program = std::string(VDX_BINARY_DIR) + "/vdxcfg";
    const std::string inner =
        "cd " + Quote(dir) + " && " + env + " " + Quote(program) + "; echo EXIT=$?; sleep 600";
    Tmux("new-session -d -x " + std::to_string(columns) + " -y " + std::to_string(rows) +
         " -s cfg " + Quote("env TERM=xterm-256color sh -c " + Quote(inner)));
  }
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
  std::string socket_;
};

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
  s.Key("S");
  ASSERT_TRUE(s.WaitFor("Language Editor"));
  s.Key("P");
  ASSERT_TRUE(s.WaitFor("LogFile Path/Name:"));
  s.Key("Enter");
  ASSERT_TRUE(s.WaitFor("░░░░░░░░░░"));
  s.Text("c:\\logs\\door*n.log");
  s.Key("Enter");
  ASSERT_TRUE(s.WaitFor("C:\\LOGS\\DOOR*N.LOG "));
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

}  // namespace
}  // namespace vdx
