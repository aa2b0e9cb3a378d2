/*
 * Draws boxes over a screen of known letters and compares single cells or the whole screen with
 * what was there before. Most boxes cover columns 10 to 20 and rows 5 to 9, which puts the shadow
 * in column 21 and row 10. Colours tell the parts apart: the pattern is on blue, the shadow is
 * 8/0.
 */
#include "tui/shadow_box.h"

#include <gtest/gtest.h>

#include "platform/cp437.h"
#include "tui/draw.h"

namespace vdx::tui {
namespace {

// A screen full of distinct letters in light grey on blue, so the shadow can be told apart.
CellScreen Patterned() {
  CellScreen s;
  // Neighbouring cells in a row or column get different letters, so a shadow copied from one cell
  // too far would be noticed.
  for (int y = 1; y <= 25; ++y)
    for (int x = 1; x <= 80; ++x) s.Put(y, x, 'a' + (x + y) % 26, Attr(7, 1));
  return s;
}

TEST(ShadowBoxTest, FrameCharactersOfEachStyle) {
  struct Case {
    int style;
    const char* chars;  // top-left, top-right, bottom-left, bottom-right, horizontal, vertical
  };
  // 42 is the code of '*' and stands for the styles that use their own number as the character
  // everywhere.
  const Case cases[] = {{0, "      "}, {1, "┌┐└┘─│"}, {2, "╔╗╚╝═║"}, {3, "╓╖╙╜─║"},
                        {4, "╒╕╘╛═│"},  {99, "╒╕╘╛═│"}, {42, "******"}};
  for (const Case& c : cases) {
    CellScreen s = Patterned();
    ShadowBox(s, 10, 5, 20, 9, 11, 0, c.style);
    const std::string want = Cp437FromUtf8(c.chars);
    // Samples the four corners, the top edge and the left edge in the order of the chars strings;
    // the right and bottom edges are checked separately below.
    const std::string got = {static_cast<char>(s.At(5, 10).ch), static_cast<char>(s.At(5, 20).ch),
                             static_cast<char>(s.At(9, 10).ch), static_cast<char>(s.At(9, 20).ch),
                             static_cast<char>(s.At(5, 15).ch), static_cast<char>(s.At(7, 10).ch)};
    EXPECT_EQ(got, want) << "style " << c.style;
    EXPECT_EQ(s.At(7, 20).ch, static_cast<unsigned char>(want[5])) << "style " << c.style;
    EXPECT_EQ(s.At(9, 11).ch, static_cast<unsigned char>(want[4])) << "style " << c.style;
    EXPECT_EQ(s.At(5, 10).attr, Attr(11, 0));
  }
}

TEST(ShadowBoxTest, InsideClearedExceptForStyle99) {
  CellScreen plain = Patterned();
  ShadowBox(plain, 10, 5, 20, 9, 1, 7, 4);
  EXPECT_EQ(TextAt(plain, 11, 7, 9), std::string(9, ' '));
  EXPECT_EQ(plain.At(7, 11).attr, Attr(1, 7));

  CellScreen kept = Patterned();
  const Cell before = kept.At(7, 11);
  ShadowBox(kept, 10, 5, 20, 9, 1, 0, 99);
  EXPECT_EQ(kept.At(7, 11), before);
}

TEST(ShadowBoxTest, ShadowKeepsTheCharactersUnderItInDarkGrey) {
  const CellScreen before = Patterned();
  CellScreen s = before;
  ShadowBox(s, 10, 5, 20, 9, 11, 0, 4);
  const unsigned char dim = Attr(8, 0);
  for (int y = 1; y <= 25; ++y) {
    for (int x = 1; x <= 80; ++x) {
      const bool in_box = x >= 10 && x <= 20 && y >= 5 && y <= 9;
      // Row 10 of column 21 belongs to both shadow parts here, while ShadowBox draws that corner
      // cell with the bottom row.
      const bool right_shadow = x == 21 && y >= 6 && y <= 10;
      const bool bottom_shadow = y == 10 && x >= 12 && x <= 21;
      if (in_box) continue;
      if (right_shadow || bottom_shadow) {
        EXPECT_EQ(s.At(y, x), (Cell{before.At(y, x).ch, dim})) << x << "," << y;
      } else {
        EXPECT_EQ(s.At(y, x), before.At(y, x)) << x << "," << y;  // untouched
      }
    }
  }
}

TEST(ShadowBoxTest, ShadowOverAnotherBoxShowsThatBoxsCharacters) {
  CellScreen s = Patterned();
  ShadowBox(s, 10, 5, 20, 9, 11, 0, 4);
  // This box's shadow falls in column 20, rows 4 to 7, and in row 8, columns 7 to 20, right across
  // the first box. The last check, at column 21, lies outside it and sees the first box's shadow
  // unchanged.
  ShadowBox(s, 5, 3, 19, 7, 11, 0, 4);
  const unsigned char vertical = static_cast<unsigned char>(Cp437FromUtf8("│")[0]);
  EXPECT_EQ(s.At(6, 20), (Cell{vertical, Attr(8, 0)}));  // the first box's right frame
  EXPECT_EQ(s.At(8, 12), (Cell{' ', Attr(8, 0)}));       // the first box's cleared inside
  EXPECT_EQ(s.At(8, 10), (Cell{vertical, Attr(8, 0)}));  // its left frame
  EXPECT_EQ(s.At(8, 21), (Cell{Patterned().At(8, 21).ch, Attr(8, 0)}));  // the first shadow
}

TEST(ShadowBoxTest, BoxAtTheScreenEdgeStaysOnTheScreen) {
  CellScreen s = Patterned();
  // The shadow would fall in column 81 and row 26, where before_at answers with a blank instead of
  // reading outside the snapshot.
  ShadowBox(s, 70, 20, 80, 25, 11, 0, 2);
  // The mask is needed where char is signed: the corner's code 0xBC would otherwise compare as a
  // negative number.
  EXPECT_EQ(s.At(25, 80).ch, Cp437FromUtf8("╝")[0] & 0xFF);
  EXPECT_EQ(s.At(1, 1), Patterned().At(1, 1));
}

}  // namespace
}  // namespace vdx::tui
