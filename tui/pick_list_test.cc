/*
 * Checks how label strings are split and how the pick list moves, draws and ends. Each list test
 * queues its events first, calls PickList, and then looks at the end kind, the final pick or the
 * cells. The list tests share one three-label string, so label 3 is the last and wrapping shows at
 * both ends.
 */
#include "tui/pick_list.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/cp437.h"
#include "tui/draw.h"
#include "tui/headless_screen.h"
#include "tui/keys.h"

namespace vdx::tui {
namespace {

const char kPaths[] = "^ LogFile_Path/Name: Receipts_Path____: RA_Message_Base__:";

TEST(PickLabelsTest, SplitsOnSpacesAndShowsUnderscoresAsSpaces) {
  EXPECT_EQ(PickLabels(kPaths), (std::vector<std::string>{
                                    "LogFile Path/Name:", "Receipts Path    :", "RA Message Base  :"}));
  // Several spaces between labels, as where the card lists are joined.
  EXPECT_EQ(PickLabels("^ Diners_Club:  Card_#1____:").size(), 2u);
  // The byte outside ASCII passes through unchanged. The hex escape stops at the underscore, which
  // is no hex digit and so still becomes a space.
  EXPECT_EQ(PickLabels("^ Msg_Area_N\xA7_: Address_To__: "),
            (std::vector<std::string>{"Msg Area N\xA7 :", "Address To  :"}));
  EXPECT_TRUE(PickLabels("^   ").empty());
}

struct MoveCase {
  const char* name;
  int start;
  std::vector<PcKey> keys;  // then Enter
  int expected;
};

TEST(PickListTest, MovesAndWraps) {
  // The start values 0 and 9 need no movement keys: they are corrected to 1 before the first draw,
  // and Enter then returns that.
  const std::vector<MoveCase> cases = {
      {"Down", 1, {kDownKey}, 2},
      {"Down wraps to the first", 3, {kDownKey}, 1},
      {"Right, Tab, Space go on", 1, {kRightKey, kTabKey}, 3},
      {"Space wraps", 3, {kSpaceKey}, 1},
      {"Up wraps to the last", 1, {kUpKey}, 3},
      {"Left and Shift-Tab go back", 3, {kLeftKey, kShiftTabKey}, 1},
      {"start 0 means the first", 0, {}, 1},
      {"start past the end means the first", 9, {}, 1},
      {"other keys do nothing", 2, {CharKey('x'), kF2Key, kPgDnKey}, 2},
  };
  for (const MoveCase& c : cases) {
    SCOPED_TRACE(c.name);
    HeadlessScreen screen;
    Toolkit tk(screen);
    SetPickStyle(tk.fields());
    for (PcKey k : c.keys) screen.PushKey(k);
    screen.PushKey(kEnterKey);
    int pick = c.start;
    EXPECT_EQ(PickList(tk, 7, 7, "", kPaths, pick).kind, EndKind::kEnter);
    EXPECT_EQ(pick, c.expected);
  }
}

TEST(PickListTest, DrawsLabelsOnePerRowWithTheHighlight) {
  HeadlessScreen screen;
  Toolkit tk(screen);
  SetPickStyle(tk.fields());
  screen.PushKey(kDownKey);
  // Queued behind Down, so it runs after the redraw, with the highlight already on the second
  // label.
  screen.PushCheck([](const CellScreen& s) {
    EXPECT_EQ(TextAt(s, 7, 7, 18), "LogFile Path/Name:");
    EXPECT_EQ(TextAt(s, 7, 8, 18), "Receipts Path    :");
    EXPECT_EQ(TextAt(s, 7, 9, 18), "RA Message Base  :");
    EXPECT_EQ(s.At(7, 7).attr, Attr(7, 0));
    EXPECT_EQ(s.At(8, 7).attr, Attr(1, 7));
    // The label is 18 columns wide from column 7, so its last column is 7 + 18 - 1 = 24.
    EXPECT_EQ(s.At(8, 24).attr, Attr(1, 7));  // the whole padded label
    EXPECT_EQ(s.At(9, 7).attr, Attr(7, 0));
  });
  screen.PushKey(kEscKey);
  int pick = 1;
  EXPECT_EQ(PickList(tk, 7, 7, "", kPaths, pick).kind, EndKind::kEsc);
  // Esc does not put the starting pick back; the caller gets the label that was highlighted.
  EXPECT_EQ(pick, 2);
}

TEST(PickListTest, EscEndsOnlyWhenItIsAnEndingKey) {
  HeadlessScreen screen;
  Toolkit tk(screen);  // toolkit defaults: Enter and the mouse end
  // Ignored under these settings. Were it to end the list, pick would stay 1 and the keys behind
  // it would remain unread.
  screen.PushKey(kEscKey);
  screen.PushKey(kDownKey);
  screen.PushKey(kEnterKey);
  int pick = 1;
  EXPECT_EQ(PickList(tk, 7, 7, "", kPaths, pick).kind, EndKind::kEnter);
  EXPECT_EQ(pick, 2);
}

TEST(PickListTest, ClickOnALabelPicksItRightButtonIsEsc) {
  HeadlessScreen screen;
  Toolkit tk(screen);
  SetPickStyle(tk.fields());
  screen.PushClick(5, 3);   // off the labels: nothing
  // The labels start on row 7 and cover columns 7 to 24, so row 9, column 20 falls on the third.
  screen.PushClick(9, 20);  // third label
  int pick = 1;
  InputEnd end = PickList(tk, 7, 7, "", kPaths, pick);
  EXPECT_EQ(end.kind, EndKind::kMouse);
  EXPECT_EQ(pick, 3);
  EXPECT_EQ(screen.Pending(), 0u);

  // The last argument is the button mask; PickList tests bit 2 for the right button.
  screen.PushClick(8, 8, 2);
  EXPECT_EQ(PickList(tk, 7, 7, "", kPaths, pick).kind, EndKind::kEsc);
}

TEST(PickListTest, TitleStandsAboveTheLabels) {
  HeadlessScreen screen;
  Toolkit tk(screen);
  screen.PushKey(kEnterKey);
  int pick = 1;
  PickList(tk, 7, 7, "Fields", kPaths, pick);
  EXPECT_EQ(TextAt(tk.cells(), 7, 7, 6), "Fields");
  // The title has taken row 7, which moves the first label down to row 8.
  EXPECT_EQ(TextAt(tk.cells(), 7, 8, 7), "LogFile");
}

}  // namespace
}  // namespace vdx::tui
