#pragma once
// The TuiScreen of the real program: the cells drawn on the sysop's terminal, keys and mouse
// read from it. While the terminal is smaller than 80 x 25 the cells are not drawn; a
// message asking for a larger window stands there instead until it has grown.

#include <functional>
#include <memory>

#include "platform/terminal.h"
#include "platform/tui/tui_screen.h"

namespace vdx::tui {

class TerminalScreen : public TuiScreen {
 public:
  // terminal must outlive this object. Switches the mouse on. When the terminal is gone
  // (closed or hung up) no input can come any more: on_gone runs, and the process ends with
  // exit code 1 if it returns (or is empty), as a hang-up ends a program.
  explicit TerminalScreen(Terminal& terminal, std::function<void()> on_gone = {});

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
  // The terminal's next event; does not return when the terminal is gone.
  InputEvent Read();

  Terminal& terminal_;
  std::function<void()> on_gone_;
  CellScreen cells_;
};

}  // namespace vdx::tui
