#include "platform/io_wait.h"

#include <errno.h>
#include <poll.h>

#include <algorithm>

#include "platform/caller_line.h"
#include "platform/local_console.h"
#include "platform/signals.h"

namespace vdx {
namespace {

class PollWaiter : public InputWaiter {
 public:
  PollWaiter(CallerLine* line, LocalConsole* console) : line_(line), console_(console) {}

  void Wait(int timeout_ms, bool want_output) override {
    // Input already read and held by the line or the console is not seen by poll().
    if (line_ && line_->InputReady()) return;
    if (console_ && console_->KeyPressed()) return;
    // A line that is gone is no longer polled: its descriptor would report the hang-up for
    // ever. Output to it is dropped, so a writer need not wait.
    const bool line_up = line_ && line_->Carrier();
    if (line_ && !line_up && want_output) return;

    for (const int due : {console_ ? console_->HeldKeyDueMs() : -1,
                          line_up ? line_->HeldInputDueMs() : -1}) {
      if (due >= 0) timeout_ms = timeout_ms < 0 ? due : std::min(timeout_ms, due);
    }

    pollfd fds[4];
    nfds_t n = 0;
    if (line_up) {
      const int in = line_->PollFd();
      const int out = line_->OutputPollFd();
      if (in >= 0) fds[n++] = {in, static_cast<short>(POLLIN | (want_output && out == in ? POLLOUT : 0)), 0};
      if (want_output && out >= 0 && out != in) fds[n++] = {out, POLLOUT, 0};
    }
    if (console_ && console_->PollFd() >= 0) fds[n++] = {console_->PollFd(), POLLIN, 0};
    const int wake = SignalWakeFd();
    const nfds_t wake_index = n;
    if (wake >= 0) fds[n++] = {wake, POLLIN, 0};

    if (poll(fds, n, timeout_ms) <= 0) return;  // time up, or a signal (EINTR)
    if (wake >= 0 && (fds[wake_index].revents & POLLIN)) DrainSignalWakeFd();
  }

 private:
  CallerLine* line_;
  LocalConsole* console_;
};

}  // namespace

std::unique_ptr<InputWaiter> MakePollWaiter(CallerLine* line, LocalConsole* console) {
  return std::make_unique<PollWaiter>(line, console);
}

}  // namespace vdx
