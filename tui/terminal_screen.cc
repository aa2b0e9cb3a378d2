#include "tui/terminal_screen.h"

#include <cstdlib>

#include "tui/size_check.h"

namespace vdx::tui {

TerminalScreen::TerminalScreen(Terminal& terminal, std::function<void()> on_interrupt)
    : terminal_(terminal), on_interrupt_(std::move(on_interrupt)) {
  terminal_.EnableMouse(true);
}

void TerminalScreen::Present() {
  if (!terminal_.LargeEnough()) return;
  terminal_.Draw(cells_);
}

InputEvent TerminalScreen::NextEvent() {
  if (!terminal_.LargeEnough()) WaitUntilLargeEnough();
  Present();
  for (;;) {
    const InputEvent e = Read();
    switch (e.kind) {
      case InputEvent::Kind::kKey:
        return e;
      case InputEvent::Kind::kMouse:
        if (e.pressed) return e;
        break;
      case InputEvent::Kind::kResize:
        if (!terminal_.LargeEnough()) WaitUntilLargeEnough();
        Present();
        break;
    }
  }
}

void TerminalScreen::WaitUntilLargeEnough() {
  // The message is drawn in the program's own cells, which are put back afterwards, so the
  // terminal redraws every cell the message changed.
  const CellScreen::Snapshot saved = cells_.Cells();
  const int row = cells_.CursorRow(), col = cells_.CursorCol();
  const bool visible = cells_.CursorVisible();
  DrawTooSmallMessage(cells_);
  terminal_.Draw(cells_);
  while (!terminal_.LargeEnough()) {
    if (Read().kind == InputEvent::Kind::kResize) terminal_.Draw(cells_);
  }
  cells_.Restore(saved);
  cells_.SetCursor(row, col);
  cells_.SetCursorVisible(visible);
}

InputEvent TerminalScreen::Read() {
  for (;;) {
    if (std::optional<InputEvent> e = terminal_.ReadEvent(-1)) return *e;
    if (on_interrupt_) on_interrupt_();
    if (terminal_.InputFd() < 0) std::exit(1);
    // Otherwise the wait was cut short (a signal): wait again.
  }
}

void TerminalScreen::Suspend() {
  terminal_.DiscardInput();
  terminal_.Suspend();
}

void TerminalScreen::Resume() {
  terminal_.Resume();
  Present();
}

}  // namespace vdx::tui
