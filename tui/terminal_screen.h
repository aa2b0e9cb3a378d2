#pragma once
// The TuiScreen of the real program: the cells drawn on the sysop's terminal, keys and mouse
// read from it. While the terminal is smaller than 80 x 25 the cells are not drawn; a
// message asking for a larger window stands there instead until it has grown.

#include <functional>
#include <memory>

#include "platform/terminal.h"
#include "tui/tui_screen.h"

namespace vdx::tui {

class TerminalScreen : public TuiScreen {
 public:
  // terminal must outlive this object. Switches the mouse on. on_interrupt runs when a wait
  // for input ends without input: the terminal is gone (closed or hung up), or the descriptor
  // given to Terminal::WakeOn became readable (a signal arrived). It ends the program, or
  // empties that descriptor and returns; when it returns and the terminal is gone, the
  // process ends with exit code 1, as a hang-up ends a program.
  explicit TerminalScreen(Terminal& terminal, std::function<void()> on_interrupt = {});

  CellScreen& Cells() override { return cells_; }
  void Present() override;
  InputEvent NextEvent() override;
  void Beep() override { terminal_.Bell(); }
  bool LargeEnough() const override { return terminal_.LargeEnough(); }
  // Keys typed before the display is handed back are dropped: they never reach the program
  // after it has taken the display again.
  void Suspend() override;
  void Resume() override;

 private:
  // Shows the size message and waits until the terminal is large enough again.
  void WaitUntilLargeEnough();
  // The terminal's next event; does not return when the terminal is gone.
  InputEvent Read();

  Terminal& terminal_;
  std::function<void()> on_interrupt_;
  CellScreen cells_;
};

}  // namespace vdx::tui
