#pragma once
// Running another program and waiting for it, the way DOS programs shell out: the child
// inherits the environment, the current directory and every descriptor that is not marked
// close-on-exec (so the caller's line stays open for it; the program's own files are opened
// close-on-exec and stay private).

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vdx {

// How a program run ended.
struct RunResult {
  int start_errno = 0;  // not 0: the program could not be started (fork or exec failed)
  int status = 0;       // the exit status 0-255, or kKilledBySignal + the signal number
};
constexpr int kKilledBySignal = 256;

// Runs the program at the host path with args (args[0] is the name the program sees; empty
// args give it the path) and waits for its end. No shell is involved: every argument reaches
// the program as it stands. While the child runs, SIGINT and SIGQUIT are ignored here, as
// system(3) does, so a Ctrl-C at the terminal reaches only the child; the child starts with
// the dispositions the caller had, except that SIGPIPE and SIGHUP are back to the default, and
// with an empty signal mask.
// Changes the process's signal dispositions for the duration: call from one thread at a time.
RunResult RunProgram(const std::string& path, const std::vector<std::string>& args);

// The first of names found in dir ("" = the names as they stand, relative to the current
// directory) as a file that is not a directory, looked up without regard to case; its host
// path, or std::nullopt.
std::optional<std::string> FindInDirectory(const std::vector<std::string>& names,
                                           std::string_view dir);

// The first of names (tried in order in each directory) found as a file that is not a
// directory in the directories of a PATH-style list (":"-separated, empty entries skipped),
// each name looked up without regard to case. The host path, or std::nullopt.
std::optional<std::string> SearchPath(const std::vector<std::string>& names,
                                      std::string_view directories);

// The current directory (a host path), to go back to after a program ran; std::nullopt
// when it cannot be read.
std::optional<std::string> CurrentDirectory();
// Changes into the host directory; 0 or the run-time error number.
int ChangeDirectory(const std::string& dir);

// Puts a descriptor into blocking mode for the scope (a program run in between reads and
// writes it as an ordinary terminal or socket), and back into the mode it had afterwards.
// A negative descriptor is left alone.
class BlockingForScope {
 public:
  explicit BlockingForScope(int fd);
  ~BlockingForScope();
  BlockingForScope(const BlockingForScope&) = delete;
  BlockingForScope& operator=(const BlockingForScope&) = delete;

 private:
  int fd_;
  int old_flags_ = -1;
};

}  // namespace vdx
