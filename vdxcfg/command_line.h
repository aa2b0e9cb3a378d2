#pragma once
// VDXCFG's command line. The program takes no parameters; --help and --version show their
// text on standard output and end it before anything else is done.

#include <string>
#include <string_view>
#include <vector>

namespace vdx {

struct CommandLine {
  enum class Action {
    kRun,      // no parameters: the full-screen program
    kShow,     // --help or --version: print text on standard output, exit 0
    kRefuse,   // anything else: print text on standard error, exit 2
  };
  Action action = Action::kRun;
  std::string text;  // what to print for kShow and kRefuse (with its line ends)
};

// What the parameters (argv[1] onwards) ask for. shipped_dir is where the shipped files are
// ("" not known), for the --help text.
CommandLine ParseCommandLine(const std::vector<std::string>& args,
                             std::string_view shipped_dir = "");

// The --help text: the usage, the files (with where the shipped ones are, when known), the
// environment and the exit codes.
std::string UsageText(std::string_view shipped_dir = "");

}  // namespace vdx
