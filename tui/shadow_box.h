#pragma once
// The framed window with a drop shadow that every window of the configuration program uses.

#include "platform/cell_screen.h"

namespace vdx::tui {

// The frame characters (CP437) of a box style.
struct FrameChars {
  unsigned char top_left, top_right, bottom_left, bottom_right, horizontal, vertical;
};

// Style 0: blanks; 1 single lines; 2 double; 3 double verticals with single horizontals;
// 4 and 99 single verticals with double horizontals; any other value: that character
// everywhere.
FrameChars FrameCharsFor(int style);

// Draws the frame from (x1, y1) to (x2, y2) in fg/bg and clears the inside to blanks in fg/bg
// unless style is 99. The shadow is the column right of the box from row y1 + 1 to y2 and the
// row under it from column x1 + 2 to x2 + 1: the characters that were there before, in dark
// grey on black (8/0). Parts off the screen are left out.
void ShadowBox(CellScreen& s, int x1, int y1, int x2, int y2, int fg, int bg, int style);

// Only the frame of a box (no shadow, inside untouched), in attr.
void DrawFrame(CellScreen& s, int x1, int y1, int x2, int y2, int style, unsigned char attr);

}  // namespace vdx::tui
