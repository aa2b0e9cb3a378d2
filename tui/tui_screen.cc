/*
 * Two waits built on NextEvent(), which shows the cells before it blocks; mouse presses end
 * WaitAnyKey but are dropped by WaitKey.
 */
#include "tui/tui_screen.h"

namespace vdx::tui {

PcKey WaitKey(TuiScreen& screen) {
  for (;;) {
    InputEvent e = screen.NextEvent();
    if (e.kind == InputEvent::Kind::kKey) return e.key;
  }
}

void WaitAnyKey(TuiScreen& screen) {
  for (;;) {
    InputEvent e = screen.NextEvent();
    if (e.kind == InputEvent::Kind::kKey) return;
    if (e.kind == InputEvent::Kind::kMouse && e.pressed) return;
  }
}

}  // namespace vdx::tui
