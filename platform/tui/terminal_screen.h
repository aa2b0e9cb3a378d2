#pragma once
// The TuiScreen of the real program: the cells drawn on the sysop's terminal, keys and mouse
// read from it. While the terminal is smaller than 80 x 25 the cells are not drawn; a
// message asking for a larger window stands there instead until it has grown.

#include <memory>

#include "platform/terminal.h"
#include "platform/tui/tui_screen.h"

namespace vdx::tui {

class TerminalScreen : public TuiScreen {
 public:
  // terminal must outlive this object. Switches the mouse on.
  explicit TerminalScreen(Terminal& terminal);

  CellScreen& Cells() override { return cells_; }
  void Present() override;
  InputEvent NextEvent() override;
  void Beep() override { terminal_.Bell(); }
  bool LargeEnough() const override { return terminal_.LargeEnough(); }
  void Suspend() override;
  void Resume() override;

 private:
  // Shows the size message and waits until the terminal is large enough again.
  void WaitUntilLargeEnough();

  Terminal& terminal_;
  CellScreen cells_;
};

}  // namespace vdx::tui
