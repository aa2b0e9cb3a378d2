#include "platform/cell_screen.h"

#include <algorithm>

namespace vdx {
namespace {
bool Inside(int row, int col) {
  return row >= 1 && row <= CellScreen::kRows && col >= 1 && col <= CellScreen::kColumns;
}
}  // namespace

CellScreen::CellScreen() { cells_.fill(Cell{}); }

Cell CellScreen::At(int row, int col) const {
  if (!Inside(row, col)) return Cell{};
  return cells_[(row - 1) * kColumns + (col - 1)];
}

void CellScreen::Put(int row, int col, unsigned char ch, unsigned char attr) {
  if (!Inside(row, col)) return;
  CellAt(row, col) = Cell{ch, attr};
  Touch();
}

void CellScreen::PutText(int row, int col, std::string_view text, unsigned char attr) {
  for (unsigned char c : text) {
    if (col > kColumns) break;
    Put(row, col++, c, attr);
  }
}

void CellScreen::PutAttr(int row, int col, int count, unsigned char attr) {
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
  cells_.fill(Cell{' ', attr});
  row_ = col_ = 1;
  Touch();
}

void CellScreen::ClearRegion(int top, int left, int bottom, int right, unsigned char attr) {
  top = std::max(top, 1);
  left = std::max(left, 1);
  bottom = std::min(bottom, kRows);
  right = std::min(right, kColumns);
  for (int r = top; r <= bottom; ++r)
    for (int c = left; c <= right; ++c) CellAt(r, c) = Cell{' ', attr};
  Touch();
}

void CellScreen::ScrollUp(int top, int bottom, unsigned char attr) {
  top = std::max(top, 1);
  bottom = std::min(bottom, kRows);
  if (top > bottom) return;
  // The rows are one block of cells: moved up in one copy.
  Cell* const first = &CellAt(top, 1);
  std::copy(first + kColumns, &CellAt(bottom, 1) + kColumns, first);
  std::fill_n(&CellAt(bottom, 1), kColumns, Cell{' ', attr});
  Touch();
}

void CellScreen::SetCursor(int row, int col) {
  row_ = std::clamp(row, 1, kRows);
  col_ = std::clamp(col, 1, kColumns);
  Touch();
}

void CellScreen::WriteChar(unsigned char ch) {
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
  constexpr int64_t kCells = int64_t{kColumns} * kRows;
  const int64_t start = int64_t{row_ - 1} * kColumns + (col_ - 1);
  const int64_t end = start + static_cast<int64_t>(text.size());
  // Past the last cell the screen scrolls up by whole lines as the text wraps: shift cells.
  const int64_t shift = end < kCells ? 0 : ((end - kCells) / kColumns + 1) * kColumns;
  Cell* const cells = cells_.data();
  const unsigned char attr = attr_;
  // Cell d afterwards is cell d + shift before: old text, the text, or a blank line brought
  // in by the scrolling. Only what stays visible is written.
  const int64_t kept = std::max<int64_t>(0, start - shift);
  if (shift > 0) std::copy(cells + (start - kept), cells + start, cells);
  for (int64_t a = std::max(start, shift); a < end; ++a) {
    cells[a - shift] = Cell{static_cast<unsigned char>(text[static_cast<size_t>(a - start)]), attr};
  }
  if (shift > 0) std::fill(cells + (end - shift), cells + kCells, Cell{' ', attr});
  const int64_t cursor = end - shift;
  row_ = static_cast<int>(cursor / kColumns) + 1;
  col_ = static_cast<int>(cursor % kColumns) + 1;
  Touch();
}

}  // namespace vdx
