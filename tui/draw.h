#pragma once
// Writing on the cell screen the way the configuration program's windows do: positions as
// (column X, row Y) counted from 1, colours as foreground/background numbers.

#include <string>
#include <string_view>

#include "platform/cell_screen.h"

namespace vdx::tui {

// The PC attribute for foreground fg on background bg (fg/bg, as the forms give colours).
constexpr unsigned char Attr(int fg, int bg) { return MakeAttr(bg, fg); }

// Writes CP437 text at column x, row y, cut at the right edge.
void WriteAt(CellScreen& s, int x, int y, std::string_view text, unsigned char attr);
// The column where a text centred on the 80-column screen starts: 40 - (length div 2).
int CentreColumn(std::string_view text);
// Writes text centred on row y.
void WriteCentred(CellScreen& s, int y, std::string_view text, unsigned char attr);
// Fills columns x1..x2 of rows y1..y2 (inclusive) with ch in attr.
void FillArea(CellScreen& s, int x1, int y1, int x2, int y2, unsigned char ch,
              unsigned char attr);
// Blanks columns x1..x2 of row y in attr.
void ClearColumns(CellScreen& s, int y, int x1, int x2, unsigned char attr);
// Blanks the whole of row y in attr.
void ClearRow(CellScreen& s, int y, unsigned char attr);
// Writes ch count times from column x, row y.
void RepeatChar(CellScreen& s, int x, int y, unsigned char ch, int count, unsigned char attr);
// The len characters from column x of row y (for tests and checks).
std::string TextAt(const CellScreen& s, int x, int y, int len);
// Cursor shape: hidden or shown, and placed at column x, row y.
void HideCursor(CellScreen& s);
void ShowCursor(CellScreen& s);
void GotoXY(CellScreen& s, int x, int y);

}  // namespace vdx::tui
