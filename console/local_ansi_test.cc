#include "console/local_ansi.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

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
    LocalAnsi(whole).Feed(c.bytes);
    Check(c, whole, "");
    // The same bytes split at every position, and byte by byte.
    for (size_t k = 1; k < c.bytes.size(); ++k) {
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
  uint32_t seed = 12345;
  auto next = [&seed] {
    seed = seed * 1103515245u + 12345u;
    return seed >> 16;
  };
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
    ASSERT_EQ(ours.Bells(), reference.Bells()) << "round " << round;
  }
}

TEST(LocalAnsiTest, TextTakesTheColourOfTheSequenceBeforeIt) {
  CellScreen s;
  LocalAnsi ansi(s);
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
  ansi.Execute("");
  ansi.Feed("\x1b[1;32");  // open
  EXPECT_TRUE(ansi.in_sequence());
  ansi.Reset();
  EXPECT_FALSE(ansi.in_sequence());
  ansi.Feed("ok");
  EXPECT_EQ(s.RowText(1), "ok");
  EXPECT_EQ(s.Attr(), 0x07);
}

// Text is held and carried out when the screen is used; a long text is interpreted only from
// where what came before can no longer show. Whatever the text, the screen and the state that
// later text relies on (colours, bold, a saved cursor position, an open sequence, bells) must
// end as if every byte had been interpreted in turn: here against the same text carried out in
// pieces too short to skip anything. Texts of ANSI art (colours, blocks, gaps skipped with
// cursor moves) and of plain text, each fed as any text is and as a screen's text is while the
// status line is shown.
TEST(LocalAnsiTest, LongTextsEndAsIfInterpretedByteForByte) {
  uint32_t seed = 4242;
  auto next = [&seed](uint32_t n) {
    seed = seed * 1103515245u + 12345u;
    return (seed >> 8) % n;
  };
  // Odd pieces a screen may hold, each rare in most rounds.
  const std::string odd[] = {"\x1b[5;10H", "\x1b[3A", "\x1b[2J", "\x1b[s", "\x1b[u", "\x07",
                             "\n", "\b\b", "\x1b[1;3", "\x1b[K", "\x1b[1;\x1b[33m",
                             "\x1b" + std::string(50, 'q'), "sss", "\x1b[m", "\x1b[0;5;32m",
                             "\x1b[24;70H", "\x1b[3B", "\x1b[12\r\nC", "\x1b[99C"};
  const char* colours[] = {"\x1b[0;1;33;44m", "\x1b[0;36m", "\x1b[1;5;37;41m", "\x1b[32m"};
  enum Kind { kArt, kPlain };
  auto line = [&](std::string* text, Kind kind, bool coloured) {
    if (kind == kArt && coloured) *text += colours[next(std::size(colours))];
    const size_t length = next(10) == 0 ? 100 + next(100) : next(70);
    for (size_t k = 0; k < length; ++k) {
      if (kind == kArt && next(12) == 0) {
        *text += "\x1b[" + std::to_string(1 + next(9)) + "C";  // a gap in the art
      } else if (kind == kArt) {
        *text += static_cast<char>(next(4) == 0 ? 0xDB : 'a' + next(26));
      } else {
        *text += static_cast<char>(next(6) == 0 ? ' ' : 'a' + next(26));
      }
    }
    *text += kind == kArt && coloured && next(3) == 0 ? "\x1b[0m\r\n" : "\r\n";
  };
  // Where the end of a text turns: the cursor sent up, the screen cleared, colours left on.
  const char* turns[] = {"", "\x1b[H", "\x1b[2J", "\x1b[1;5;33;41m"};
  for (const bool above_status : {false, true}) {
    for (int round = 0; round < 120; ++round) {
      SCOPED_TRACE("round " + std::to_string(round) +
                   (above_status ? ", above the status line" : ""));
      const Kind kind = round % 3 == 2 ? kPlain : kArt;
      const uint32_t odd_every[] = {0, 2000, 200, 20};  // 0: none
      const uint32_t odd_in = odd_every[round % 4];
      std::string text;
      const size_t size = 20000 + next(150000);
      while (text.size() < size) {
        if (odd_in != 0 && next(odd_in) == 0) text += odd[next(std::size(odd))];
        line(&text, kind, true);
      }
      // Then a last stretch of lines, about as many as a skip needs, coloured or plain.
      text += turns[next(std::size(turns))];
      const bool coloured = next(2) == 0;
      for (uint32_t lines = 20 + next(120); lines > 0; --lines) line(&text, kind, coloured);
      const std::string after = "\x1b[33mY\x1b[uZ\x07";

      CellScreen reference, screen;
      for (CellScreen* s : {&reference, &screen}) s->PutText(24, 1, "status line", 0x70);
      LocalAnsi in_pieces(reference), whole(screen);
      auto feed = [above_status](LocalAnsi& ansi, std::string_view bytes) {
        if (above_status) {
          ansi.FeedAboveStatus(bytes);
        } else {
          ansi.Feed(bytes);
        }
      };
      for (size_t at = 0; at < text.size(); at += 1000) {
        feed(in_pieces, std::string_view(text).substr(at, 1000));
        (void)reference.Version();
      }
      feed(in_pieces, after);
      feed(whole, text);
      (void)screen.Version();
      feed(whole, after);
      ASSERT_EQ(screen.Cells(), reference.Cells());
      ASSERT_EQ(screen.CursorRow(), reference.CursorRow());
      ASSERT_EQ(screen.CursorCol(), reference.CursorCol());
      ASSERT_EQ(screen.Attr(), reference.Attr());
      ASSERT_EQ(screen.Bells(), reference.Bells());
      ASSERT_EQ(whole.bold(), in_pieces.bold());
      ASSERT_EQ(whole.blink(), in_pieces.blink());
      ASSERT_EQ(whole.in_sequence(), in_pieces.in_sequence());
      ASSERT_EQ(in_pieces.interpreted(), text.size() + after.size());
      if (above_status) {
        ASSERT_EQ(screen.RowText(24), "status line");
      }
      // Art and plain text without odd pieces are interpreted from near their end.
      if (odd_in == 0) {
        EXPECT_LT(whole.interpreted(), text.size() / 2);
      }
    }
  }
}

