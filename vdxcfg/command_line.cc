/*
 * Turns the parameters into an action and the text that goes with it, leaving the printing and the
 * exit code to the caller. ParseCommandLine decides by the first parameter and the number of them,
 * and takes the long help from UsageText.
 */
#include "vdxcfg/command_line.h"

namespace vdx {

std::string UsageText(std::string_view shipped_dir) {
  std::string shipped;
  // The paragraph brings its own blank line with it, so leaving it out when the directory is
  // unknown leaves no gap before the options.
  if (!shipped_dir.empty()) {
    shipped = "The shipped VENDAX.LAN, sample screens, templates and catalogue: " +
              std::string(shipped_dir) + "\n\n";
  }
  return "Usage: vdxcfg [--help | --version]\n"
         "\n"
         "VDXCFG is the configuration program of the Vendax door. Run it without parameters\n"
         "in the door's directory, in a terminal of at least 80 x 25. It edits the files\n"
         "there: VENDAX.CFG (the settings, created with the defaults when missing),\n"
         "VENDAX.DAT (the items for sale) and VENDAX.LAN (the 30 prompt texts).\n"
         "\n" +
         shipped +
         "  --help     show this text and end\n"
         "  --version  show the version and end\n"
         "\n"
         "Environment: TERM (the terminal type), COMSPEC (the shell of File -> DOS Shell,\n"
         "default /bin/sh).\n"
         "\n"
         "Exit codes: 0 normal end; 1 no terminal, or the terminal was lost; 2 a bad\n"
         "parameter; 128 + n ended by signal n (129 SIGHUP, 130 Ctrl-C, 143 SIGTERM);\n"
         "any other: the run-time error of a data file it could not read or write\n"
         "(2 file not found, 5 access denied, 100 a file too short, 101 write error, ...).\n"
         "\n"
         "See vdxcfg(1).\n";
}

CommandLine ParseCommandLine(const std::vector<std::string>& args, std::string_view shipped_dir) {
  CommandLine result;
  // The defaults already mean kRun with no text. Returning here also keeps front() below from
  // being called on an empty vector.
  if (args.empty()) return result;
  const std::string& first = args.front();
  // The count matters as well: "--help extra" is refused, and the refusal then names --help as the
  // parameter given.
  if (args.size() == 1 && (first == "--help" || first == "-h")) {
    result.action = CommandLine::Action::kShow;
    result.text = UsageText(shipped_dir);
  } else if (args.size() == 1 && first == "--version") {
    result.action = CommandLine::Action::kShow;
    result.text = "vdxcfg (Vendax Config) 1.10\n";
  } else {
    result.action = CommandLine::Action::kRefuse;
    result.text = "vdxcfg takes no parameters (\"" + first + "\" given)\n" +
                  "Usage: vdxcfg [--help | --version]\n";
  }
  return result;
}

}  // namespace vdx
