/*
 * Ties a toolkit to a screen it holds only by reference, which must outlive it.
 */
#include "tui/toolkit.h"

namespace vdx::tui {

Toolkit::Toolkit(TuiScreen& screen, bool monochrome)
    : screen_(screen), slots_(screen.Cells()), monochrome_(monochrome) {
  if (monochrome) fields_.message_attr = Attr(15, 0);
}

}  // namespace vdx::tui
