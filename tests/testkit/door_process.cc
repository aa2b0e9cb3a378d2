/*
 * Runs the built program as a child process, with the test holding the caller's end of a socket.
 * The constructor connects the two ends, forks and starts the program; Send and WaitFor then both
 * collect its output in output_ through ReadSome, and mark_ separates what WaitFor has matched
 * from what is still to be searched. Wait collects the exit code, and the destructor kills a child
 * that was never reaped.
 */
#include "tests/testkit/door_process.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/socket.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>

#include <gtest/gtest.h>

#include "door/sample_node.h"
#include "platform/files.h"

namespace vdx::testing {
namespace {
// The limit holds for each poll, not for a whole exchange.
constexpr int kSafetyMs = 30000;  // no progress for this long: the door hangs
}  // namespace

bool MakeRemoteSampleNode(const TempDir& dir, std::string* failed) {
  SampleNodeOptions options;
  options.directory = dir.path();
  options.dist_directory = std::string(VDX_SOURCE_DIR) + "/dist/";
  options.remote = true;
  RealFileSystem files;
  return MakeSampleNode(files, options, failed) == kIoOk;
}

bool Connect(bool tcp, int* caller, int* door) {
  if (!tcp) {
    int fds[2];
    if (socketpair(AF_UNIX, SOCK_STREAM, 0, fds) != 0) return false;
    *caller = fds[0];
    *door = fds[1];
    return true;
  }
  const int listener = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t len = sizeof addr;
  // Port 0 in addr lets the kernel choose a free port, which getsockname writes back into addr for
  // the connect below.
  bool ok = listener >= 0 && bind(listener, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0 &&
            listen(listener, 1) == 0 &&
            getsockname(listener, reinterpret_cast<sockaddr*>(&addr), &len) == 0;
  *caller = ok ? socket(AF_INET, SOCK_STREAM, 0) : -1;
  // The listen queue completes the connection before accept is called, so one thread can do both
  // in turn.
  ok = ok && *caller >= 0 && connect(*caller, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0;
  *door = ok ? accept(listener, nullptr, nullptr) : -1;
  if (listener >= 0) close(listener);
  return ok && *door >= 0;
}

DoorProcess::DoorProcess(const TempDir& dir, bool tcp) : dir_(dir) {
  int door = -1;
  EXPECT_TRUE(Connect(tcp, &caller_, &door));
  const std::string program = dir.File("bin/vendax");
  std::error_code error;
  std::filesystem::create_directories(dir.File("bin"), error);
  EXPECT_TRUE(std::filesystem::copy_file(std::string(VDX_BINARY_DIR) + "/vendax", program, error))
      << error.message();
  const std::string node = dir.File("node");
  const std::string door_dir = dir.File("door");
  pid_ = fork();
  if (pid_ == 0) {
    dup2(door, 3);
    const int null = open("/dev/null", O_RDWR);
    dup2(null, 0);
    dup2(null, 1);
    dup2(null, 2);
    // A copy of the caller's end left open in the child would keep the door from seeing the
    // connection end when the test closes its own.
    for (int fd = 4; fd < 64; ++fd) close(fd);
    // The codes 120 and 121 tell a failed chdir from a failed exec in Wait; _exit skips the exit
    // handlers inherited from the test.
    if (chdir(door_dir.c_str()) != 0) _exit(120);
    setenv("RA", node.c_str(), 1);
    execl(program.c_str(), program.c_str(), node.c_str(), "1", "/H3",
          static_cast<char*>(nullptr));
    _exit(121);
  }
  // With the parent's copy gone, the child's exit shows up as end of stream on caller_.
  close(door);
  fcntl(caller_, F_SETFL, fcntl(caller_, F_GETFL) | O_NONBLOCK);
}

DoorProcess::~DoorProcess() {
  // Once reaped, the process id may belong to another process, so it must not be signalled.
  if (pid_ > 0 && !reaped_) {
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
  }
  if (caller_ >= 0) close(caller_);
}

bool DoorProcess::Send(std::string_view bytes) {
  while (!bytes.empty()) {
    // Output is read while sending, or both sides could block on full socket buffers.
    pollfd p{caller_, POLLIN | POLLOUT, 0};
    if (poll(&p, 1, kSafetyMs) <= 0) return false;
    if ((p.revents & POLLIN) && !ReadSome()) return false;
    if (p.revents & POLLOUT) {
      const ssize_t n = send(caller_, bytes.data(), bytes.size(), MSG_NOSIGNAL);
      if (n < 0 && errno != EAGAIN) return false;
      if (n > 0) bytes.remove_prefix(static_cast<size_t>(n));
    }
  }
  return true;
}

bool DoorProcess::WaitFor(std::string_view text, std::string* before) {
  for (;;) {
    // The search restarts at mark_ after each read, so text split over two reads is found. With
    // "Hello\r\nName? " and the text "Name? ", before gets the first 7 bytes and mark_ becomes 13.
    if (size_t at = output_.find(text, mark_); at != std::string::npos) {
      if (before) *before = output_.substr(mark_, at - mark_);
      mark_ = at + text.size();
      return true;
    }
    pollfd p{caller_, POLLIN, 0};
    if (poll(&p, 1, kSafetyMs) <= 0 || !ReadSome()) return false;
  }
}

void DoorProcess::Close() {
  close(caller_);
  caller_ = -1;
}

int DoorProcess::Wait() {
  // The process descriptor turns readable when the child ends, which gives the wait a time limit
  // that waitpid lacks. A timeout, a failed call and death by a signal all give -1.
  const int process = static_cast<int>(syscall(SYS_pidfd_open, pid_, 0));
  if (process < 0) return -1;
  pollfd p{process, POLLIN, 0};
  const bool ended = poll(&p, 1, kSafetyMs) == 1;
  close(process);
  int status = 0;
  if (!ended || waitpid(pid_, &status, 0) != pid_) return -1;
  reaped_ = true;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

bool DoorProcess::ReadSome() {
  char buf[65536];
  const ssize_t n = read(caller_, buf, sizeof buf);
  if (n > 0) output_.append(buf, static_cast<size_t>(n));
  // A read of 0 bytes is the end of the stream and gives false; EAGAIN only means nothing is there
  // yet.
  return n > 0 || (n < 0 && errno == EAGAIN);
}

}  // namespace vdx::testing
