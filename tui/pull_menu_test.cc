/*
 * Drives the menu with scripted keys and clicks on a headless screen, then compares the picks it
 * returns and the cells it leaves behind. The input has to be queued before PullMenu is called,
 * because the call runs until a pick is chosen or the menu is left. A check queued between two
 * keys sees the screen as it stands at that point of the script. Parsing and geometry are tested
 * without a screen.
 */
#include "tui/pull_menu.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/cp437.h"
#include "tui/draw.h"
#include "tui/headless_screen.h"
#include "tui/keys.h"

namespace vdx::tui {
namespace {

// Backslashes are doubled in the source, so the first entry is one backslash followed by the title
// " File ", and the last is the two-backslash end mark. The blanks matter: titles keep them, which
// shifts the later headings along the bar, and padded picks set the width of a pull-down, 13
// characters for File and 16 for System.
const std::vector<std::string> kMenu = {
    "\\ File ",         "Info         ",    "DOS Shell    ",    "Exit         ",
    "\\ System ",       "Paths           ", "Message Details ", "Misc Options    ",
    "Language Editor ", "\\ Options ",      "Active Options  ", "Active C/Cards  ",
    "\\ Item Manager ", "Transaction Editor", "\\\\"};

// The given left columns replace the default of heading column - 3, which would put File's frame
// at 9 - 3 = 6 instead of 2.
MenuSettings ProgramSettings() {
  MenuSettings s;
  s.pull_left = {2, 19, 34, 50};
  return s;
}

TEST(PullMenuTest, ParsesHeadingsAndPicks) {
  std::vector<MenuHeading> menu = ParseMenu(kMenu);
  ASSERT_EQ(menu.size(), 4u);
  EXPECT_EQ(menu[0].title, " File ");
  EXPECT_EQ(menu[1].picks.size(), 4u);
  EXPECT_EQ(menu[3].picks[0], "Transaction Editor");
  // Strings after the end mark, picks before any heading and empty headings are dropped.
  EXPECT_EQ(ParseMenu({"stray", "\\A", "\\B", "b", "\\\\", "\\C", "c"}).size(), 1u);
  EXPECT_TRUE(ParseMenu({}).empty());
}

TEST(PullMenuTest, BarColumnsAndPullDownRectangles) {
  const std::vector<MenuHeading> menu = ParseMenu(kMenu);
  const MenuSettings settings = ProgramSettings();
  struct Case {
    int main, column, x1, x2, y2;
  };
  // Headings: 9 + 6 title characters + gap 7 = 22, then 22 + 8 + 7 = 37 and 37 + 9 + 7 = 53.
  // Boxes: File's 13-character picks give 17 columns, 2 to 18, and its three picks plus two frame
  // rows give rows 2 to 6.
  for (const Case& c : {Case{1, 9, 2, 18, 6}, Case{2, 22, 19, 38, 7}, Case{3, 37, 34, 53, 5},
                        Case{4, 53, 50, 71, 4}}) {
    EXPECT_EQ(HeadingColumn(menu, settings, c.main), c.column) << c.main;
    MenuRect r = PullDownRect(menu, settings, c.main);
    EXPECT_EQ(r.x1, c.x1) << c.main;
    EXPECT_EQ(r.x2, c.x2) << c.main;
    EXPECT_EQ(r.y1, 2) << c.main;
    EXPECT_EQ(r.y2, c.y2) << c.main;
  }
  // Without given columns a pull-down starts three columns left of its heading.
  EXPECT_EQ(PullDownRect(menu, MenuSettings{}, 2).x1, 19);
}

TEST(PullMenuTest, DrawsBarAndOpenPullDown) {
  HeadlessScreen screen;
  Toolkit tk(screen);
  screen.PushKey(kDownKey);
  // Runs before the second Down, so the pull-down is open with its first pick still highlighted.
  // At takes row then column, TextAt column then row.
  screen.PushCheck([](const CellScreen& s) {
    // The title's own blank after "Item Manager" is not expected here, since RowText leaves off
    // the blanks at the end of a row.
    EXPECT_EQ(s.RowText(1), std::string(8, ' ') + " File " + std::string(7, ' ') + " System " +
                                std::string(7, ' ') + " Options " + std::string(7, ' ') +
                                " Item Manager");
    EXPECT_EQ(s.At(1, 9).attr, Attr(1, 7));    // the highlighted heading
    EXPECT_EQ(s.At(1, 23).attr, Attr(15, 0));  // hot key S of System
    EXPECT_EQ(s.At(1, 24).attr, Attr(7, 0));
    EXPECT_EQ(s.At(2, 2), (Cell{0xD5, Attr(11, 0)}));  // style 4 frame
    EXPECT_EQ(s.At(6, 18), (Cell{0xBE, Attr(11, 0)}));
    // The highlight spans columns 3 to 17: the 13-character pick with one blank on each side.
    EXPECT_EQ(TextAt(s, 3, 3, 15), " Info          ");
    EXPECT_EQ(s.At(3, 3).attr, Attr(1, 7));
    EXPECT_EQ(s.At(3, 17).attr, Attr(1, 7));
    EXPECT_EQ(TextAt(s, 4, 4, 13), "DOS Shell    ");
    EXPECT_EQ(s.At(4, 4).attr, Attr(15, 0));  // hot key D
    EXPECT_EQ(s.At(4, 5).attr, Attr(7, 0));
    EXPECT_EQ(s.At(3, 19).attr, Attr(8, 0));  // shadow
    EXPECT_EQ(s.At(7, 5).attr, Attr(8, 0));
    EXPECT_FALSE(s.CursorVisible());
  });
  screen.PushKey(kDownKey);
  screen.PushKey(kEnterKey);
  int main = 0, sub = 0;
  ASSERT_TRUE(PullMenu(tk, kMenu, ProgramSettings(), main, sub));
  EXPECT_EQ(main, 1);
  EXPECT_EQ(sub, 2);
  // The menu stays on screen with the choice highlighted.
  EXPECT_EQ(tk.cells().At(4, 3).attr, Attr(1, 7));
}

// One scripted run: main and sub go in, and chosen, want_main and want_sub are the return value
// and the picks expected back.
struct NavCase {
  const char* name;
  int main, sub;  // as the menu is entered
  std::vector<PcKey> keys;
  bool chosen;
  int want_main, want_sub;
};

TEST(PullMenuTest, KeysMoveOpenAndChoose) {
  const PcKey altO = ExtKey(scan::kAltO);
  // PullMenu reports a position only through a choice, so many cases end with an Enter that shows
  // where the earlier keys led. Right from System's third pick and then Enter gives 3, 1, so the
  // new pull-down starts on its first pick. The single Enter of the out-of-range case shows that
  // sub = 9 still opens the pull-down, on pick 1.
  const std::vector<NavCase> cases = {
      {"Enter opens, Enter chooses", 0, 0, {kEnterKey, kEnterKey}, true, 1, 1},
      {"Down opens, Down moves", 0, 0, {kDownKey, kDownKey, kEnterKey}, true, 1, 2},
      {"Up wraps in the pull-down", 0, 0, {kRightKey, kDownKey, kUpKey, kEnterKey}, true, 2, 4},
      {"Left wraps on the bar", 0, 0, {kLeftKey, kDownKey, kEnterKey}, true, 4, 1},
      {"End and Home on the bar", 0, 0, {kEndKey, kHomeKey, kEnterKey, kEnterKey}, true, 1, 1},
      {"End and Home in the pull-down", 2, 1, {kEndKey, kEnterKey}, true, 2, 4},
      {"reopens on the previous pick", 2, 3, {kEnterKey}, true, 2, 3},
      {"Right keeps a pull-down open", 2, 3, {kRightKey, kEnterKey}, true, 3, 1},
      {"Esc on the bar ends", 3, 0, {kEscKey}, false, 0, 0},
      {"Esc closes, then ends", 1, 2, {kEscKey, kEscKey}, false, 0, 0},
      {"a heading's letter opens it", 0, 0, {CharKey('s'), kEnterKey}, true, 2, 1},
      {"a unique pick letter chooses", 0, 0, {CharKey('s'), CharKey('p')}, true, 2, 1},
      {"a shared letter moves through its picks", 2, 1,
       {CharKey('m'), CharKey('M'), kEnterKey}, true, 2, 3},
      {"a shared letter wraps", 3, 2, {CharKey('a'), kEnterKey}, true, 3, 1},
      {"a letter without a pick does nothing", 1, 1, {CharKey('z'), kEnterKey}, true, 1, 1},
      {"File Exit by letter", 1, 1, {CharKey('x'), CharKey('e')}, true, 1, 3},
      {"Alt+letter opens a heading", 1, 2, {altO, kDownKey, kEnterKey}, true, 3, 2},
      {"out-of-range picks start on the first", 9, 9, {kEnterKey}, true, 1, 1},
  };
  for (const NavCase& c : cases) {
    SCOPED_TRACE(c.name);
    HeadlessScreen screen;
    Toolkit tk(screen);
    for (PcKey k : c.keys) screen.PushKey(k);
    int main = c.main, sub = c.sub;
    EXPECT_EQ(PullMenu(tk, kMenu, ProgramSettings(), main, sub), c.chosen);
    EXPECT_EQ(main, c.want_main);
    EXPECT_EQ(sub, c.want_sub);
    // A menu that returned too early could still give the wanted picks, but it would leave keys in
    // the queue.
    EXPECT_EQ(screen.Pending(), 0u);
  }
}

TEST(PullMenuTest, TwoByteKeysDoNotOpenAHeadingWithoutHotKey) {
  HeadlessScreen screen;
  Toolkit tk(screen);
  // HotKeyOf gives 0 for "more", so a key without a letter must not be taken as a match for it.
  // Had F2 opened that pull-down, the first Enter would choose there and return 2, 1.
  screen.PushKey(kF2Key);   // no letter: must not open "more", which has no hot key
  screen.PushKey(kEnterKey);
  screen.PushKey(kEnterKey);
  int main = 0, sub = 0;
  ASSERT_TRUE(PullMenu(tk, {"\\File", "a", "\\more", "b"}, MenuSettings{}, main, sub));
  EXPECT_EQ(main, 1);
  EXPECT_EQ(sub, 1);
}

TEST(PullMenuTest, MouseOpensHeadingsAndChoosesPicks) {
  HeadlessScreen screen;
  Toolkit tk(screen);
  // Clicks are given as row, then column. Options covers columns 37 to 45 of the bar and its
  // pull-down rows 2 to 5, so row 4 is its second pick.
  screen.PushClick(1, 40);  // " Options "
  screen.PushClick(10, 40); // below the pull-down: nothing
  screen.PushClick(4, 40);  // "Active C/Cards"
  int main = 0, sub = 0;
  ASSERT_TRUE(PullMenu(tk, kMenu, ProgramSettings(), main, sub));
  EXPECT_EQ(main, 3);
  EXPECT_EQ(sub, 2);

  // main and sub still hold 3 and 2, so this run starts with a pull-down open and needs two right
  // clicks to end.
  screen.PushClick(5, 5, 2);  // right button: closes the pull-down
  screen.PushClick(5, 5, 2);  // and ends on the bar
  EXPECT_FALSE(PullMenu(tk, kMenu, ProgramSettings(), main, sub));
}

TEST(PullMenuTest, ChangingPullDownsPutsBackWhatTheOldOneCovered) {
  HeadlessScreen screen;
  Toolkit tk(screen);
  FillArea(tk.cells(), 1, 3, 80, 23, 0xB0, Attr(7, 0));
  const CellScreen before = tk.cells();
  screen.PushKey(kDownKey);
  screen.PushKey(kRightKey);
  screen.PushKey(kEnterKey);
  int main = 0, sub = 0;
  PullMenu(tk, kMenu, ProgramSettings(), main, sub);
  EXPECT_EQ(tk.cells().At(4, 5), before.At(4, 5));  // where File's pull-down was
  // Column 19 held File's shadow before it became System's left frame, so the new box must be
  // drawn after the old cells are put back.
  EXPECT_EQ(tk.cells().At(4, 19).ch, 0xB3);         // System's frame

  MenuSettings remove = ProgramSettings();
  remove.remove_after = true;
  tk.cells().Restore(before.Cells());
  screen.PushKey(kEnterKey);
  screen.PushKey(kEnterKey);
  PullMenu(tk, kMenu, remove, main, sub);
  // Comparing the whole snapshot covers the bar, the frame and the shadow at once.
  EXPECT_EQ(tk.cells().Cells(), before.Cells());
}

}  // namespace
}  // namespace vdx::tui
