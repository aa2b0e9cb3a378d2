#include "platform/cell_screen.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vdx {
namespace {

// A plain model of the teletype screen: a grid moved row by row, one byte at a time.
class ModelScreen {
 public:
  ModelScreen() : cells_(CellScreen::kRows, std::vector<Cell>(CellScreen::kColumns)) {}
  void SetAttr(unsigned char attr) { attr_ = attr; }
  void Write(std::string_view text) {
    for (unsigned char c : text) {
      if (c == 13) {
        col_ = 0;
      } else if (c == 10) {
        LineFeed();
      } else {
        cells_[row_][col_] = Cell{c, attr_};
        if (++col_ == CellScreen::kColumns) {
          col_ = 0;
          LineFeed();
        }
      }
    }
  }
  Cell At(int row, int col) const { return cells_[row - 1][col - 1]; }
  int row() const { return row_ + 1; }
  int col() const { return col_ + 1; }

 private:
  void LineFeed() {
    if (row_ + 1 < CellScreen::kRows) {
      ++row_;
      return;
    }
    cells_.erase(cells_.begin());
    cells_.emplace_back(CellScreen::kColumns, Cell{' ', attr_});
  }
  std::vector<std::vector<Cell>> cells_;
  int row_ = 0;
  int col_ = 0;
  unsigned char attr_ = 0x07;
};

void ExpectSame(const CellScreen& screen, const ModelScreen& model, const std::string& where) {
  EXPECT_EQ(screen.CursorRow(), model.row()) << where;
  EXPECT_EQ(screen.CursorCol(), model.col()) << where;
  const CellScreen::Snapshot& cells = screen.Cells();
  for (int r = 1; r <= CellScreen::kRows; ++r)
    for (int c = 1; c <= CellScreen::kColumns; ++c) {
      const Cell want = model.At(r, c);
      ASSERT_EQ(screen.At(r, c), want) << where << " at " << r << "," << c;
      ASSERT_EQ(cells[(r - 1) * CellScreen::kColumns + (c - 1)], want) << where << " snapshot " << r << "," << c;
    }
}

// A line of text of the given length, its characters telling line and place apart.
std::string Text(int line, size_t length) {
  std::string s;
  for (size_t i = 0; i < length; ++i) s += static_cast<char>('!' + (line * 7 + i) % 90);
  return s;
}

// Writes of every kind, interleaved with reads of the snapshot (which puts the rows back in
// order) and scrolls of part of the screen, against the model after every step.
TEST(CellScreenTest, ScrollingWritesMatchALineByLineScreen) {
  CellScreen screen;
  ModelScreen model;
  const size_t lengths[] = {5, 79, 80, 81, 160, 1999, 2000, 2001, 2080, 9000, 0, 33};
  int line = 0;
  for (int round = 0; round < 3; ++round) {
    for (size_t length : lengths) {
      const unsigned char attr = static_cast<unsigned char>(0x10 + line % 0x6F);
      screen.SetAttr(attr);
      model.SetAttr(attr);
      const std::string text = Text(line++, length);
      if (round == 1) {
        screen.Write(text);
      } else {
        screen.WriteShown(text);
      }
      model.Write(text);
      ExpectSame(screen, model, "shown " + std::to_string(length) + " round " + std::to_string(round));
      screen.Write("\r\n");
      model.Write("\r\n");
      if (line % 3 == 0) ExpectSame(screen, model, "line end " + std::to_string(line));
    }
  }
}

TEST(CellScreenTest, PartialScrollAndRestoreAfterTheScreenScrolled) {
  CellScreen screen;
  for (int i = 0; i < 30; ++i) screen.Write("row " + std::to_string(i) + "\r\n");
  // 30 lines written on 25 rows: rows 1-24 hold "row 6".."row 29", the last is blank.
  EXPECT_EQ(screen.RowText(1), "row 6");
  EXPECT_EQ(screen.RowText(24), "row 29");
  EXPECT_EQ(screen.RowText(25), "");
  screen.ScrollUp(3, 5, 0x1F);
  EXPECT_EQ(screen.RowText(2), "row 7");
  EXPECT_EQ(screen.RowText(3), "row 9");
  EXPECT_EQ(screen.RowText(4), "row 10");
  EXPECT_EQ(screen.RowText(5), "");
  EXPECT_EQ(screen.At(5, 80), (Cell{' ', 0x1F}));
  EXPECT_EQ(screen.RowText(6), "row 11");

  const CellScreen::Snapshot saved = screen.Cells();
  screen.Write("\n\n\nchanged");
  EXPECT_EQ(screen.RowText(1), "row 10");
  screen.Restore(saved);
  EXPECT_EQ(screen.RowText(1), "row 6");
  EXPECT_EQ(screen.RowText(24), "row 29");
  EXPECT_EQ(screen.Cells(), saved);
}

// Scrolling part of the screen, whatever rows it covers, after the ring has turned: the rows
// inside move up one and the last is blanked; the others stay.
TEST(CellScreenTest, ScrollingPartOfTheScreenMovesOnlyItsRows) {
  const struct {
    int top, bottom;
  } regions[] = {{1, 23}, {1, 24}, {1, 25}, {1, 1}, {3, 5}, {2, 25}, {24, 25}, {0, 30}};
  for (const auto& region : regions) {
    for (int turned = 0; turned < 3; ++turned) {
      CellScreen screen;
      for (int i = 0; i < 24 + turned; ++i) screen.Write("row " + std::to_string(i) + "\r\n");
      screen.Write("last");
      std::string before[CellScreen::kRows + 1];
      for (int r = 1; r <= CellScreen::kRows; ++r) before[r] = screen.RowText(r);
      screen.ScrollUp(region.top, region.bottom, 0x1F);
      const int top = std::max(region.top, 1), bottom = std::min(region.bottom, CellScreen::kRows);
      for (int r = 1; r <= CellScreen::kRows; ++r) {
        const std::string expected = r < top || r > bottom ? before[r] : r == bottom ? "" : before[r + 1];
        EXPECT_EQ(screen.RowText(r), expected)
            << "rows " << region.top << "-" << region.bottom << " turned " << turned << " row " << r;
      }
      EXPECT_EQ(screen.At(bottom, 1).attr, 0x1F);
    }
  }
}

// Text put on a row is cut at both edges and put nowhere off the screen, on a screen whose
// ring has turned too; the cursor stays where it was.
TEST(CellScreenTest, PutTextCutsAtTheEdges) {
  const struct {
    int row, col;
    std::string text;
    std::string row_text;  // of that row afterwards
  } cases[] = {
      {3, 1, "status", "status"},
      {24, 76, "abcdefgh", std::string(75, ' ') + "abcde"},
      {25, -2, "abcdef", "def"},
      {5, 80, "xy", std::string(79, ' ') + "x"},
      {0, 1, "off", ""},
      {26, 1, "off", ""},
      {7, 81, "off", ""},
      {7, -10, "short", ""},
      {9, 4, "", ""},
  };
  for (const auto& c : cases) {
    for (int turned : {0, 7}) {
      CellScreen screen;
      for (int i = 0; i < turned + 24; ++i) screen.Write("\r\n");
      screen.SetCursor(10, 10);
      screen.PutText(c.row, c.col, c.text, 0x70);
      for (int r = 1; r <= CellScreen::kRows; ++r) {
        EXPECT_EQ(screen.RowText(r), r == c.row ? c.row_text : "") << c.text << " row " << r;
      }
      if (!c.row_text.empty()) {
        EXPECT_EQ(screen.At(c.row, static_cast<int>(c.row_text.size())).attr, 0x70);
      }
      EXPECT_EQ(screen.CursorRow(), 10);
      EXPECT_EQ(screen.CursorCol(), 10);
    }
  }
}

}  // namespace
}  // namespace vdx
