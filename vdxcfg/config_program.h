#pragma once
// The configuration program VDXCFG: loads (or creates) VENDAX.CFG, runs the menu bar and the
// operations its picks start, and leaves through the exit path. Everything it shows goes to
// the toolkit's screen, so a test runs the whole program on a headless screen.

#include <functional>
#include <optional>
#include <string>

#include "tui/toolkit.h"
#include "vdxcfg/dos_shell.h"
#include "vdxcfg/info_box.h"

namespace vdx {

class FileSystem;
struct ConfigContext;

struct ConfigProgramOptions {
  std::string data_dir;  // where VENDAX.CFG, .DAT and .LAN lie: "" = the current directory
  FileSystem* files = nullptr;  // the files; empty: the disk and the process environment
  std::string shipped_dir;  // where the installed files (VENDAX.LAN ...) are, to name them
  ShellRunner shell;     // runs the command interpreter for File -> DOS Shell
  std::optional<DesqviewVersion> desqview;  // a multitasker to name in the Info box
  // Told where the program's state is once VENDAX.CFG is loaded, and nullptr when the run
  // ends, so an end from outside (a signal) can tell whether changes would be lost.
  std::function<void(const ConfigContext*)> on_running;
};

struct ProgramEnd {
  int exit_code = 0;  // 0 after the exit path; a fatal I/O error's run-time error number
  std::string error;  // the fatal error's description; empty after a normal end
};

// The toolkit as the program sets it up at start: the pick style, and "»" and "«" as the
// scrolling list's marks of the highlighted line.
void SetUpToolkit(tui::Toolkit& tk);

// Runs the program to its end. The screen then holds the closing line (or whatever it showed
// when a fatal error stopped it).
ProgramEnd RunConfigProgram(tui::Toolkit& tk, const ConfigProgramOptions& options);

// The run-time error report the program leaves on the terminal after a fatal I/O error.
std::string RunTimeErrorReport(const ProgramEnd& end);

}  // namespace vdx
