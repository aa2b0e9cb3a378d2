/*
 * Lays a question box over the saved screen, creates the directory on Y, and restores the screen
 * whichever key was pressed.
 */
#include "vdxcfg/dir_dialog.h"

#include "platform/file_system.h"
#include "tui/draw.h"
#include "tui/keys.h"
#include "tui/shadow_box.h"
#include "vdxcfg/dir_check.h"

namespace vdx {

using tui::Attr;

bool AskCreateDir(tui::Toolkit& tk, FileSystem& files, std::string_view path) {
  CellScreen& s = tk.cells();
  tk.slots().SaveScreen(1);
  const std::string dir = WithoutTrailingSlash(path);
  tui::ShadowBox(s, 10, 11, 70, 15, 0, 7, 3);
  tui::WriteCentred(s, 13, "Directory does not exist, Create? (Y/n) : ", Attr(0, 7));
  tui::GotoXY(s, 61, 13);
  // Zero is neither letter, so at least one key is read.
  unsigned char answer = 0;
  while (answer != 'Y' && answer != 'N') answer = tui::UpperChar(tui::WaitKey(tk.screen()));
  bool made = false;
  if (answer == 'Y') {
    // Blanks columns 11 to 69 and rows 12 to 14, inside the box's frame, so the longer question
    // leaves nothing beside the shorter result.
    tui::FillArea(s, 11, 12, 69, 14, ' ', Attr(7, 7));
    made = files.MakeDirectory(dir) == kIoOk;
    tui::WriteCentred(s, 13, made ? "New directory created" : "Cannot create directory",
                      Attr(0, 7));
    tui::WriteCentred(s, 25, "Press [ any key] to continue...", Attr(10, 0));
    tui::WaitAnyKey(tk.screen());
  }
  tk.slots().RestoreScreen(1);
  tk.slots().DisposeScreen(1);
  return made;
}

}  // namespace vdx
