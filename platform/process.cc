/*
 * Runs another program with fork and exec and tells a failed start from a finished run; helpers
 * look the program up by name and handle the current directory and a descriptor's mode. SearchPath
 * splits its list and leaves each directory to FindInDirectory. Signal dispositions and the
 * current directory belong to the whole process, so RunProgram saves and restores what it changes,
 * while ChangeDirectory leaves the way back to its caller.
 */
#include "platform/process.h"

#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>

#include "platform/files.h"

namespace vdx {
namespace {

struct sigaction Disposition(void (*handler)(int)) {
  struct sigaction action = {};
  action.sa_handler = handler;
  sigemptyset(&action.sa_mask);
  return action;
}

// The disposition a child gets across exec: an ignored signal stays ignored, a handled one
// goes back to the default.
struct sigaction ForChild(const struct sigaction& parent) {
  return Disposition(parent.sa_handler == SIG_IGN ? SIG_IGN : SIG_DFL);
}

}  // namespace

RunResult RunProgram(const std::string& path, const std::vector<std::string>& args) {
  // Everything the child needs is made before fork: after it, only async-signal-safe calls.
  std::vector<std::string> strings = args.empty() ? std::vector<std::string>{path} : args;
  // The pointers lead into strings, which must stay alive and unchanged until execve has read
  // them.
  std::vector<char*> argv;
  for (std::string& s : strings) argv.push_back(s.data());
  argv.push_back(nullptr);

  const struct sigaction ignore = Disposition(SIG_IGN);
  const struct sigaction dfl = Disposition(SIG_DFL);
  struct sigaction old_int, old_quit;
  sigaction(SIGINT, &ignore, &old_int);
  sigaction(SIGQUIT, &ignore, &old_quit);
  // Worked out from the saved dispositions: by now this process ignores both signals, and an
  // ignored signal would stay ignored across exec.
  const struct sigaction child_int = ForChild(old_int);
  const struct sigaction child_quit = ForChild(old_quit);

  RunResult result;
  // The child reports a failed exec through this pipe; a successful exec closes it.
  int report[2];
  if (pipe2(report, O_CLOEXEC) != 0) {
    result.start_errno = errno;
  } else {
    std::fflush(nullptr);  // so buffered output is not written twice or after the child's
    const pid_t pid = fork();
    if (pid == 0) {
      close(report[0]);
      sigaction(SIGINT, &child_int, nullptr);
      sigaction(SIGQUIT, &child_quit, nullptr);
      sigaction(SIGPIPE, &dfl, nullptr);
      sigaction(SIGHUP, &dfl, nullptr);
      sigset_t none;
      sigemptyset(&none);
      sigprocmask(SIG_SETMASK, &none, nullptr);
      execve(path.c_str(), argv.data(), environ);
      const int err = errno;
      [[maybe_unused]] ssize_t n = write(report[1], &err, sizeof err);
      _exit(127);
    }
    // While this copy of the write end is open, a successful exec gives no end of file and the
    // read below would wait forever.
    close(report[1]);
    if (pid < 0) {
      result.start_errno = errno;
    } else {
      int exec_errno = 0;
      ssize_t n;
      do {
        n = read(report[0], &exec_errno, sizeof exec_errno);
      } while (n < 0 && errno == EINTR);
      int status = 0;
      while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {}
      // A whole int means execve failed, so the child's 127 is dropped; a program that itself
      // exits with 127 sends nothing and keeps its status.
      if (n == static_cast<ssize_t>(sizeof exec_errno)) {
        result.start_errno = exec_errno;
      } else if (WIFSIGNALED(status)) {
        // SIGTERM, 15 on Linux, gives 256 + 15 = 271, clear of the exit statuses 0-255.
        result.status = kKilledBySignal + WTERMSIG(status);
      } else {
        result.status = WEXITSTATUS(status);
      }
    }
    close(report[0]);
  }
  sigaction(SIGINT, &old_int, nullptr);
  sigaction(SIGQUIT, &old_quit, nullptr);
  return result;
}

std::optional<std::string> FindInDirectory(const std::vector<std::string>& names,
                                           std::string_view dir) {
  std::string prefix(dir);
  if (!prefix.empty() && prefix.back() != '/' && prefix.back() != '\\') prefix += '/';
  for (const std::string& name : names) {
    std::optional<std::string> host = ResolveExisting(prefix + name);
    if (host && FileExists(*host)) return host;
  }
  return std::nullopt;
}

std::optional<std::string> SearchPath(const std::vector<std::string>& names,
                                      std::string_view directories) {
  size_t pos = 0;
  while (pos < directories.size()) {
    size_t end = directories.find(':', pos);
    if (end == std::string_view::npos) end = directories.size();
    std::string_view dir = directories.substr(pos, end - pos);
    // Steps over the colon; after the last entry pos is size + 1, which ends the loop.
    pos = end + 1;
    if (dir.empty()) continue;
    if (std::optional<std::string> found = FindInDirectory(names, dir)) return found;
  }
  return std::nullopt;
}

std::optional<std::string> CurrentDirectory() {
  std::string buffer(4096, '\0');
  // A path that does not fit in 4096 bytes with its NUL fails here and gives std::nullopt.
  if (getcwd(buffer.data(), buffer.size()) == nullptr) return std::nullopt;
  buffer.resize(buffer.find('\0'));
  return buffer;
}

int ChangeDirectory(const std::string& dir) {
  return chdir(dir.c_str()) == 0 ? kIoOk : IoErrorFromErrno(errno);
}

BlockingForScope::BlockingForScope(int fd) : fd_(fd) {
  if (fd_ < 0) return;
  old_flags_ = fcntl(fd_, F_GETFL);
  // O_NONBLOCK belongs to the open file, not the descriptor number, so a child that inherits the
  // descriptor sees the change too.
  if (old_flags_ >= 0 && (old_flags_ & O_NONBLOCK) != 0) {
    fcntl(fd_, F_SETFL, old_flags_ & ~O_NONBLOCK);
  }
}

BlockingForScope::~BlockingForScope() {
  if (fd_ >= 0 && old_flags_ >= 0) fcntl(fd_, F_SETFL, old_flags_);
}

}  // namespace vdx
