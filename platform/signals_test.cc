/*
 * Raises real signals in the test process and checks the flags, the last signal number and the
 * wake-up pipe they leave behind. That state is process-wide, so the fixture installs the handlers
 * and clears everything before each test and clears again afterwards.
 */
#include "platform/signals.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <gtest/gtest.h>

namespace vdx {
namespace {

bool WakeFdReadable() {
  struct pollfd p = {SignalWakeFd(), POLLIN, 0};
  // A timeout of 0 makes poll look without waiting. It skips a negative descriptor, so before
  // installation the answer would be false.
  return poll(&p, 1, 0) == 1 && (p.revents & POLLIN);
}

class SignalsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    InstallSignalHandlers();
    ClearSignals();
  }
  void TearDown() override { ClearSignals(); }
};

TEST_F(SignalsTest, EachSignalSetsItsFlagAndWakesThePipe) {
  struct Case { int sig; bool hangup; bool brk; };
  const Case cases[] = {
      {SIGHUP, true, false},
      {SIGTERM, true, false},
      {SIGINT, false, true},
  };
  for (const auto& c : cases) {
    // Drops the flag and the pipe byte of the previous case, which would otherwise show up in this
    // one.
    ClearSignals();
    ASSERT_FALSE(WakeFdReadable()) << c.sig;
    EXPECT_EQ(LastSignalNumber(), 0);
    raise(c.sig);
    EXPECT_EQ(LastSignalNumber(), c.sig);
    EXPECT_EQ(HangupReceived(), c.hangup) << c.sig;
    EXPECT_EQ(BreakReceived(), c.brk) << c.sig;
    EXPECT_TRUE(WakeFdReadable()) << c.sig;
    DrainSignalWakeFd();
    EXPECT_FALSE(WakeFdReadable()) << c.sig;
    EXPECT_EQ(HangupReceived(), c.hangup) << "draining keeps the flag " << c.sig;
  }
}

TEST_F(SignalsTest, WakePipeIsNonBlockingAndCloseOnExec) {
  ASSERT_GE(SignalWakeFd(), 0);
  EXPECT_TRUE(fcntl(SignalWakeFd(), F_GETFL) & O_NONBLOCK);
  EXPECT_TRUE(fcntl(SignalWakeFd(), F_GETFD) & FD_CLOEXEC);
  InstallSignalHandlers();  // again: the same pipe
  const int fd = SignalWakeFd();
  InstallSignalHandlers();
  EXPECT_EQ(SignalWakeFd(), fd);
}

TEST_F(SignalsTest, AFullPipeNeverBlocksTheHandler) {
  // More signals than the pipe holds bytes; a blocking write would hang here.
  for (int i = 0; i < 70000; ++i) raise(SIGHUP);
  EXPECT_TRUE(HangupReceived());
  // A Linux pipe holds 65536 bytes by default, so the later writes of the 70000 fail and are
  // dropped; draining takes repeated reads of up to 256 bytes.
  DrainSignalWakeFd();
  EXPECT_FALSE(WakeFdReadable());
}

TEST_F(SignalsTest, BrokenPipeIsAnErrorNotASignal) {
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  close(fds[0]);
  errno = 0;
  // With no reader left, the write would end the process through SIGPIPE had the fixture's
  // handlers not set it to ignored.
  EXPECT_EQ(write(fds[1], "x", 1), -1);
  EXPECT_EQ(errno, EPIPE);
  close(fds[1]);
}

}  // namespace
}  // namespace vdx
