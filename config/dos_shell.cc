/*
 * Lends the terminal to the shell callback between Suspend and Resume, then blanks the cells and
 * goes back to the starting directory.
 */
#include "config/dos_shell.h"

#include <unistd.h>

#include <cerrno>
#include <climits>
#include <string>

#include "platform/tui/draw.h"

namespace vdx {

using tui::Attr;

IoError DosShell(tui::Toolkit& tk, const ShellRunner& run) {
  char here[PATH_MAX];
  const bool have_dir = getcwd(here, sizeof here) != nullptr;
  CellScreen& s = tk.cells();
  s.Clear(Attr(15, 0));
  s.SetAttr(Attr(15, 0));
  s.SetCursor(1, 1);
  const std::string banner = "\r\nType EXIT to return to VDXCFG..\r\n";
  s.Write(banner);
  tui::ShowCursor(s);
  tk.screen().Suspend();
  run(banner);
  tk.screen().Resume();
  s.Clear(Attr(15, 0));
  s.SetCursor(1, 1);
  // If getcwd failed, there is no directory to go back to and the result is still kIoOk.
  if (have_dir && chdir(here) != 0) return IoErrorFromErrno(errno);
  return kIoOk;
}

}  // namespace vdx
