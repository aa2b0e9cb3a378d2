#pragma once
// File -> DOS Shell: the sysop's command interpreter, with the terminal handed back to it.

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "platform/file_system.h"
#include "platform/files.h"
#include "platform/status.h"
#include "tui/toolkit.h"

namespace vdx {

// Runs the command interpreter to its end. banner is the text to show the sysop on the
// handed-back terminal first (CP437, with its line ends).
using ShellRunner = std::function<void(std::string_view banner)>;

// Clears the screen to 15/0 with "Type EXIT to return to VDXCFG..", hands the display back,
// runs the shell, takes the display again and clears it, and goes back to the directory it
// was in (the shell may have changed it), through files. The shell's result is not looked
// at. Fails, with the run-time error, when that directory cannot be entered again: the data
// files are there.
Status DosShell(FileSystem& files, tui::Toolkit& tk, const ShellRunner& run);

// The real program's ShellRunner: clears the handed-back terminal white on black, shows the
// banner and runs the command interpreter (COMSPEC, else /bin/sh). The banner asks for EXIT,
// so when COMSPEC is not set the shell gets EXIT in any case as another name of exit.
void RunSysopShell(FileSystem& files, std::string_view banner);

// The start-up file that an interactive POSIX shell reads from $ENV: the sysop's own start-up
// file first when there is one (user_env, the ENV found), then aliases making every spelling
// of EXIT other than "exit" leave the shell.
std::string ExitAliasScript(const std::optional<std::string>& user_env);

}  // namespace vdx
