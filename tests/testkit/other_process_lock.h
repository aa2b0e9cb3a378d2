#pragma once
// A byte-range lock held by another process, as a BBS, a mail tosser or another node holds
// it: a child process takes a classic POSIX record lock (fcntl F_SETLK) on its own open of
// the file and keeps it until it is let go, for a set time or until the object goes away.

#include <sys/types.h>

#include <cstdint>
#include <string>

namespace vdx::testing {

class OtherProcessLock {
 public:
  // Locks length bytes at offset of the file (a host path) in a child process; hold_ms < 0
  // holds until Release or the destructor. ok() says whether the child got the lock.
  OtherProcessLock(const std::string& path, uint64_t offset, uint64_t length, int hold_ms = -1);
  ~OtherProcessLock() { Release(); }
  OtherProcessLock(const OtherProcessLock&) = delete;
  OtherProcessLock& operator=(const OtherProcessLock&) = delete;

  bool ok() const { return ok_; }
  // Lets go of the lock (ends the child) and waits for the child's end.
  void Release();

 private:
  pid_t child_ = -1;
  int release_fd_ = -1;  // closing it tells the child to let go
  bool ok_ = false;
};

}  // namespace vdx::testing
