#pragma once
// The screen the configuration program draws on: an 80 x 25 CellScreen and the events (keys
// and mouse presses) of the person in front of it. The toolkit draws into Cells() and asks
// NextEvent() for input; NextEvent() first shows the cells, so whatever was drawn is on
// screen while the program waits.

#include "platform/cell_screen.h"
#include "platform/pc_key.h"

namespace vdx::tui {

class TuiScreen {
 public:
  virtual ~TuiScreen() = default;

  // The cells being drawn.
  virtual CellScreen& Cells() = 0;
  // Shows the cells as they are now.
  virtual void Present() = 0;
  // Presents, then blocks until a key or a mouse button press (kKey or kMouse with pressed
  // set); releases and resizes are dealt with inside.
  virtual InputEvent NextEvent() = 0;
  // Sounds the bell.
  virtual void Beep() = 0;
  // Whether the display has room for all 80 x 25 cells.
  virtual bool LargeEnough() const = 0;
  // Hands the display back to the shell (for a command interpreter), and takes it again,
  // showing the cells anew.
  virtual void Suspend() = 0;
  virtual void Resume() = 0;
};

// Waits for the next key press, skipping mouse events.
PcKey WaitKey(TuiScreen& screen);
// Waits for any key or mouse button press ("Press any key").
void WaitAnyKey(TuiScreen& screen);

}  // namespace vdx::tui
