/*
 * Runs real child programs, mostly short shell scripts, and judges from their exit status what a
 * child receives from this process: arguments, environment, descriptors, signal dispositions and
 * signal mask. Further tests cover blocking mode, the current directory and file lookup without
 * regard to case. Signal state and the current directory belong to the whole process, so the
 * hang-up and directory tests put back what they changed.
 */
#include "platform/process.h"

#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <optional>

#include <gtest/gtest.h>

#include "platform/signals.h"
#include "tests/testkit/temp_dir.h"
#include "tests/testkit/test_text.h"

namespace vdx {
namespace {

using testing::ScopedEnv;
using testing::TempDir;

// The second "sh" becomes $0 of the script, so the entries of extra start at $1.
RunResult Sh(const std::string& script, std::vector<std::string> extra = {}) {
  std::vector<std::string> args = {"sh", "-c", script, "sh"};
  args.insert(args.end(), extra.begin(), extra.end());
  return RunProgram("/bin/sh", args);
}

TEST(RunProgram, ReturnsHowTheProgramEnded) {
  struct Case { const char* script; int status; };
  // $$ is the shell's own process number, so the last script kills itself: 256 + 15 for SIGTERM
  // gives 271, which no exit status of 0-255 can equal.
  const Case cases[] = {
      {"exit 0", 0},
      {"exit 3", 3},
      {"exit 255", 255},
      {"kill -TERM $$", kKilledBySignal + SIGTERM},
  };
  for (const auto& c : cases) {
    RunResult r = Sh(c.script);
    EXPECT_EQ(r.start_errno, 0) << c.script;
    EXPECT_EQ(r.status, c.status) << c.script;
  }
}

TEST(RunProgram, ReportsAProgramThatCannotStart) {
  TempDir dir;
  const std::string plain = dir.Write("DATA.TXT", "not a program");
  struct Case { std::string path; int err; };
  // exec refuses both a file without execute permission and a directory with EACCES; only the
  // missing path gives ENOENT.
  const Case cases[] = {
      {dir.File("MISSING"), ENOENT},
      {plain, EACCES},
      {dir.path(), EACCES},
  };
  for (const auto& c : cases) EXPECT_EQ(RunProgram(c.path, {}).start_errno, c.err) << c.path;
}

TEST(RunProgram, ArgumentsArriveAsTheyStand) {
  TempDir dir;
  // If a shell parsed this argument, the $(touch ...) in it would create the file x, which the
  // last check looks for.
  const std::string weird = "a b;$(touch " + dir.File("x") + ")*'\"";
  RunResult r = Sh("printf %s \"$1\" > \"$2\"", {weird, dir.File("out")});
  ASSERT_EQ(r.status, 0);
  EXPECT_EQ(dir.Read("out"), weird);
  EXPECT_FALSE(std::filesystem::exists(dir.File("x")));
}

TEST(RunProgram, InheritsEnvironmentAndOpenDescriptorsButNotCloseOnExecOnes) {
  {
    const ScopedEnv inherited("VDX_PROCESS_TEST", "inherited");
    EXPECT_EQ(Sh("test \"$VDX_PROCESS_TEST\" = inherited").status, 0);
  }

  int line[2], private_fds[2];
  ASSERT_EQ(pipe(line), 0);  // stands for the caller's line
  ASSERT_EQ(pipe2(private_fds, O_CLOEXEC), 0);
  // An inherited descriptor keeps its number in the child, so its entry under /proc/self/fd shows
  // whether it survived the exec.
  EXPECT_EQ(Sh("test -e /proc/self/fd/" + std::to_string(line[1])).status, 0);
  EXPECT_NE(Sh("test -e /proc/self/fd/" + std::to_string(private_fds[1])).status, 0);
  for (int fd : {line[0], line[1], private_fds[0], private_fds[1]}) close(fd);
}

TEST(RunProgram, InterruptsReachTheChildOnly) {
  InstallSignalHandlers();
  // The flags are process-wide; a break left from earlier would make the BreakReceived check below
  // fail.
  ClearSignals();
  // While the child runs, Ctrl-C and Ctrl-\ at the terminal do not touch this process...
  EXPECT_EQ(Sh("kill -INT $PPID; kill -QUIT $PPID").status, 0);
  EXPECT_FALSE(BreakReceived());
  // ...but the child gets the default actions (SIGPIPE too, which this process ignores).
  struct Case { const char* script; int status; };
  // exec resets caught signals to their default but keeps ignored ones ignored, so SIGPIPE has to
  // be reset explicitly before the child starts. The expected values are 256 + 2 = 258 and 256 +
  // 13 = 269.
  const Case cases[] = {
      {"kill -INT $$", kKilledBySignal + SIGINT},
      {"kill -PIPE $$", kKilledBySignal + SIGPIPE},
  };
  for (const auto& c : cases) EXPECT_EQ(Sh(c.script).status, c.status) << c.script;
  // Afterwards this process's own handling is back.
  raise(SIGINT);
  // raise returns only after the handler has run, so the flag can be read at once.
  EXPECT_TRUE(BreakReceived());
  ClearSignals();
}

TEST(RunProgram, ChildStartsWithDefaultHangUpAndNoBlockedSignals) {
  // This process ignores SIGHUP and blocks SIGUSR1 and SIGTERM; the child has neither.
  struct sigaction ignore = {}, old_hup = {};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  // Both an ignored signal and the signal mask pass through fork and exec unless the child's side
  // resets them.
  sigaction(SIGHUP, &ignore, &old_hup);
  sigset_t blocked, old_mask;
  sigemptyset(&blocked);
  sigaddset(&blocked, SIGUSR1);
  sigaddset(&blocked, SIGTERM);
  pthread_sigmask(SIG_BLOCK, &blocked, &old_mask);
  const RunResult hup = Sh("kill -HUP $$");
  // grep reads its own status directly: a shell would set its mask up itself.
  const RunResult mask = RunProgram(
      "/bin/grep", {"grep", "-q", "^SigBlk:[[:space:]]*0*$", "/proc/self/status"});
  // Both results are in hand by now, so the mask and the SIGHUP disposition go back before
  // anything is checked.
  pthread_sigmask(SIG_SETMASK, &old_mask, nullptr);
  sigaction(SIGHUP, &old_hup, nullptr);
  EXPECT_EQ(hup.status, kKilledBySignal + SIGHUP);
  // grep -q exits with 0 only when the SigBlk line is all zeros, that is, when no signal is
  // blocked.
  EXPECT_EQ(mask.status, 0) << "the child inherited blocked signals";
}

TEST(BlockingForScope, ClearsNonBlockingForTheScopeOnly) {
  int fds[2];
  ASSERT_EQ(pipe2(fds, O_NONBLOCK), 0);
  {
    BlockingForScope blocking(fds[1]);
    EXPECT_EQ(fcntl(fds[1], F_GETFL) & O_NONBLOCK, 0);
    // Each end of a pipe has its own status flags, so the read end must stay non-blocking.
    EXPECT_NE(fcntl(fds[0], F_GETFL) & O_NONBLOCK, 0) << "another descriptor changed";
  }
  EXPECT_NE(fcntl(fds[1], F_GETFL) & O_NONBLOCK, 0) << "the mode is not back";
  {
    BlockingForScope none(-1);  // no line: nothing to do
  }
  close(fds[0]);
  close(fds[1]);
}

TEST(CurrentDirectory, ComesBackAfterAChange) {
  const std::optional<std::string> here = CurrentDirectory();
  ASSERT_TRUE(here.has_value());
  TempDir dir;
  ASSERT_EQ(ChangeDirectory(dir.path()), 0);
  // The system reports the directory with symbolic links resolved, so the expected path is made
  // canonical too.
  EXPECT_EQ(std::filesystem::path(*CurrentDirectory()),
            std::filesystem::canonical(dir.path()));
  EXPECT_EQ(ChangeDirectory(dir.File("missing")), 2);
  // Later tests share the current directory, so this goes back before dir goes out of scope.
  EXPECT_EQ(ChangeDirectory(*here), 0);
  EXPECT_EQ(CurrentDirectory(), here);
}

TEST(SearchPath, FirstDirectoryWithAnyOfTheNamesWins) {
  TempDir dir;
  dir.Write("a/Update.COM", "");
  dir.Write("b/update.exe", "");
  dir.Write("b/UPDATE", "");
  std::filesystem::create_directories(dir.File("c/UPDATE"));
  dir.Write("d/UPDATE.EXE", "");
  // Directory order counts before name order: with a first, Update.COM wins although b holds the
  // earlier name UPDATE. Within b, UPDATE beats update.exe because it comes first here. The result
  // has the spelling found on disk.
  const std::vector<std::string> names = {"UPDATE", "UPDATE.COM", "UPDATE.EXE"};
  const std::string a = dir.File("a"), b = dir.File("b"), c = dir.File("c"), d = dir.File("d");
  struct Case { std::string path; std::optional<std::string> found; };
  const Case cases[] = {
      {a + ":" + b, a + "/Update.COM"},
      {b + ":" + a, b + "/UPDATE"},
      {"::" + c + ":" + d, d + "/UPDATE.EXE"},  // a directory of that name does not count
      {c, std::nullopt},
      {"", std::nullopt},
  };
  for (const auto& tc : cases) EXPECT_EQ(SearchPath(names, tc.path), tc.found) << tc.path;
  // A directory already ending in "/" must not get a second one in the result.
  EXPECT_EQ(FindInDirectory({"update.exe"}, b + "/"), b + "/update.exe");
}

}  // namespace
}  // namespace vdx
