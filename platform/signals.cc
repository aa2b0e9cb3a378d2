#include "platform/signals.h"

#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>

namespace vdx {
namespace {

// Signal handlers can reach only process-wide state: these flags and the pipe.
std::atomic<int> hangup{0};
std::atomic<int> sysop_break{0};
std::atomic<int> last_signal{0};
std::atomic<int> wake_read{-1};
std::atomic<int> wake_write{-1};
static_assert(std::atomic<int>::is_always_lock_free, "flags must be safe in signal handlers");

// Only async-signal-safe calls here: a store and write(2), errno kept as it was.
void Wake() {
  const int saved = errno;
  const int fd = wake_write.load();
  if (fd >= 0) {
    const char byte = 1;
    [[maybe_unused]] ssize_t n = write(fd, &byte, 1);  // a full pipe is awake already
  }
  errno = saved;
}

void OnHangup(int sig) {
  hangup.store(1);
  last_signal.store(sig);
  Wake();
}

void OnBreak(int sig) {
  sysop_break.store(1);
  last_signal.store(sig);
  Wake();
}

void Handle(int sig, void (*handler)(int)) {
  struct sigaction action = {};
  action.sa_handler = handler;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;  // other calls carry on; waits wake through the pipe
  sigaction(sig, &action, nullptr);
}

}  // namespace

void InstallSignalHandlers() {
  if (wake_read.load() < 0) {
    int fds[2];
    if (pipe2(fds, O_NONBLOCK | O_CLOEXEC) == 0) {
      wake_write.store(fds[1]);
      wake_read.store(fds[0]);
    }
  }
  Handle(SIGHUP, OnHangup);
  Handle(SIGTERM, OnHangup);  // what a BBS sends when it drops the caller
  Handle(SIGINT, OnBreak);
  Handle(SIGPIPE, SIG_IGN);
}

bool HangupReceived() { return hangup.load() != 0; }

bool BreakReceived() { return sysop_break.load() != 0; }

int LastSignalNumber() { return last_signal.load(); }

void ClearSignals() {
  hangup.store(0);
  sysop_break.store(0);
  last_signal.store(0);
  DrainSignalWakeFd();
}

int SignalWakeFd() { return wake_read.load(); }

void DrainSignalWakeFd() {
  const int fd = wake_read.load();
  if (fd < 0) return;
  char buffer[256];
  for (;;) {
    const ssize_t n = read(fd, buffer, sizeof buffer);
    if (n > 0 || (n < 0 && errno == EINTR)) continue;
    break;
  }
}

}  // namespace vdx
