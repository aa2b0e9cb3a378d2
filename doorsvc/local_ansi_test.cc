/*
 * Checks the interpreter by what it leaves on a CellScreen: cells, cursor, attribute and bell
 * count. A table of byte strings is fed whole and in pieces, random text without ESC is compared
 * with the screen's own teletype writer, and two short tests follow colours and the return to
 * plain text. Feed only holds its bytes, so an expectation sees their effect because reading the
 * screen, or destroying the interpreter, carries them out first.
 */
#include "doorsvc/local_ansi.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/cell_screen.h"

namespace vdx {
namespace {

struct Case {
  const char* name;
  std::string bytes;
  int row, col;           // cursor afterwards
  unsigned char attr;     // text attribute afterwards
  std::string row1;       // text of row 1 afterwards
};

// Attributes combine blink, background and foreground in PC colour order: "5;32;44" gives 0x80 for
// blink, 0x10 for blue and 0x02 for green, so 0x92. Parameters stop at two digits, so row 123 is
// read as 12.
const Case kCases[] = {
    {"plain text", "AB", 1, 3, 0x07, "AB"},
    {"white on black", "\x1b[0;1;37;40mX", 1, 2, 0x0F, "X"},
    {"bold before colour", "\x1b[1;31mX", 1, 2, 0x0C, "X"},
    {"bold after colour", "\x1b[31;1mX", 1, 2, 0x0C, "X"},
    {"blink", "\x1b[5;32;44m", 1, 1, 0x92, ""},
    {"bold stays on", "\x1b[1m\x1b[34m", 1, 1, 0x09, ""},
    {"reset clears bold", "\x1b[1m\x1b[0;34m", 1, 1, 0x01, ""},
    {"empty m resets", "\x1b[1;33m\x1b[m", 1, 1, 0x07, ""},
    {"background only", "\x1b[44m", 1, 1, 0x17, ""},
    {"background never bright", "\x1b[1;47m", 1, 1, 0x7F, ""},
    {"goto", "\x1b[5;10H", 5, 10, 0x07, ""},
    {"goto f", "\x1b[7f", 7, 1, 0x07, ""},
    {"goto home", "xx\x1b[H", 1, 1, 0x07, "xx"},
    {"goto zero", "\x1b[0;0H", 1, 1, 0x07, ""},
    {"goto two digits only", "\x1b[123;5H", 12, 5, 0x07, ""},
    {"goto clamped", "\x1b[99;99H", 25, 80, 0x07, ""},
    {"up", "\x1b[10;10H\x1b[3A", 7, 10, 0x07, ""},
    {"up default", "\x1b[10;10H\x1b[A", 9, 10, 0x07, ""},
    {"up stops at 1", "\x1b[10;10H\x1b[20A", 1, 10, 0x07, ""},
    {"down", "\x1b[2B", 3, 1, 0x07, ""},
    {"right", "\x1b[5C", 1, 6, 0x07, ""},
    {"left stops at 1", "ab\x1b[9D", 1, 1, 0x07, "ab"},
    {"clear to end of line", "ABC\x1b[2D\x1b[K", 1, 2, 0x07, "A"},
    {"clear screen", "XY\x1b[2J", 1, 1, 0x07, ""},
    {"save and restore", "\x1b[3;4H\x1b[s\x1b[10;10H\x1b[u", 3, 4, 0x07, ""},
    {"overlong sequence dropped", "\x1b" + std::string(LocalAnsi::kMaxSequence, 'x') + "ok", 1, 3,
     0x07, "ok"},
    {"line ends", "a\r\nb", 2, 2, 0x07, "a"},
};

void Check(const Case& c, const CellScreen& s, const std::string& how) {
  EXPECT_EQ(s.CursorRow(), c.row) << c.name << how;
  EXPECT_EQ(s.CursorCol(), c.col) << c.name << how;
  EXPECT_EQ(s.Attr(), c.attr) << c.name << how;
  EXPECT_EQ(s.RowText(1), c.row1) << c.name << how;
}

TEST(LocalAnsiTest, SequencesToCells) {
  for (const Case& c : kCases) {
    CellScreen whole;
    // The temporary dies at the end of this statement, and its destructor carries out the held
    // text before Check reads the screen.
    LocalAnsi(whole).Feed(c.bytes);
    Check(c, whole, "");
    // The same bytes split at every position, and byte by byte.
    for (size_t k = 1; k < c.bytes.size(); ++k) {
      // Declared before the interpreter so that it is destroyed after it; the interpreter's
      // destructor may still write to the screen.
      CellScreen split;
      LocalAnsi ansi(split);
      ansi.Feed(c.bytes.substr(0, k));
      ansi.Feed(c.bytes.substr(k));
      Check(c, split, " split at " + std::to_string(k));
      EXPECT_EQ(split.Cells(), whole.Cells()) << c.name << " split at " << k;
    }
    CellScreen bytewise;
    LocalAnsi ansi(bytewise);
    for (char b : c.bytes) ansi.Feed(std::string_view(&b, 1));
    EXPECT_EQ(bytewise.Cells(), whole.Cells()) << c.name << " byte by byte";
  }
}

// Plain text goes to the screen in runs; the result must be the teletype's, character by
// character, wherever the cursor starts and however long the text (scrolling included).
TEST(LocalAnsiTest, TextRunsMatchTheTeletype) {
  // A fixed seed makes every run produce the same texts, so a failing round number can be
  // reproduced.
  uint32_t seed = 12345;
  auto next = [&seed] {
    seed = seed * 1103515245u + 12345u;
    return seed >> 16;
  };
  // The controls end a run of shown bytes, while 0xDB must stay inside one although it is negative
  // where char is signed.
  const char alphabet[] = {'a', 'b', ' ', '\r', '\n', '\b', '\a', '\xdb'};
  for (int round = 0; round < 300; ++round) {
    CellScreen reference, ours;
    for (CellScreen* s : {&reference, &ours}) {
      s->PutText(1, 1, "top line", 0x1F);
      s->PutText(25, 1, "bottom line", 0x2E);
      s->SetAttr(static_cast<unsigned char>(round & 0x7F));
    }
    const int row = static_cast<int>(next() % 25) + 1, col = static_cast<int>(next() % 80) + 1;
    reference.SetCursor(row, col);
    ours.SetCursor(row, col);
    std::string text;
    // Every tenth round takes 2000 to 7999 bytes to force scrolling, the others 0 to 299. All stay
    // under the 16 KiB from which HiddenPart may skip text.
    const size_t length = round % 10 == 0 ? 2000 + next() % 6000 : next() % 300;
    for (size_t i = 0; i < length; ++i) {
      // Mostly letters, so long runs happen.
      text += next() % 8 == 0 ? alphabet[next() % sizeof alphabet] : static_cast<char>('c' + next() % 20);
    }
    reference.Write(text);
    LocalAnsi(ours).Feed(text);
    ASSERT_EQ(ours.Cells(), reference.Cells()) << "round " << round;
    ASSERT_EQ(ours.CursorRow(), reference.CursorRow()) << "round " << round;
    ASSERT_EQ(ours.CursorCol(), reference.CursorCol()) << "round " << round;
    // A bell changes no cell, so only its count shows a lost one.
    ASSERT_EQ(ours.Bells(), reference.Bells()) << "round " << round;
  }
}

TEST(LocalAnsiTest, TextTakesTheColourOfTheSequenceBeforeIt) {
  CellScreen s;
  LocalAnsi ansi(s);
  // Yellow is 6, bold makes it 14, and blue behind it gives 0x1E. The second sequence's 0 clears
  // bold before 5 sets blink, giving 0x87.
  ansi.Feed("\x1b[0;1;33;44mA\x1b[0;5;37;40mB\x1b[2;1H\x1b[KC");
  EXPECT_EQ(s.At(1, 1), (Cell{'A', 0x1E}));
  EXPECT_EQ(s.At(1, 2), (Cell{'B', 0x87}));
  EXPECT_EQ(s.At(2, 1), (Cell{'C', 0x87}));
  EXPECT_EQ(s.At(2, 2).attr, 0x87);  // the cleared rest of the line takes the colour
}

TEST(LocalAnsiTest, UnknownFinalsAreIgnoredAndTheInterpreterRecovers) {
  CellScreen s;
  LocalAnsi ansi(s);
  ansi.Execute("[?25l");  // no action of ours
  // Carry must return before it takes the last character of an empty sequence.
  ansi.Execute("");
  ansi.Feed("\x1b[1;32");  // open
  EXPECT_TRUE(ansi.in_sequence());
  // Without this, "ok" would be collected into the open sequence, as neither letter is a final.
  // The pending 1;32 is never applied, so the attribute stays 0x07.
  ansi.Reset();
  EXPECT_FALSE(ansi.in_sequence());
  ansi.Feed("ok");
  EXPECT_EQ(s.RowText(1), "ok");
  EXPECT_EQ(s.Attr(), 0x07);
}

}  // namespace
}  // namespace vdx
