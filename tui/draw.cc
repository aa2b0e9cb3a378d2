/*
 * Turns column/row calls into single-cell writes: text goes through WriteAt and blocks through
 * FillArea, and the other writers compute a start or a range and hand over to one of those two.
 * Callers give x before y, while CellScreen takes the row first, so the order is swapped here.
 */
#include "tui/draw.h"

#include <algorithm>

namespace vdx::tui {

void WriteAt(CellScreen& s, int x, int y, std::string_view text, unsigned char attr) {
  for (unsigned char c : text) {
    if (x > CellScreen::kColumns) break;
    // Columns left of 1 are skipped but still counted, so "abcd" at x = -1 shows "cd" in columns 1
    // and 2.
    if (x >= 1) s.Put(y, x, c, attr);
    ++x;
  }
}

int CentreColumn(std::string_view text) {
  return 40 - static_cast<int>(text.size() / 2);
}

void WriteCentred(CellScreen& s, int y, std::string_view text, unsigned char attr) {
  WriteAt(s, CentreColumn(text), y, text, attr);
}

void FillArea(CellScreen& s, int x1, int y1, int x2, int y2, unsigned char ch,
              unsigned char attr) {
  for (int y = std::max(y1, 1); y <= std::min(y2, CellScreen::kRows); ++y)
    for (int x = std::max(x1, 1); x <= std::min(x2, CellScreen::kColumns); ++x)
      s.Put(y, x, ch, attr);
}

void ClearColumns(CellScreen& s, int y, int x1, int x2, unsigned char attr) {
  FillArea(s, x1, y, x2, y, ' ', attr);
}

void ClearRow(CellScreen& s, int y, unsigned char attr) {
  ClearColumns(s, y, 1, CellScreen::kColumns, attr);
}

void RepeatChar(CellScreen& s, int x, int y, unsigned char ch, int count, unsigned char attr) {
  // x2 is inclusive, hence the - 1; a count of 0 puts x2 below x1 and nothing is written.
  FillArea(s, x, y, x + count - 1, y, ch, attr);
}

std::string TextAt(const CellScreen& s, int x, int y, int len) {
  std::string text;
  for (int i = 0; i < len; ++i) text += static_cast<char>(s.At(y, x + i).ch);
  return text;
}

void HideCursor(CellScreen& s) { s.SetCursorVisible(false); }
void ShowCursor(CellScreen& s) { s.SetCursorVisible(true); }
void GotoXY(CellScreen& s, int x, int y) { s.SetCursor(y, x); }

}  // namespace vdx::tui
