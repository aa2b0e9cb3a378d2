#include "tests/testkit/other_process_lock.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

namespace vdx::testing {
namespace {

// In the child: takes the lock, says so on ready_fd ('1', or '0' when it failed), then
// holds it until release_fd closes or hold_ms pass.
[[noreturn]] void Hold(const std::string& path, uint64_t offset, uint64_t length, int hold_ms,
                       int ready_fd, int release_fd) {
  const int fd = open(path.c_str(), O_RDWR);
  struct flock lock {};
  lock.l_type = F_WRLCK;
  lock.l_whence = SEEK_SET;
  lock.l_start = static_cast<off_t>(offset);
  lock.l_len = static_cast<off_t>(length);
  const bool locked = fd >= 0 && fcntl(fd, F_SETLK, &lock) == 0;
  const char answer = locked ? '1' : '0';
  if (write(ready_fd, &answer, 1) != 1 || !locked) _exit(1);
  pollfd released{release_fd, POLLIN, 0};
  poll(&released, 1, hold_ms);
  _exit(0);  // the lock goes with the process
}

}  // namespace

OtherProcessLock::OtherProcessLock(const std::string& path, uint64_t offset, uint64_t length,
                                   int hold_ms) {
  int ready[2], release[2];
  if (pipe(ready) != 0) return;
  if (pipe(release) != 0) {
    close(ready[0]);
    close(ready[1]);
    return;
  }
  child_ = fork();
  if (child_ == 0) {
    close(ready[0]);
    close(release[1]);
    Hold(path, offset, length, hold_ms, ready[1], release[0]);
  }
  close(ready[1]);
  close(release[0]);
  release_fd_ = release[1];
  char answer = '0';
  ok_ = child_ > 0 && read(ready[0], &answer, 1) == 1 && answer == '1';
  close(ready[0]);
}

void OtherProcessLock::Release() {
  if (release_fd_ >= 0) close(release_fd_);
  release_fd_ = -1;
  if (child_ > 0) waitpid(child_, nullptr, 0);
  child_ = -1;
}

}  // namespace vdx::testing
