/*
 * Turns a DOS-style command and its parameter text into a program file and an argument list, runs
 * it, and folds the outcome into one 16-bit result. The file is settled first: Candidates makes
 * the names to try, and FindProgram looks for them from the current directory and then, for a
 * command without a directory, along PATH. The arguments are either plain words or, for the
 * interpreter with /c, one text after -c. The hooks are called only once a file was found,
 * directly around the run.
 */
#include "platform/exec_with_swap.h"

#include <optional>
#include <string>
#include <vector>

#include "platform/file_system.h"
#include "platform/process.h"

namespace vdx {
namespace {

constexpr std::string_view kBlanks = " \t";

std::string Environment(FileSystem& files, std::string_view name) {
  return files.GetEnv(name).value_or("");
}

bool HoldsDirectory(std::string_view command) {
  return command.find_first_of("/\\") != std::string_view::npos ||
         (command.size() >= 2 && command[1] == ':');
}

// The names to try for a command: as given when its file name has an extension, else as it
// stands, then NAME.COM and NAME.EXE.
std::vector<std::string> Candidates(std::string command) {
  size_t name_at = command.find_last_of("/\\:");
  name_at = name_at == std::string::npos ? 0 : name_at + 1;
  std::string_view name = std::string_view(command).substr(name_at);
  // "UPDATE." becomes "UPDATE" and then gets all three candidates. name is a view into command, so
  // both have to be shortened together.
  if (!name.empty() && name.back() == '.' && name != "." && name != "..") {
    command.pop_back();
    name.remove_suffix(1);
  }
  // The search starts at 1 so that a leading dot does not count as an extension: ".RUN" is also
  // tried as ".RUN.COM" and ".RUN.EXE".
  if (name.find('.', 1) != std::string_view::npos) return {command};
  return {command, command + ".COM", command + ".EXE"};
}

std::optional<std::string> FindProgram(FileSystem& files, const std::string& command) {
  const std::vector<std::string> names = Candidates(command);
  if (std::optional<std::string> found = FindInDirectory(names, "")) return found;
  if (HoldsDirectory(command)) return std::nullopt;
  return SearchPath(names, Environment(files, "PATH"));
}

std::string_view TrimFront(std::string_view s) {
  size_t start = s.find_first_not_of(kBlanks);
  return start == std::string_view::npos ? std::string_view() : s.substr(start);
}

// "/c TEXT" for the command interpreter: the rest of the tail, else std::nullopt.
std::optional<std::string_view> InterpreterCommand(std::string_view tail) {
  tail = TrimFront(tail);
  if (tail.size() < 2 || tail[0] != '/' || (tail[1] != 'c' && tail[1] != 'C')) return std::nullopt;
  // The "/c" must end the tail or be followed by a blank; "/cx" is passed on as an ordinary word.
  if (tail.size() > 2 && kBlanks.find(tail[2]) == std::string_view::npos) return std::nullopt;
  return TrimFront(tail.substr(2));
}

void AppendWords(std::vector<std::string>* args, std::string_view tail) {
  for (tail = TrimFront(tail); !tail.empty(); tail = TrimFront(tail)) {
    size_t end = tail.find_first_of(kBlanks);
    if (end == std::string_view::npos) end = tail.size();
    args->emplace_back(tail.substr(0, end));
    tail.remove_prefix(end);
  }
}

}  // namespace

uint16_t ExecWithSwap(FileSystem& files, std::string_view command, std::string_view parameters,
                      [[maybe_unused]] int swap_mode, [[maybe_unused]] uint16_t min_free,
                      const ExecHooks& hooks) {
  const bool interpreter = command.empty();
  std::string name(command);
  if (interpreter) {
    name = Environment(files, "COMSPEC");
    if (name.empty()) name = "/bin/sh";
  }
  std::optional<std::string> program = FindProgram(files, name);
  if (!program) return kExecNotFound;

  std::vector<std::string> args = {*program};
  std::optional<std::string_view> shell_command;
  if (interpreter) shell_command = InterpreterCommand(parameters);
  // Asks whether there is a value, not whether the text is empty: "/c" on its own still gives "-c"
  // and an empty argument.
  if (shell_command) {
    args.emplace_back("-c");
    args.emplace_back(*shell_command);
  } else {
    AppendWords(&args, parameters);
  }

  if (hooks.before_run) hooks.before_run();
  const RunResult result = RunProgram(*program, args);
  if (hooks.after_run) hooks.after_run();
  // after_run has been called by now, even for a failed start. A file that was found but is not
  // executable gives 768 + 5 = 773.
  if (result.start_errno != 0) {
    return static_cast<uint16_t>(kExecStartFailed + IoErrorFromErrno(result.start_errno));
  }
  return static_cast<uint16_t>(result.status);
}

}  // namespace vdx