// A screen's text above the status line shows on rows 1-23 what keeping the cursor above the
// status line after every line of it did, and leaves rows 24 and 25 to the status line: lines
// wider than the screen, cursor moves and colours included.
TEST(LocalAnsiTest, TextAboveTheStatusLineKeepsToTheRowsAboveIt) {
  uint32_t seed = 99;
  auto next = [&seed](uint32_t n) {
    seed = seed * 1103515245u + 12345u;
    return (seed >> 8) % n;
  };
  const char* pieces[] = {"\x1b[0;1;33;44m", "\x1b[5C", "\x1b[2A", "\x1b[10;40H", "\xdb\xdb",
                          "word ", "\x1b[K", "\x1b[36m"};
  for (int round = 0; round < 40; ++round) {
    std::vector<std::string> lines;
    for (int n = 0; n < 60; ++n) {
      std::string text;
      const size_t width = next(5) == 0 ? 81 + next(70) : next(79);
      while (text.size() < width) {
        text += next(4) == 0 ? pieces[next(std::size(pieces))] : std::string(1, 'a' + next(26));
      }
      lines.push_back(text + "\r\n");
    }
    CellScreen kept, ours;
    for (CellScreen* s : {&kept, &ours}) s->PutText(25, 1, "status line", 0x70);
    LocalAnsi by_line(kept), above(ours);
    for (const std::string& text : lines) {
      by_line.Feed(text);
      kept.KeepCursorAbove(LocalAnsi::kRowsAboveStatus);
      above.FeedAboveStatus(text);
    }
    for (int row = 1; row <= LocalAnsi::kRowsAboveStatus; ++row) {
      ASSERT_EQ(ours.RowText(row), kept.RowText(row)) << "round " << round << " row " << row;
      for (int col = 1; col <= CellScreen::kColumns; ++col) {
        ASSERT_EQ(ours.At(row, col), kept.At(row, col)) << "round " << round;
      }
    }
    ASSERT_EQ(ours.CursorRow(), kept.CursorRow()) << "round " << round;
    ASSERT_EQ(ours.CursorCol(), kept.CursorCol()) << "round " << round;
    ASSERT_EQ(ours.RowText(24), "") << "round " << round;
    ASSERT_EQ(ours.RowText(25), "status line") << "round " << round;
  }
}

// Whoever uses the screen sees the text held for it carried out first: a copy, a direct
// write, the cursor.
TEST(LocalAnsiTest, HeldTextIsCarriedOutBeforeTheScreenIsUsed) {
  CellScreen s;
  LocalAnsi ansi(s);
  ansi.Feed("\x1b[1;31mred");
  const CellScreen copy = s;
  EXPECT_EQ(copy.RowText(1), "red");
  ansi.Feed("\r\n");
  s.Write("x");
  EXPECT_EQ(s.At(2, 1), (Cell{'x', 0x0C}));
  ansi.Feed("\x1b[5;7H");
  EXPECT_EQ(s.CursorRow(), 5);
  EXPECT_EQ(s.CursorCol(), 7);
}

}  // namespace
}  // namespace vdx
