/*
 * Draws, scrolls and writes teletype text on a grid of character cells whose rows form a ring.
 * Methods first settle the deferred writer, so that held text lands in its proper order, then
 * reach a row through RowAt, which adds top_. Changes to the cells or the cursor move version_ on
 * through Touch. WriteShown works out in one step where text without control bytes ends up, with
 * the same result as sending it through WriteChar.
 */
#include "platform/cell_screen.h"

#include <algorithm>

namespace vdx {
namespace {
bool Inside(int row, int col) {
  return row >= 1 && row <= CellScreen::kRows && col >= 1 && col <= CellScreen::kColumns;
}
}  // namespace

CellScreen::CellScreen() { cells_.fill(Cell{}); }

CellScreen::CellScreen(const CellScreen& other) { *this = other; }

CellScreen& CellScreen::operator=(const CellScreen& other) {
  if (this == &other) return *this;
  other.Settle();
  // Text held for this screen must land before the copy; carried out later, it would draw over the
  // copied cells.
  Settle();
  cells_ = other.cells_;
  top_ = other.top_;
  row_ = other.row_;
  col_ = other.col_;
  attr_ = other.attr_;
  cursor_visible_ = other.cursor_visible_;
  bells_ = other.bells_;
  version_ = other.version_;
  return *this;
}

const CellScreen::Snapshot& CellScreen::Cells() const {
  Settle();
  if (top_ != 0) {
    std::rotate(cells_.begin(), cells_.begin() + top_ * kColumns, cells_.end());
    top_ = 0;
  }
  return cells_;
}

Cell CellScreen::At(int row, int col) const {
  Settle();
  if (!Inside(row, col)) return Cell{};
  return RowAt(row)[col - 1];
}

void CellScreen::Put(int row, int col, unsigned char ch, unsigned char attr) {
  Settle();
  if (!Inside(row, col)) return;
  CellAt(row, col) = Cell{ch, attr};
  Touch();
}

void CellScreen::PutText(int row, int col, std::string_view text, unsigned char attr) {
  Settle();
  // The part of the text that falls on the row, in one pass.
  const int first = std::max(col, 1);
  // Counted in 64 bits so that a long text cannot overflow int. "abcdef" at column -2 gives first
  // 1 and last 3, and the index c - col starts at 3, so "def" is shown.
  const int64_t end = int64_t{col} + static_cast<int64_t>(text.size()) - 1;
  const int last = static_cast<int>(std::min<int64_t>(end, kColumns));
  if (row < 1 || row > kRows || first > last) return;
  Cell* const cells = RowAt(row);
  for (int c = first; c <= last; ++c) {
    cells[c - 1] = Cell{static_cast<unsigned char>(text[static_cast<size_t>(c - col)]), attr};
  }
  Touch();
}

void CellScreen::PutAttr(int row, int col, int count, unsigned char attr) {
  Settle();
  for (int i = 0; i < count && col + i <= kColumns; ++i) {
    if (Inside(row, col + i)) CellAt(row, col + i).attr = attr;
  }
  Touch();
}

std::string CellScreen::RowText(int row) const {
  std::string s;
  if (row < 1 || row > kRows) return s;
  for (int c = 1; c <= kColumns; ++c) s += static_cast<char>(At(row, c).ch);
  while (!s.empty() && s.back() == ' ') s.pop_back();
  return s;
}

bool CellScreen::Contains(std::string_view text) const {
  for (int r = 1; r <= kRows; ++r) {
    if (RowText(r).find(text) != std::string::npos) return true;
  }
  return false;
}

void CellScreen::Clear(unsigned char attr) {
  Settle();
  cells_.fill(Cell{' ', attr});
  top_ = 0;
  row_ = col_ = 1;
  Touch();
}

void CellScreen::ClearRegion(int top, int left, int bottom, int right, unsigned char attr) {
  Settle();
  top = std::max(top, 1);
  left = std::max(left, 1);
  bottom = std::min(bottom, kRows);
  right = std::min(right, kColumns);
  for (int r = top; r <= bottom; ++r)
    for (int c = left; c <= right; ++c) CellAt(r, c) = Cell{' ', attr};
  Touch();
}

void CellScreen::ScrollUp(int top, int bottom, unsigned char attr) {
  Settle();
  top = std::max(top, 1);
  bottom = std::min(bottom, kRows);
  if (top > bottom) return;
  if (top == 1) {
    // Turning the ring moves every row up; the rows below the region (the status line's,
    // below a scroll of rows 1-23) are moved back down, the first row's old cells becoming
    // the region's blank last row.
    top_ = (top_ + 1) % kRows;
    // Copies from the last row up, so that each row is read before it is overwritten. With bottom
    // 23, the turn leaves the old rows 24 and 25 at 23 and 24; 24 is copied to 25, then 23 to 24,
    // and row 23 is blanked below.
    for (int r = kRows; r > bottom; --r) std::copy_n(RowAt(r - 1), kColumns, RowAt(r));
  } else {
    for (int r = top; r < bottom; ++r) std::copy_n(RowAt(r + 1), kColumns, RowAt(r));
  }
  std::fill_n(RowAt(bottom), kColumns, Cell{' ', attr});
  Touch();
}

void CellScreen::KeepCursorAbove(int last_row) {
  Settle();
  if (row_ <= last_row) return;
  ScrollUp(1, last_row, attr_);
  // ScrollUp has already counted the change. The row is not clamped here, so last_row must be at
  // least 1.
  row_ = last_row;
}

void CellScreen::SetCursor(int row, int col) {
  Settle();
  row_ = std::clamp(row, 1, kRows);
  col_ = std::clamp(col, 1, kColumns);
  Touch();
}

void CellScreen::WriteChar(unsigned char ch) {
  Settle();
  switch (ch) {
    case 13:
      col_ = 1;
      break;
    case 10:
      if (row_ == kRows) {
        ScrollUp(1, kRows, attr_);
      } else {
        ++row_;
      }
      break;
    case 8:
      if (col_ > 1) --col_;
      break;
    case 7:
      ++bells_;
      break;
    default:
      CellAt(row_, col_) = Cell{ch, attr_};
      // The wrap comes as soon as column 80 is filled, so a character at row 25, column 80 scrolls
      // the screen at once.
      if (++col_ > kColumns) {
        col_ = 1;
        WriteChar(10);
      }
      break;
  }
  Touch();
}

void CellScreen::Write(std::string_view text) {
  for (unsigned char c : text) WriteChar(c);
}

void CellScreen::WriteShown(std::string_view text) {
  Settle();
  constexpr int64_t kCells = int64_t{kColumns} * kRows;
  const int64_t start = int64_t{row_ - 1} * kColumns + (col_ - 1);
  const int64_t end = start + static_cast<int64_t>(text.size());
  // Past the last cell the screen scrolls up by whole lines as the text wraps.
  const int64_t lines = end < kCells ? 0 : (end - kCells) / kColumns + 1;
  const int64_t shift = lines * kColumns;
  const unsigned char attr = attr_;
  // Cell d afterwards is cell d + shift before: old text, the text, or a blank line brought
  // in by the scrolling. The rows that stay move by turning the ring; only the text that
  // stays visible is written.
  if (lines > 0) {
    const int scrolled = static_cast<int>(std::min<int64_t>(lines, kRows));
    top_ = (top_ + scrolled) % kRows;
    for (int r = kRows - scrolled + 1; r <= kRows; ++r) std::fill_n(RowAt(r), kColumns, Cell{' ', attr});
  }
  int64_t a = std::max(start, shift);
  while (a < end) {
    const int64_t d = a - shift;
    const int col = static_cast<int>(d % kColumns);
    Cell* const row = RowAt(static_cast<int>(d / kColumns) + 1);
    // Each pass stays within one row, since the next row may lie at the other end of the ring.
    const int64_t n = std::min<int64_t>(kColumns - col, end - a);
    const char* const from = text.data() + (a - start);
    for (int64_t k = 0; k < n; ++k) row[col + k] = Cell{static_cast<unsigned char>(from[k]), attr};
    a += n;
  }
  const int64_t cursor = end - shift;
  row_ = static_cast<int>(cursor / kColumns) + 1;
  col_ = static_cast<int>(cursor % kColumns) + 1;
  Touch();
}

}  // namespace vdx
