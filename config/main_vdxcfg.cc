// VDXCFG, the sysop's configuration program for the door's data files in the current
// directory. No parameters; exit code 0 (a fatal I/O error leaves its run-time error number).

#include <cstdio>
#include <memory>
#include <string>
#include <string_view>

#include "config/config_program.h"
#include "config/save_on_exit.h"
#include "platform/cp437.h"
#include "platform/file_system.h"
#include "platform/terminal.h"
#include "platform/tui/terminal_screen.h"
#include "platform/tui/toolkit.h"
#include "shared/exec_with_swap.h"

int main() {
  std::string error;
  std::unique_ptr<vdx::Terminal> terminal = vdx::Terminal::Open(&error);
  if (!terminal) {
    std::fprintf(stderr, "VDXCFG needs a terminal: %s\n", error.c_str());
    return 1;
  }
  vdx::ProgramEnd end;
  {
    vdx::tui::TerminalScreen screen(*terminal);
    vdx::tui::Toolkit tk(screen);
    vdx::RealFileSystem files;
    vdx::ConfigProgramOptions options;
    options.files = &files;
    options.shell = [&files](std::string_view banner) {
      std::fputs(vdx::Utf8FromCp437(banner).c_str(), stdout);
      std::fflush(stdout);
      // The command interpreter (COMSPEC, else /bin/sh); its result is not looked at.
      vdx::ExecWithSwap(files, "", "", 1, 65535);
    };
    end = vdx::RunConfigProgram(tk, options);
  }
  terminal.reset();  // the terminal goes back to the shell
  if (end.exit_code != 0) {
    std::fprintf(stderr, "%s\n", vdx::RunTimeErrorReport(end).c_str());
    return end.exit_code;
  }
  std::printf("%s\n\n", vdx::Utf8FromCp437(vdx::ClosingLine()).c_str());
  return 0;
}
