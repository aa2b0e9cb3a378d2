/*
 * Checks that a slot brings back text, colours and cursor, keeps its copy for repeated use and
 * refuses numbers outside its range. The first two tests change the screen between saving and
 * restoring, so a restore that did nothing would show.
 */
#include "tui/screen_slots.h"

#include <gtest/gtest.h>

namespace vdx::tui {
namespace {

TEST(ScreenSlotsTest, RestorePutsBackCellsAndCursor) {
  CellScreen s;
  ScreenSlots slots(s);
  s.PutText(10, 5, "menu", 0x1F);
  s.SetCursor(3, 7);
  s.SetCursorVisible(false);
  ASSERT_TRUE(slots.SaveScreen(2));
  // Cells, cursor visibility and cursor position all change here, so each expectation below
  // depends on its own part of the restore.
  s.Clear(0x70);
  s.SetCursorVisible(true);
  s.SetCursor(1, 1);
  ASSERT_TRUE(slots.RestoreScreen(2));
  EXPECT_EQ(s.RowText(10), "    menu");
  EXPECT_EQ(s.At(10, 5).attr, 0x1F);
  EXPECT_EQ(s.CursorRow(), 3);
  EXPECT_EQ(s.CursorCol(), 7);
  EXPECT_FALSE(s.CursorVisible());
  // The slot keeps its copy until disposed.
  s.Clear();
  EXPECT_TRUE(slots.RestoreScreen(2));
  EXPECT_EQ(s.RowText(10), "    menu");
  slots.DisposeScreen(2);
  s.Clear();
  EXPECT_FALSE(slots.RestoreScreen(2));
  EXPECT_EQ(s.RowText(10), "");
}

TEST(ScreenSlotsTest, SlotsAreIndependent) {
  CellScreen s;
  ScreenSlots slots(s);
  s.PutText(1, 1, "one", 0x07);
  slots.SaveScreen(1);
  s.PutText(1, 1, "two", 0x07);
  slots.SaveScreen(10);
  slots.RestoreScreen(1);
  EXPECT_EQ(s.RowText(1), "one");
  slots.RestoreScreen(10);
  EXPECT_EQ(s.RowText(1), "two");
}

TEST(ScreenSlotsTest, NumbersOutsideOneToTenAreRefused) {
  CellScreen s;
  ScreenSlots slots(s);
  // 0 and 11 are the nearest numbers outside the range on either side.
  for (int slot : {0, 11, -1}) {
    EXPECT_FALSE(slots.SaveScreen(slot)) << slot;
    EXPECT_FALSE(slots.RestoreScreen(slot)) << slot;
    EXPECT_FALSE(slots.Holds(slot)) << slot;
    slots.DisposeScreen(slot);  // ignored, no crash
  }
}

}  // namespace
}  // namespace vdx::tui
