/*
 * Checks centring and clipping by drawing on a new CellScreen and reading characters and
 * attributes back.
 */
#include "tui/draw.h"

#include <gtest/gtest.h>

namespace vdx::tui {
namespace {

TEST(DrawTest, CentringStartsAtFortyLessHalfTheLength) {
  struct Case {
    const char* text;
    int column;
  };
  for (const Case& c : {Case{"  Vendax; Config 1.10  ", 29}, Case{"Version 1.10", 34},
                        Case{"", 40}, Case{"x", 40}}) {
    EXPECT_EQ(CentreColumn(c.text), c.column) << c.text;
  }
  CellScreen s;
  WriteCentred(s, 12, "Version 1.10", Attr(15, 0));
  EXPECT_EQ(s.RowText(12), std::string(33, ' ') + "Version 1.10");
  EXPECT_EQ(s.At(12, 34).attr, Attr(15, 0));
}

TEST(DrawTest, WritingIsCutAtBothEdges) {
  CellScreen s;
  WriteAt(s, -1, 1, "abcd", 0x07);
  EXPECT_EQ(s.RowText(1), "cd");
  // Columns 78 to 80 take "wxy" and the "z" falls off the edge.
  WriteAt(s, 78, 2, "wxyz", 0x07);
  EXPECT_EQ(TextAt(s, 78, 2, 3), "wxy");
  // Clamped to columns 79-80 of rows 24-25, so column 78 stays blank.
  FillArea(s, 79, 24, 85, 30, '#', 0x07);
  EXPECT_EQ(TextAt(s, 78, 25, 3), " ##");
  RepeatChar(s, 1, 3, 0xCD, 80, Attr(1, 0));
  EXPECT_EQ(s.RowText(3), std::string(80, '\xCD'));
  ClearColumns(s, 3, 26, 72, Attr(15, 0));
  // Columns 25 to 73 are 49 cells: the 47 cleared ones and an untouched one on each side.
  EXPECT_EQ(TextAt(s, 25, 3, 49), "\xCD" + std::string(47, ' ') + "\xCD");
  EXPECT_EQ(s.At(3, 26).attr, Attr(15, 0));
}

}  // namespace
}  // namespace vdx::tui
