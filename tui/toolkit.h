#pragma once
// The toolkit's state for one program: the screen and its input, the ten screen slots, the
// field settings and the scrolling list's markers. Handed to every widget.

#include <string>

#include "tui/field_settings.h"
#include "tui/screen_slots.h"
#include "tui/tui_screen.h"

namespace vdx::tui {

// The marks drawn before and after the highlighted line of a scrolling list.
struct ListMarkers {
  std::string before;  // CP437; empty draws nothing
  std::string after;
};

class Toolkit {
 public:
  // monochrome picks the message colours of a monochrome screen (white on black).
  explicit Toolkit(TuiScreen& screen, bool monochrome = false);
  Toolkit(const Toolkit&) = delete;
  Toolkit& operator=(const Toolkit&) = delete;

  TuiScreen& screen() { return screen_; }
  CellScreen& cells() { return screen_.Cells(); }
  ScreenSlots& slots() { return slots_; }
  FieldSettings& fields() { return fields_; }
  ListMarkers& markers() { return markers_; }
  bool monochrome() const { return monochrome_; }

 private:
  TuiScreen& screen_;
  ScreenSlots slots_;
  FieldSettings fields_;
  ListMarkers markers_;
  bool monochrome_;
};

}  // namespace vdx::tui
