/*
 * Starts the vendax program as a child process on a prepared sample node and plays the caller at
 * the other end of its line. The constructor connects the line, builds the command line, forks and
 * sets up the child's descriptors. After that, sending and waiting both gather the door's output
 * into one buffer, in which a mark separates what has been matched from what has not. The child is
 * reaped once, either by waiting for its exit or by killing it, which the destructor does if
 * nothing else has.
 */
#include "tests/testkit/door/door_process.h"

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
#include <cstdio>
#include <filesystem>
#include <vector>

#include <gtest/gtest.h>

#include "platform/files.h"
#include "tools/builders/sample_node.h"

namespace vdx::testing {
namespace {
// The limit applies to each poll, so a door that keeps sending output can run for longer in total.
constexpr int kSafetyMs = 30000;  // no progress for this long: the door hangs
}  // namespace

bool MakeRemoteSampleNode(const TempDir& dir, std::string* failed, bool jam) {
  SampleNodeOptions options;
  options.jam = jam;
  options.directory = dir.path();
  options.dist_directory = std::string(VDX_SOURCE_DIR) + "/dist/";
  options.remote = true;
  RealFileSystem files;
  const Status made = MakeSampleNode(files, options);
  if (!made.ok()) *failed = made.message();
  return made.ok();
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
  // The port stays 0, so the system picks a free one and getsockname reads it back for the
  // connect; tests running side by side do not collide.
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t len = sizeof addr;
  bool ok = listener >= 0 && bind(listener, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0 &&
            listen(listener, 1) == 0 &&
            getsockname(listener, reinterpret_cast<sockaddr*>(&addr), &len) == 0;
  *caller = ok ? socket(AF_INET, SOCK_STREAM, 0) : -1;
  // One thread can connect before it accepts because the listener's backlog completes the
  // connection.
  ok = ok && *caller >= 0 && connect(*caller, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0;
  *door = ok ? accept(listener, nullptr, nullptr) : -1;
  if (listener >= 0) close(listener);
  return ok && *door >= 0;
}

std::string NodeDirectory(int node) { return node == 1 ? "node" : "node" + std::to_string(node); }

// Call this before any door starts in dir: the constructor copies the program only when it is
// absent, and nodes starting together would otherwise race to make that copy. A second call on the
// same dir throws, because copy_file does not overwrite.
void AddNodes(const TempDir& dir, int nodes) {
  for (int node = 2; node <= nodes; ++node) {
    for (const char* file : {"DORINFO1.DEF", "EXITINFO.BBS", "CONFIG.RA", "PAGE.RA"}) {
      dir.Write(NodeDirectory(node) + "/" + file, dir.Read(std::string("node/") + file));
    }
  }
  std::filesystem::create_directories(dir.File("bin"));
  std::filesystem::copy_file(std::string(VDX_BINARY_DIR) + "/vendax", dir.File("bin/vendax"));
}

namespace {
DoorProcessOptions Line(bool tcp) {
  DoorProcessOptions options;
  options.tcp = tcp;
  return options;
}
}  // namespace

DoorProcess::DoorProcess(const TempDir& dir, bool tcp) : DoorProcess(dir, Line(tcp)) {}

DoorProcess::DoorProcess(const TempDir& dir, const DoorProcessOptions& options)
    : dir_(dir),
      outputs_(options.node == "node" ? "" : options.node + "."),
      node_number_(options.node_number) {
  int door = -1;
  if (options.line) {
    EXPECT_TRUE(Connect(options.tcp, &caller_, &door));
  }
  const std::string program = dir.File("bin/vendax");
  std::error_code error;
  std::filesystem::create_directories(dir.File("bin"), error);
  if (!std::filesystem::exists(program)) {
    EXPECT_TRUE(std::filesystem::copy_file(std::string(VDX_BINARY_DIR) + "/vendax", program, error))
        << error.message();
  }
  const std::string node = dir.File(options.node);
  const std::string door_dir = dir.File("door");
  const std::string errors = dir.File(outputs_ + "stderr.txt");
  const std::string output = dir.File(outputs_ + "stdout.txt");
  // With the default options for node 2 in "node2" this gives: program, dir/node2, 1, /N2, /H3,
  // then the extra arguments.
  std::vector<std::string> args = {
      program, options.drop_parameter.empty() ? node : dir.File(options.drop_parameter), "1"};
  if (options.node_number != 1) args.push_back("/N" + std::to_string(options.node_number));
  const bool on_stdio = options.line && options.line_on_stdio;
  if (options.line && options.handle_switch && !on_stdio) args.push_back("/H3");
  args.insert(args.end(), options.extra_args.begin(), options.extra_args.end());
  if (!options.only_args.empty()) {
    args = {program};
    args.insert(args.end(), options.only_args.begin(), options.only_args.end());
  }
  pid_ = fork();
  if (pid_ == 0) {
    if (door >= 0) dup2(door, 3);
    const int null = open("/dev/null", O_RDWR);
    dup2(on_stdio ? door : null, 0);
    const int out = open(output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    dup2(on_stdio ? door : out >= 0 ? out : null, 1);
    const int err = open(errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    dup2(err >= 0 ? err : null, 2);
    // The child must not keep the caller's end open, or the door would never see the line close
    // when the test hangs up. Descriptor 3 survives only when it carries the line.
    for (int fd = door >= 0 && !on_stdio ? 4 : 3; fd < 64; ++fd) close(fd);
    if (chdir(door_dir.c_str()) != 0) _exit(120);
    setenv("RA", node.c_str(), 1);
    std::vector<char*> argv;
    for (std::string& arg : args) argv.push_back(arg.data());
    argv.push_back(nullptr);
    execv(program.c_str(), argv.data());
    // Codes 120 and 121 tell a failed chdir or exec from the door's own exit codes, and _exit
    // skips the exit handlers and buffered output copied from the test process.
    _exit(121);
  }
  // While the parent held this end too, reads on the caller's end would not report end of file
  // after the door exits.
  if (door >= 0) close(door);
  // Non-blocking, so that a large send takes what fits and returns to the poll loop, where output
  // is read as well.
  if (caller_ >= 0) fcntl(caller_, F_SETFL, fcntl(caller_, F_GETFL) | O_NONBLOCK);
}

DoorProcess::~DoorProcess() {
  Kill();
  if (caller_ >= 0) close(caller_);
}

void DoorProcess::Kill() {
  // Once reaped, the pid may belong to another process, so it must not be signalled again.
  if (pid_ > 0 && !reaped_) {
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
    reaped_ = true;
  }
}

std::string DoorProcess::ErrorLog() const {
  char name[32];
  std::snprintf(name, sizeof name, "door/VDX-%03d.ERR", node_number_);
  return dir_.Read(name);
}

bool DoorProcess::Send(std::string_view bytes) {
  if (caller_ < 0) return false;
  while (!bytes.empty()) {
    pollfd p{caller_, POLLIN | POLLOUT, 0};
    if (poll(&p, 1, kSafetyMs) <= 0) return false;
    // Output taken here stays in output_, where a later WaitFor finds it.
    if ((p.revents & POLLIN) && !ReadSome()) return false;
    if (p.revents & POLLOUT) {
      // MSG_NOSIGNAL turns a closed line into an error return; SIGPIPE would end the whole test
      // program.
      const ssize_t n = send(caller_, bytes.data(), bytes.size(), MSG_NOSIGNAL);
      if (n < 0 && errno != EAGAIN) return false;
      if (n > 0) bytes.remove_prefix(static_cast<size_t>(n));
    }
  }
  return true;
}

bool DoorProcess::WaitFor(std::string_view text, std::string* before) {
  for (;;) {
    // Searching comes before reading, so text already received matches without a wait, and
    // starting at the mark each time finds text split over two reads. With "abGo: cd" unread and
    // "Go: " wanted, before gets "ab" and the next search starts at "cd".
    if (size_t at = output_.find(text, mark_); at != std::string::npos) {
      if (before) *before = output_.substr(mark_, at - mark_);
      mark_ = at + text.size();
      return true;
    }
    pollfd p{caller_, POLLIN, 0};
    if (caller_ < 0 || poll(&p, 1, kSafetyMs) <= 0 || !ReadSome()) return false;
  }
}

void DoorProcess::Close() {
  if (caller_ >= 0) close(caller_);
  // The -1 makes later sends and waits fail at once and keeps the destructor from closing the
  // descriptor twice.
  caller_ = -1;
}

int DoorProcess::Wait() {
  // A pidfd becomes readable when the process ends, which allows a wait with a time limit; waitpid
  // alone has none. After a timeout the child is still unreaped, and the destructor kills it.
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
  // Zero bytes means the door closed the line; EAGAIN only means nothing has arrived yet.
  return n > 0 || (n < 0 && errno == EAGAIN);
}

}  // namespace vdx::testing
