#include "platform/io_wait.h"

#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "platform/caller_line.h"
#include "platform/clock.h"
#include "platform/local_console.h"
#include "platform/signals.h"

namespace vdx {
namespace {

// Waits that must end at once are given a long timeout: a wait that blocked would show as a
// long elapsed time (and could never pass by luck).
constexpr int kLong = 20000;

struct Fixture {
  Fixture() {
    socketpair(AF_UNIX, SOCK_STREAM, 0, fds);
    line = std::move(*OpenDescriptorLine(fds[0], LineEncoding::kCp437, LineProtocol::kPlain));
    console = MakeHeadlessConsole(clock);
    waiter = MakePollWaiter(line.get(), console.get());
  }
  ~Fixture() {
    waiter.reset();
    line.reset();
    close(fds[0]);
    if (fds[1] >= 0) close(fds[1]);
  }
  int64_t TimedWait(int timeout_ms, bool want_output) {
    const int64_t start = real.MonotonicMs();
    waiter->Wait(timeout_ms, want_output);
    return real.MonotonicMs() - start;
  }
  int fds[2] = {-1, -1};
  VirtualClock clock;
  RealClock real;
  std::unique_ptr<CallerLine> line;
  std::unique_ptr<LocalConsole> console;
  std::unique_ptr<InputWaiter> waiter;
};

TEST(PollWaiter, EndsAtOnceForInputOnTheLineOrAlreadyHeldByIt) {
  Fixture f;
  ASSERT_TRUE(f.line);
  ASSERT_EQ(write(f.fds[1], "ab", 2), 2);
  EXPECT_LT(f.TimedWait(kLong, false), kLong / 2);
  ASSERT_TRUE(f.line->InputReady());
  EXPECT_EQ(f.line->ReadChar(), 'a');
  // "b" now sits in the line's own buffer, where poll() cannot see it.
  EXPECT_LT(f.TimedWait(kLong, false), kLong / 2);
  EXPECT_EQ(f.line->ReadChar(), 'b');
}

TEST(PollWaiter, EndsAtOnceWhenOutputCanGoOrASignalArrives) {
  Fixture f;
  ASSERT_TRUE(f.line);
  EXPECT_LT(f.TimedWait(kLong, true), kLong / 2);

  InstallSignalHandlers();
  raise(SIGHUP);
  EXPECT_LT(f.TimedWait(kLong, false), kLong / 2);
  EXPECT_TRUE(HangupReceived());
  ClearSignals();
  // The wake-up was taken: the next wait runs its time.
  EXPECT_GE(f.TimedWait(30, false), 25);
}

TEST(PollWaiter, LineThatIsGoneIsNotPolledAndDoesNotHoldUpOutput) {
  Fixture f;
  ASSERT_TRUE(f.line);
  close(f.fds[1]);
  f.fds[1] = -1;
  EXPECT_FALSE(f.line->Carrier());
  // A hung-up descriptor is always "ready"; polling it would turn every wait into a spin.
  EXPECT_GE(f.TimedWait(30, false), 25);
  EXPECT_LT(f.TimedWait(kLong, true), kLong / 2);
}

}  // namespace
}  // namespace vdx
