#pragma once
// The PC text screen: 80 columns by 25 rows of cells, each a CP437 character and a PC
// attribute (foreground in bits 0-3, background in bits 4-6, blink in bit 7). The door's
// local console and the configuration program both draw here; a terminal renderer shows it
// and tests read it. Rows and columns count from 1, as on the PC.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace vdx {

struct Cell {
  unsigned char ch = ' ';
  unsigned char attr = 0x07;
  bool operator==(const Cell&) const = default;
};

// The PC attribute byte for a background, foreground and blink flag.
constexpr unsigned char MakeAttr(int background, int foreground, bool blink = false) {
  return static_cast<unsigned char>(((background & 7) << 4) | (foreground & 15) | (blink ? 0x80 : 0));
}

class CellScreen {
 public:
  static constexpr int kColumns = 80;
  static constexpr int kRows = 25;

  CellScreen();

  Cell At(int row, int col) const;
  void Put(int row, int col, unsigned char ch, unsigned char attr);
  // Writes text from (row, col) in one attribute, cut at the right edge; no wrapping.
  void PutText(int row, int col, std::string_view text, unsigned char attr);
  // Only the attribute of a run of cells, cut at the right edge.
  void PutAttr(int row, int col, int count, unsigned char attr);

  // The characters of one row, trailing blanks removed (for tests and logs).
  std::string RowText(int row) const;
  // Whether any row holds the text.
  bool Contains(std::string_view text) const;

  void Clear(unsigned char attr = 0x07);
  // Blanks the rectangle, inclusive bounds.
  void ClearRegion(int top, int left, int bottom, int right, unsigned char attr);
  // Scrolls rows top..bottom up by one line, the freed row blank in attr.
  void ScrollUp(int top, int bottom, unsigned char attr);

  // Teletype output at the cursor in the current attribute, as the video BIOS does it:
  // CR to column 1, LF down (scrolling the whole screen at the bottom), BS left, BEL
  // counted in bells(); other bytes are shown, wrapping at column 80.
  void WriteChar(unsigned char ch);
  void Write(std::string_view text);
  // Write for text without CR, LF, BS and BEL, in one pass over the cells: a text longer
  // than the screen costs one screenful.
  void WriteShown(std::string_view text);

  int CursorRow() const { return row_; }
  int CursorCol() const { return col_; }
  void SetCursor(int row, int col);
  bool CursorVisible() const { return cursor_visible_; }
  void SetCursorVisible(bool visible) { cursor_visible_ = visible; Touch(); }

  unsigned char Attr() const { return attr_; }
  void SetAttr(unsigned char attr) { attr_ = attr; }

  // Bells written through WriteChar since the start.
  int Bells() const { return bells_; }
  // Grows by one on every change, so a renderer can tell whether it must redraw.
  uint64_t Version() const { return version_; }

  using Snapshot = std::array<Cell, kColumns * kRows>;
  // The cells row by row from the top.
  const Snapshot& Cells() const;
  void Restore(const Snapshot& cells) { cells_ = cells; top_ = 0; Touch(); }

 private:
  void Touch() { ++version_; }
  // The rows are kept as a ring: the screen's first row is stored row top_, so scrolling the
  // whole screen moves top_ and blanks one row instead of moving every cell.
  Cell* RowAt(int row) const { return &cells_[static_cast<size_t>((top_ + row - 1) % kRows) * kColumns]; }
  Cell& CellAt(int row, int col) { return RowAt(row)[col - 1]; }

  mutable Snapshot cells_;
  mutable int top_ = 0;  // stored row of the screen's row 1
  int row_ = 1;
  int col_ = 1;
  unsigned char attr_ = 0x07;
  bool cursor_visible_ = true;
  int bells_ = 0;
  uint64_t version_ = 0;
};

}  // namespace vdx
