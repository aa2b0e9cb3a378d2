// VDXCFG, the sysop's configuration program for the door's data files in the current
// directory. No parameters (but --help and --version); exit code 0 (a fatal I/O error leaves
// its run-time error number, a signal 128 + its number).

#include <signal.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "platform/cp437.h"
#include "platform/file_system.h"
#include "platform/files.h"
#include "platform/signals.h"
#include "platform/terminal.h"
#include "tui/terminal_screen.h"
#include "tui/toolkit.h"
#include "vdxcfg/command_line.h"
#include "vdxcfg/config_context.h"
#include "vdxcfg/config_program.h"
#include "vdxcfg/dos_shell.h"
#include "vdxcfg/save_on_exit.h"
#include "vdxcfg/shipped_files.h"

namespace {

// What the sysop reads on the terminal after the program was ended from outside.
std::string EndedFromOutside(int sig, bool unsaved) {
  const char* by = sig == SIGINT    ? "Ctrl-C"
                   : sig == SIGTERM ? "SIGTERM"
                   : sig == SIGHUP  ? "SIGHUP"
                                    : "the loss of its terminal";
  return std::string("\xE2\x96\xA0 VDXCFG ended by ") + by +
         (unsaved ? ": unsaved changes to the settings were not saved\n"
                  : ": nothing was left unsaved\n");
}

}  // namespace

int main(int argc, char** argv) {
  vdx::RealFileSystem files;
  // VDX_SHIPPED_FROM_PROGRAM: the install's share/vendax/ seen from its bin/ (the build sets it).
  const std::string shipped_dir =
      vdx::ShippedDirectory(files, vdx::ProgramDirectory(), VDX_SHIPPED_FROM_PROGRAM);
  const vdx::CommandLine line =
      vdx::ParseCommandLine(std::vector<std::string>(argv + 1, argv + argc), shipped_dir);
  if (line.action == vdx::CommandLine::Action::kShow) {
    std::fputs(line.text.c_str(), stdout);
    return 0;
  }
  if (line.action == vdx::CommandLine::Action::kRefuse) {
    std::fputs(line.text.c_str(), stderr);
    return 2;
  }

  // Before the terminal is taken, so that ncurses leaves these signals to the program.
  vdx::InstallSignalHandlers();
  vdx::StatusOr<std::unique_ptr<vdx::Terminal>> opened = vdx::Terminal::Open();
  if (!opened.ok()) {
    std::fprintf(stderr, "VDXCFG needs a terminal: %s\n", opened.status().message().c_str());
    return 1;
  }
  std::unique_ptr<vdx::Terminal> terminal = std::move(*opened);
  terminal->WakeOn(vdx::SignalWakeFd());
  const vdx::ConfigContext* running = nullptr;
  // Ctrl-C, SIGTERM, SIGHUP or a lost terminal end the program from the wait for a key: the
  // terminal is given back as it was found, and the sysop told what was not saved.
  auto end_from_outside = [&] {
    const int sig = vdx::LastSignalNumber();
    const bool gone = terminal->InputFd() < 0;
    if (sig == 0 && !gone) {
      vdx::DrainSignalWakeFd();
      return;
    }
    const bool unsaved = running && vdx::UnsavedChanges(*running);
    terminal.reset();
    std::fputs(EndedFromOutside(sig, unsaved).c_str(), stderr);
    std::exit(sig != 0 ? 128 + sig : 1);
  };

  vdx::ProgramEnd end;
  {
    vdx::tui::TerminalScreen screen(*terminal, end_from_outside);
    vdx::tui::Toolkit tk(screen);
    vdx::ConfigProgramOptions options;
    options.files = &files;
    options.shell = [&files](std::string_view banner) { vdx::RunSysopShell(files, banner); };
    options.shipped_dir = shipped_dir;
    options.on_running = [&](const vdx::ConfigContext* ctx) { running = ctx; };
    end = vdx::RunConfigProgram(tk, options);
  }
  terminal.reset();  // the terminal goes back to the shell
  if (end.exit_code != 0) {
    std::fprintf(stderr, "%s\n", vdx::RunTimeErrorReport(end).c_str());
    return end.exit_code;
  }
  // The closing line alone on the cleared screen, the cursor two rows under it.
  const std::string closing = std::string(vdx::kClearWhiteOnBlack) +
                              vdx::Utf8FromCp437(vdx::ClosingLine()) + "\x1b[3;1H" +
                              std::string(vdx::kDefaultColours);
  std::fputs(closing.c_str(), stdout);
  return 0;
}
