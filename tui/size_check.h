#pragma once
// The message shown in place of the program's screen while the terminal is too small for it.

#include "platform/cell_screen.h"

namespace vdx::tui {

// Clears the cells and writes, from the top-left corner in short lines that fit a small
// window, that the program needs a terminal of at least 80 columns and 25 rows.
void DrawTooSmallMessage(CellScreen& s);

}  // namespace vdx::tui
