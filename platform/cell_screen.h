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

  // A writer that holds text back and carries it out only when the screen is next used (the
  // door's local ANSI interpreter, so that text which scrolls away unseen costs next to
  // nothing). Every use of the screen, reading or writing, first has it carry out what it holds.
  class Deferred {
   public:
    virtual void CarryOut() = 0;

   protected:
    ~Deferred() = default;
  };

  CellScreen();
  // A copy shows what the screen shows, with the held text carried out; the writer holding
  // text stays with the original.
  CellScreen(const CellScreen& other);
  CellScreen& operator=(const CellScreen& other);

  // The writer that holds text for this screen now (nullptr: none). CarryOut is called once,
  // at the next use; the writer names itself again when it holds more.
  void Defer(Deferred* writer) { deferred_ = writer; }
  Deferred* deferred() const { return deferred_; }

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
  // Keeps the cursor on rows 1 to last_row (the rows below belong to someone else, the sysop's
  // status line): when it is below them, rows 1..last_row scroll up one line, blank in the
  // current attribute, and the cursor goes to last_row in its column.
  void KeepCursorAbove(int last_row);

  // Teletype output at the cursor in the current attribute, as the video BIOS does it:
  // CR to column 1, LF down (scrolling the whole screen at the bottom), BS left, BEL
  // counted in bells(); other bytes are shown, wrapping at column 80.
  void WriteChar(unsigned char ch);
  void Write(std::string_view text);
  // Write for text without CR, LF, BS and BEL, in one pass over the cells: a text longer
  // than the screen costs one screenful.
  void WriteShown(std::string_view text);

  int CursorRow() const { Settle(); return row_; }
  int CursorCol() const { Settle(); return col_; }
  void SetCursor(int row, int col);
  bool CursorVisible() const { Settle(); return cursor_visible_; }
  void SetCursorVisible(bool visible) { Settle(); cursor_visible_ = visible; Touch(); }

  unsigned char Attr() const { Settle(); return attr_; }
  void SetAttr(unsigned char attr) { Settle(); attr_ = attr; }

  // Bells written through WriteChar since the start.
  int Bells() const { Settle(); return bells_; }
  // Grows by one on every change, so a renderer can tell whether it must redraw.
  uint64_t Version() const { Settle(); return version_; }

  using Snapshot = std::array<Cell, kColumns * kRows>;
  // The cells row by row from the top.
  const Snapshot& Cells() const;
  void Restore(const Snapshot& cells) { Settle(); cells_ = cells; top_ = 0; Touch(); }

 private:
  void Touch() { ++version_; }
  // Has the deferred writer carry out what it holds, before the screen is used.
  void Settle() const {
    if (!deferred_) return;
    Deferred* const writer = deferred_;
    deferred_ = nullptr;
    writer->CarryOut();
  }
  // The rows are kept as a ring: the screen's first row is stored row top_, so scrolling rows
  // from the first moves top_ and blanks one row instead of moving every cell.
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
  mutable Deferred* deferred_ = nullptr;
};

}  // namespace vdx
