/*
 * Runs the number editors against a scripted screen and checks the stored value, the message row,
 * the redrawn field and the beeps. Keys are queued before the editor is called, with checks placed
 * between them where the screen must be looked at in mid-edit. The fixture applies the pick and
 * field styles; tests that need the toolkit defaults or a fresh screen for each case build their
 * own. Parsing and formatting are tested at the end without a screen.
 */
#include "tui/number_fields.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "platform/cp437.h"
#include "tui/draw.h"
#include "tui/headless_screen.h"
#include "tui/keys.h"

namespace vdx::tui {
namespace {

class NumberFieldTest : public ::testing::Test {
 protected:
  NumberFieldTest() : tk_(screen_) {
    SetPickStyle(tk_.fields());
    SetFieldStyle(tk_.fields());
  }
  // Queues a check that the message row shows text in the message colour, then a key.
  void ExpectMessageThenKey(const std::string& text) {
    // Captures text by value, because the check runs later inside the editor, when this function
    // has long returned.
    screen_.PushCheck([text](const CellScreen& s) {
      // A text that starts at column c has c - 1 blanks before it.
      EXPECT_EQ(s.RowText(25), std::string(CentreColumn(text) - 1, ' ') + text);
      // Column 1 lies left of the centred text, so this shows that the colour covers the row and
      // not just the words.
      EXPECT_EQ(s.At(25, 1).attr, Attr(12, 0));
      EXPECT_EQ(s.At(25, CentreColumn(text)).attr, Attr(12, 0));
    });
    screen_.PushKey(CharKey('x'));
  }
  // Every queued key was read, so every queued check ran.
  void TearDown() override { EXPECT_EQ(screen_.Pending(), 0u) << "the script was not used up"; }
  // Declared before tk_, which is built on it; members are constructed in this order.
  HeadlessScreen screen_;
  Toolkit tk_;
};

struct WholeCase {
  const char* name;
  std::function<InputEnd(Toolkit&, int64_t&)> read;  // runs one editor on the value
  int64_t initial;
  std::string typed;  // then Enter
  int64_t expected;
};

// The editors take references of different widths, so each wrapper copies the value into a local
// of the right type and back again. That lets one table drive them all.
InputEnd Integer(Toolkit& tk, int64_t& v, int64_t min, int64_t max) {
  int16_t n = static_cast<int16_t>(v);
  InputEnd e = ReadInteger(tk, 23, 7, 3, n, min, max);
  v = n;
  return e;
}
InputEnd Word(Toolkit& tk, int64_t& v) {
  uint16_t n = static_cast<uint16_t>(v);
  InputEnd e = ReadWord(tk, 26, 7, 5, n, 0, 65535);
  v = n;
  return e;
}
InputEnd Long(Toolkit& tk, int64_t& v) {
  int32_t n = static_cast<int32_t>(v);
  InputEnd e = ReadLongInt(tk, 19, 12, 10, n, 0, 2147483647);
  v = n;
  return e;
}
auto MsgArea = [](Toolkit& tk, int64_t& v) { return Integer(tk, v, 0, 200); };

TEST_F(NumberFieldTest, AcceptsValidNumbers) {
  // The first typed character replaces the initial text: 5 followed by "200" gives 200. In "1a2"
  // the letter is filtered out and leaves 12, and the "\x19" case relies on that character to
  // leave the entry empty.
  const std::vector<WholeCase> cases = {
      {"in range", MsgArea, 5, "200", 200},
      {"zero accepted", MsgArea, 5, "0", 0},
      {"empty entry keeps the number", MsgArea, 7, "\x19", 7},
      {"letters cannot be typed", MsgArea, 5, "1a2", 12},
      {"word top of range", Word, 1, "65535", 65535},
      {"long top of range", Long, 1, "2147483647", 2147483647},
      {"signed below zero", [](Toolkit& tk, int64_t& v) { return Integer(tk, v, -5, 5); }, 1,
       "-5", -5},
  };
  for (const WholeCase& c : cases) {
    SCOPED_TRACE(c.name);
    // A new screen for each case keeps beeps and unread events from leaking into the next one.
    HeadlessScreen screen;
    Toolkit tk(screen);
    SetPickStyle(tk.fields());
    SetFieldStyle(tk.fields());
    screen.PushText(c.typed);
    screen.PushKey(kEnterKey);
    int64_t v = c.initial;
    EXPECT_TRUE(c.read(tk, v).accepted());
    EXPECT_EQ(v, c.expected);
    EXPECT_EQ(screen.Beeps(), 0);
    EXPECT_EQ(screen.Pending(), 0u);
  }
}

TEST_F(NumberFieldTest, OutOfRangeShowsTheRangeAndResumesTheSameField) {
  // Something must stand on the row beforehand, or a restored row could not be told from a cleared
  // one.
  tk_.cells().PutText(25, 1, "legend", Attr(14, 0));
  screen_.PushText("201");
  screen_.PushKey(kEnterKey);
  ExpectMessageThenKey("Error value must be in the range 0 to 200 - press any key to resume");
  screen_.PushCheck([](const CellScreen& s) {
    EXPECT_EQ(s.RowText(25), "legend");  // the row is put back
    EXPECT_EQ(TextAt(s, 23, 7, 3), "201");  // the text typed is still there
  });
  // Editing goes on with 201, so removing the last character leaves 20, which is in range.
  screen_.PushKey(kBackspaceKey);
  screen_.PushKey(kEnterKey);
  int16_t n = 5;
  EXPECT_EQ(ReadInteger(tk_, 23, 7, 3, n, 0, 200).kind, EndKind::kEnter);
  EXPECT_EQ(n, 20);
  EXPECT_EQ(screen_.Beeps(), 1);
}

TEST_F(NumberFieldTest, NotANumberShowsInvalidNumber) {
  // A lone minus passes the character filter but has no digits, so it reaches the check and fails
  // there.
  screen_.PushText("-");
  screen_.PushKey(kEnterKey);
  ExpectMessageThenKey("Invalid number - press any key to resume");
  screen_.PushKey(kEscKey);
  int16_t n = 9;
  EXPECT_EQ(ReadInteger(tk_, 23, 7, 3, n, 0, 200).kind, EndKind::kEsc);
  EXPECT_EQ(n, 9);
}

TEST_F(NumberFieldTest, WithoutThePickStyleAnEmptyEntryIsNotANumber) {
  // This toolkit has no pick style applied, so an empty entry goes to the parser instead of
  // keeping the 3.
  HeadlessScreen screen;
  Toolkit tk(screen);
  screen.PushText("\x19");
  screen.PushKey(kEnterKey);
  screen.PushCheck([](const CellScreen& s) { EXPECT_TRUE(s.Contains("Invalid number")); });
  screen.PushKey(CharKey(' '));
  // The field resumes empty after the message, so the 4 stands alone.
  screen.PushText("4");
  screen.PushKey(kEnterKey);
  uint16_t n = 3;
  ReadWord(tk, 1, 1, 5, n, 0, 10);
  EXPECT_EQ(n, 4);
  EXPECT_EQ(screen.Pending(), 0u);
}

TEST_F(NumberFieldTest, ZeroIsEditedAsAnEmptyFieldAndShownRightAligned) {
  screen_.PushCheck([](const CellScreen& s) {
    // The check runs when the editor asks for its first key, so it sees the filler of an empty
    // field and no "0".
    EXPECT_EQ(TextAt(s, 26, 7, 5), Cp437FromUtf8("░░░░░"));
  });
  screen_.PushText("42");
  screen_.PushKey(kEnterKey);
  uint16_t n = 0;
  ReadWord(tk_, 26, 7, 5, n, 0, 65535);
  EXPECT_EQ(n, 42);
  EXPECT_EQ(TextAt(tk_.cells(), 26, 7, 5), "   42");
}

TEST_F(NumberFieldTest, WordBeyondItsRangeGetsTheRangeMessage) {
  // Fits 64 bits but not 16, so it parses and then fails the range test instead of being cut down
  // to a smaller number.
  screen_.PushText("99999");
  screen_.PushKey(kEnterKey);
  ExpectMessageThenKey("Error value must be in the range 0 to 65535 - press any key to resume");
  screen_.PushKey(kEscKey);
  uint16_t n = 1;
  ReadWord(tk_, 26, 7, 5, n, 0, 65535);
  EXPECT_EQ(n, 1);
}

TEST_F(NumberFieldTest, RealRangeIsWrittenWithTwoDecimals) {
  // One hundredth above the limit, the smallest excess that two-decimal rounding keeps.
  screen_.PushText("100.01");
  screen_.PushKey(kEnterKey);
  ExpectMessageThenKey(
      "Error value must be in the range 0.00 to 100.00 - press any key to resume");
  screen_.PushKey(kEscKey);
  double r = 5;
  ReadReal(tk_, 19, 8, 6, r, 0, 100);
  EXPECT_EQ(r, 5);
}

TEST_F(NumberFieldTest, RealEditsWithTwoDecimals) {
  screen_.PushCheck([](const CellScreen& s) {
    // While being edited the value stands at the left with filler behind it; right alignment comes
    // only with the final redraw.
    EXPECT_EQ(TextAt(s, 19, 7, 10), Cp437FromUtf8("60.00░░░░░"));
  });
  screen_.PushText("12.5");
  screen_.PushKey(kEnterKey);
  double r = 60;
  ReadReal(tk_, 19, 7, 10, r, 0, 9999999.99);
  EXPECT_DOUBLE_EQ(r, 12.5);
  EXPECT_EQ(TextAt(tk_.cells(), 19, 7, 10), "     12.50");
}

TEST(NumberTextTest, ParsesAndFormats) {
  EXPECT_EQ(ParseWhole(" 42 "), 42);
  EXPECT_EQ(ParseWhole("-7"), -7);
  // "4-2" shows that a minus counts only in front, and the last text is all digits but too large
  // for 64 bits.
  for (const char* bad : {"", "-", "4-2", "1.0", "99999999999999999999"})
    EXPECT_EQ(ParseWhole(bad), std::nullopt) << bad;
  EXPECT_EQ(ParseDecimal("12.5"), 12.5);
  EXPECT_EQ(ParseDecimal(".5"), 0.5);
  // strtod would read "1e5" as a number, so its refusal shows that the character scan comes first.
  for (const char* bad : {"", ".", "1.2.3", "-", "1e5"})
    EXPECT_EQ(ParseDecimal(bad), std::nullopt) << bad;
  EXPECT_EQ(FormatReal2(60), "60.00");
  EXPECT_EQ(FormatReal2(9999999.99), "9999999.99");
  EXPECT_EQ(FormatReal2(-0.001), "0.00");
}

}  // namespace
}  // namespace vdx::tui
