#pragma once
// Ten numbered places for a copy of the whole screen (characters, colours and cursor), so
// that a dialogue can put back what it covered.

#include <array>
#include <optional>

#include "platform/cell_screen.h"

namespace vdx::tui {

class ScreenSlots {
 public:
  static constexpr int kSlots = 10;  // slots are numbered 1..kSlots

  explicit ScreenSlots(CellScreen& screen) : screen_(screen) {}

  // Copies the screen into slot 1..10, replacing what the slot held; false for a slot
  // number outside 1..10 (nothing is saved).
  bool SaveScreen(int slot);
  // Puts slot's copy back on the screen; the slot keeps it. False (screen unchanged) when
  // the slot is outside 1..10 or empty.
  bool RestoreScreen(int slot);
  // Empties the slot; slots outside 1..10 are ignored.
  void DisposeScreen(int slot);
  // Whether the slot holds a copy.
  bool Holds(int slot) const;

 private:
  struct Saved {
    CellScreen::Snapshot cells;
    int row = 1;
    int col = 1;
    bool cursor_visible = true;
    unsigned char attr = 0x07;
  };
  CellScreen& screen_;
  std::array<std::optional<Saved>, kSlots> saved_;
};

}  // namespace vdx::tui
