// The real vdxcfg program on a pseudo-terminal that goes away under it, as when the sysop's
// ssh connection drops: it ends by itself, with an exit code, instead of being killed or
// waiting for keys that can never come.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>

#include "tests/testkit/temp_dir.h"

namespace vdx {
namespace {

using vdx::testing::TempDir;

TEST(VdxcfgLostTerminalTest, EndsWithAnExitCodeWhenTheTerminalHangsUp) {
  TempDir dir;
  const std::string program = std::string(VDX_BINARY_DIR) + "/vdxcfg";
  winsize ws = {};
  ws.ws_row = 25;
  ws.ws_col = 80;
  int master = -1;
  const pid_t pid = forkpty(&master, nullptr, nullptr, &ws);
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    if (chdir(dir.path().c_str()) != 0) _exit(120);
    setenv("TERM", "xterm-256color", 1);
    execl(program.c_str(), "vdxcfg", static_cast<char*>(nullptr));
    _exit(121);
  }
  // Until the menu is drawn (at most 20 seconds).
  std::string seen;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (seen.find("Config 1.10") == std::string::npos &&
         std::chrono::steady_clock::now() < deadline) {
    pollfd p = {master, POLLIN, 0};
    if (poll(&p, 1, 100) <= 0) continue;
    char buf[4096];
    const ssize_t n = read(master, buf, sizeof buf);
    if (n <= 0) break;
    seen.append(buf, static_cast<size_t>(n));
  }
  ASSERT_NE(seen.find("Config 1.10"), std::string::npos) << seen;
  close(master);  // the terminal hangs up

  int status = 0;
  pid_t done = 0;
  const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while ((done = waitpid(pid, &status, WNOHANG)) == 0 && std::chrono::steady_clock::now() < limit) {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  if (done == 0) {
    kill(pid, SIGKILL);
    waitpid(pid, &status, 0);
    FAIL() << "vdxcfg kept running without its terminal";
  }
  ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
  EXPECT_EQ(WEXITSTATUS(status), 128 + SIGHUP);
  EXPECT_EQ(dir.Read("VENDAX.CFG").size(), 1024u) << "made at start, nothing half-written";
}

}  // namespace
}  // namespace vdx
