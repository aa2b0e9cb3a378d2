/*
 * Overwrites the cells and hides the cursor, so a caller that wants its screen back must save both
 * first.
 */
#include "tui/size_check.h"

namespace vdx::tui {

void DrawTooSmallMessage(CellScreen& s) {
  s.Clear(0x07);
  s.PutText(1, 1, "This window is too small.", 0x0F);
  s.PutText(2, 1, "VDXCFG needs at least", 0x07);
  s.PutText(3, 1, "80 columns and 25 rows.", 0x07);
  s.PutText(4, 1, "Please enlarge it.", 0x07);
  s.SetCursorVisible(false);
}

}  // namespace vdx::tui
