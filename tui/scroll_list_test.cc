/*
 * Scripts keys and clicks against the scrolling list and checks the returned line, the rows on
 * screen and what the hook receives. Most runs use thirty numbered texts in the default frame,
 * whose rows 3 to 23 show 21 lines, so the top line can be at most 10. The list returns only on
 * Esc or a right click unless it is empty, so the scripts end with one of these.
 */
#include "tui/scroll_list.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/cp437.h"
#include "tui/draw.h"
#include "tui/headless_screen.h"
#include "tui/keys.h"

namespace vdx::tui {
namespace {

// Thirty texts; text n begins "n " and its first capital letter is given by the table.
std::vector<std::string> Texts() {
  const char* capitals = "ABCDEFGHIJKLMNOPABCDEFGHIJKLMN";  // A at 1 and 17, P only at 16
  std::vector<std::string> texts;
  for (int i = 0; i < 30; ++i) texts.push_back(std::to_string(i + 1) + " " + capitals[i] + "ext");
  return texts;
}

class ScrollListTest : public ::testing::Test {
 protected:
  ScrollListTest() : tk_(screen_) {
    // Each mark is a single character, so the list has to pad the "before" mark to its three
    // columns.
    tk_.markers() = {Cp437FromUtf8("»"), Cp437FromUtf8("«")};
  }
  // Every queued key was read, so every queued check ran.
  void TearDown() override { EXPECT_EQ(screen_.Pending(), 0u) << "the script was not used up"; }
  HeadlessScreen screen_;
  Toolkit tk_;
  std::vector<std::string> texts_ = Texts();
};

TEST_F(ScrollListTest, DrawsLinesWithMarkersAndArrows) {
  texts_[1] = std::string(80, 'L');
  screen_.PushCheck([](const CellScreen& s) {
    // The row adds up to the 78 columns inside the frame: 3 for the mark, 6 for the text, 68
    // blanks to fill the text to 74, and 1 for the closing mark.
    const std::string hi = Cp437FromUtf8("»") + "  " + "1 Aext" + std::string(68, ' ') +
                           Cp437FromUtf8("«");
    EXPECT_EQ(TextAt(s, 2, 3, 78), hi);
    EXPECT_EQ(s.At(3, 2).attr, Attr(0, 7));
    EXPECT_EQ(s.At(3, 79).attr, Attr(0, 7));
    EXPECT_EQ(TextAt(s, 2, 4, 78), "   " + std::string(74, 'L') + " ");  // cut to 74
    EXPECT_EQ(s.At(4, 2).attr, Attr(7, 0));
    EXPECT_EQ(TextAt(s, 5, 23, 7), "21 Eext");
    EXPECT_EQ(s.At(2, 1), (Cell{0xD5, Attr(1, 0)}));  // style 4 frame in blue
    EXPECT_EQ(s.At(3, 80).ch, 0xB3);                   // nothing above: the border
    EXPECT_EQ(s.At(23, 80).ch, 25);                    // more below: down arrow
  });
  screen_.PushKey(kEndKey);
  screen_.PushCheck([](const CellScreen& s) {
    EXPECT_EQ(s.At(3, 80).ch, 24);
    EXPECT_EQ(s.At(23, 80).ch, 0xB3);
  });
  screen_.PushKey(kEscKey);
  EXPECT_EQ(ScrollList(tk_, ScrollListLayout{}, texts_, nullptr), 30);
}

struct NavCase {
  const char* name;
  std::vector<PcKey> keys;  // then Esc
  int highlighted;
  int top;  // the line on row 3
};

TEST_F(ScrollListTest, KeysMoveTheHighlightAndScroll) {
  std::vector<PcKey> downs(21, kDownKey);
  const std::vector<NavCase> cases = {
      {"Up on the first line stays", {kUpKey}, 1, 1},
      {"Down past the page scrolls by one", downs, 22, 2},
      {"End shows the last line at the bottom", {kEndKey}, 30, 10},
      {"Down on the last line stays", {kEndKey, kDownKey}, 30, 10},
      {"PgDn moves a page", {kPgDnKey}, 22, 10},
      {"PgDn twice ends on the last", {kPgDnKey, kPgDnKey}, 30, 10},
      {"PgUp from the end", {kEndKey, kPgUpKey}, 9, 1},
      {"PgUp at the top goes to the first", {kDownKey, kPgUpKey}, 1, 1},
      {"Home goes back to the top", {kEndKey, kHomeKey}, 1, 1},
      {"a letter finds the next line with that capital", {CharKey('c')}, 3, 1},
      {"a letter searches after the highlight and wraps", {CharKey('A'), CharKey('A')}, 1, 1},
      {"a letter only one line has", {CharKey('P')}, 16, 1},
      {"a letter no line has does nothing", {kDownKey, CharKey('Z')}, 2, 1},
      {"other keys do nothing", {kF2Key, CharKey('1'), kEnterKey}, 1, 1},
  };
  for (const NavCase& c : cases) {
    SCOPED_TRACE(c.name);
    HeadlessScreen screen;
    Toolkit tk(screen);
    for (PcKey k : c.keys) screen.PushKey(k);
    screen.PushKey(kEscKey);
    EXPECT_EQ(ScrollList(tk, ScrollListLayout{}, texts_, nullptr), c.highlighted);
    // The cells still show the last drawing before Esc. Row 3 holds the top line and its number
    // starts in column 5; atoi stops at the blank after it.
    EXPECT_EQ(std::atoi(TextAt(tk.cells(), 5, 3, 3).c_str()), c.top);
    EXPECT_EQ(screen.Pending(), 0u);
  }
}

TEST_F(ScrollListTest, HookSeesEveryKeyFirstAndMayChangeItAndTheLines) {
  std::vector<std::pair<int, PcKey>> seen;
  // Records the key before changing it, so seen holds what was typed. It edits the same vector the
  // list is reading, which works because the list looks its lines up afresh for each drawing.
  auto hook = [&](int line, PcKey& key) {
    seen.emplace_back(line, key);
    if (key == kEnterKey) {
      texts_[line - 1] = "edited";
      key = kDownKey;
    }
  };
  screen_.PushKey(kEnterKey);
  screen_.PushCheck([](const CellScreen& s) {
    EXPECT_EQ(TextAt(s, 5, 3, 6), "edited");
    EXPECT_EQ(s.At(4, 2).ch, static_cast<unsigned char>(Cp437FromUtf8("»")[0]));
  });
  screen_.PushKey(kEndKey);
  screen_.PushKey(kEnterKey);  // on the last line Down changes nothing
  screen_.PushKey(kEscKey);
  EXPECT_EQ(ScrollList(tk_, ScrollListLayout{}, texts_, hook), 30);
  EXPECT_EQ(texts_[29], "edited");
  ASSERT_EQ(seen.size(), 4u);
  EXPECT_EQ(seen[0], std::make_pair(1, kEnterKey));
  EXPECT_EQ(seen[1], std::make_pair(2, kEndKey));
  EXPECT_EQ(seen[2], std::make_pair(30, kEnterKey));
  EXPECT_EQ(seen[3], std::make_pair(30, kEscKey));
}

TEST_F(ScrollListTest, ClickHighlightsThenCountsAsEnter) {
  int enters_on = 0;
  auto hook = [&](int line, PcKey& key) {
    if (key == kEnterKey) enters_on = line;
  };
  screen_.PushClick(5, 30);     // line 3
  screen_.PushClick(5, 30);     // again: Enter
  screen_.PushClick(24, 30);    // on the frame: nothing
  screen_.PushClick(10, 10, 2); // right button: Esc
  EXPECT_EQ(ScrollList(tk_, ScrollListLayout{}, texts_, hook), 3);
  EXPECT_EQ(enters_on, 3);
}

TEST_F(ScrollListTest, ShortAndEmptyLists) {
  std::vector<std::string> three = {"One", "Two", "Three"};
  screen_.PushKey(kPgDnKey);
  screen_.PushKey(kEscKey);
  EXPECT_EQ(ScrollList(tk_, ScrollListLayout{}, three, nullptr), 3);
  EXPECT_EQ(tk_.cells().At(23, 80).ch, 0xB3);  // no arrows
  EXPECT_EQ(TextAt(tk_.cells(), 2, 6, 10), std::string(10, ' '));
  // No key is queued for this call: an empty list returns before it waits for input.
  EXPECT_EQ(ScrollList(tk_, ScrollListLayout{}, {}, nullptr), 0);
}

}  // namespace
}  // namespace vdx::tui
