/*
 * Copies the screen's cells, cursor and current attribute into one of ten optional entries and
 * writes them back on request, checking the slot number before it touches the array.
 */
#include "tui/screen_slots.h"

namespace vdx::tui {
namespace {
bool InRange(int slot) { return slot >= 1 && slot <= ScreenSlots::kSlots; }
}  // namespace

bool ScreenSlots::SaveScreen(int slot) {
  if (!InRange(slot)) return false;
  saved_[slot - 1] = Saved{screen_.Cells(), screen_.CursorRow(), screen_.CursorCol(),
                           screen_.CursorVisible(), screen_.Attr()};
  return true;
}

bool ScreenSlots::RestoreScreen(int slot) {
  // The range test has to come first: slot 0 would otherwise index element -1.
  if (!InRange(slot) || !saved_[slot - 1]) return false;
  const Saved& s = *saved_[slot - 1];
  screen_.Restore(s.cells);
  screen_.SetCursor(s.row, s.col);
  screen_.SetCursorVisible(s.cursor_visible);
  screen_.SetAttr(s.attr);
  return true;
}

void ScreenSlots::DisposeScreen(int slot) {
  if (InRange(slot)) saved_[slot - 1].reset();
}

bool ScreenSlots::Holds(int slot) const { return InRange(slot) && saved_[slot - 1].has_value(); }

}  // namespace vdx::tui
