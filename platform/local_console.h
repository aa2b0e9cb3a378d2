#pragma once
// The sysop's local console: the 80 x 25 cell screen, which always exists, and the local
// keyboard. With a terminal (standard input and output are a terminal and not the caller's
// line) the screen is shown on it and its keys are read as PC keys; without one the console
// is headless and has no keys.

#include <memory>
#include <string>
#include <string_view>

#include "platform/cell_screen.h"
#include "platform/clock.h"
#include "platform/pc_key.h"
#include "platform/terminal.h"

namespace vdx {

class LocalConsole {
 public:
  virtual ~LocalConsole() = default;

  virtual CellScreen& Screen() = 0;
  // Brings the terminal up to date with the screen; nothing when headless. Called before
  // every wait, so output is drawn in batches rather than cell by cell.
  virtual void Refresh() = 0;

  // Whether a key is waiting; never blocks.
  virtual bool KeyPressed() = 0;
  // The next key; only after KeyPressed said true.
  virtual PcKey ReadKey() = 0;

  // A tone: rings the terminal's bell and waits its length.
  virtual void Tone(int hertz, int milliseconds) = 0;

  // The descriptor to poll for keys; -1 when there is none.
  virtual int PollFd() const = 0;
  // Milliseconds until input held back (an Esc not yet told from the start of a key
  // sequence) becomes a key without more input; -1 when nothing is held. Waits end then.
  virtual int HeldKeyDueMs() const { return -1; }

  // Gives the terminal back (for a child program) and takes it again, redrawing the screen.
  virtual void Suspend() = 0;
  virtual void Resume() = 0;

  // Whether there is no terminal: nobody watches the screen or types at the keyboard.
  virtual bool Headless() const { return false; }
  // Whether the terminal shows all 80 x 25 cells; a smaller one shows what fits (without a
  // terminal, and while it is given back, true: nothing is lost to anybody).
  virtual bool ShowsWholeScreen() const { return true; }
  // A line (CP437) the sysop must not miss: a headless console writes it to standard error
  // in UTF-8; one on a terminal has it on the screen already.
  virtual void Notice(std::string_view line) { (void)line; }
};

// A clock whose sleeps first bring the local console's terminal up to date, so that what was
// written before a pause (a start-up notice, a warning) is in view during it.
class DrawingClock : public Clock {
 public:
  DrawingClock(Clock& inner, LocalConsole& local) : inner_(inner), local_(local) {}
  DateTime Now() override { return inner_.Now(); }
  int64_t MonotonicMs() override { return inner_.MonotonicMs(); }
  void SleepMs(int ms) override {
    local_.Refresh();
    inner_.SleepMs(ms);
  }

 private:
  Clock& inner_;
  LocalConsole& local_;
};

// The rows of the screen in use, for a terminal that no longer shows the cell screen: rows 1
// to the last non-blank row or the cursor row, whichever is lower, each without its trailing
// blanks, as UTF-8 lines ending in CR LF. A blank cursor row ends the text without a line end,
// so what the terminal prints next starts where the cursor was.
std::string FinalScreenText(const CellScreen& screen);

// A console on the process's terminal when standard input and output are one (and
// use_terminal is set), otherwise headless.
std::unique_ptr<LocalConsole> OpenLocalConsole(bool use_terminal);
// As above, tones timed by the given clock (which must outlive the console).
std::unique_ptr<LocalConsole> OpenLocalConsole(bool use_terminal, Clock& clock);

// A console shown on the given terminal. When it is destroyed it gives the terminal back
// and prints FinalScreenText there, so the door's last screen stays in view, as a DOS door
// leaves it.
std::unique_ptr<LocalConsole> MakeTerminalConsole(std::unique_ptr<Terminal> terminal, Clock& clock);
// A console with no terminal: the screen is kept, there are no keys, tones are only waited.
std::unique_ptr<LocalConsole> MakeHeadlessConsole(Clock& clock);

}  // namespace vdx
