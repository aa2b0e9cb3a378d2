#pragma once
// The sysop's terminal, driven through ncurses: shows a CellScreen (CP437 drawn as UTF-8
// characters, PC colours mapped to the terminal's, blink as the terminal allows) and reads
// keys from the terminal's own description (terminfo) as PC keys, with the mouse. A lone Esc
// is told from the start of a key sequence within a short delay; Esc + letter is Alt+letter.
// Used by the door's local console and by the configuration program.

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/cell_screen.h"
#include "platform/pc_key.h"
#include "platform/status.h"

namespace vdx {

class Terminal {
 public:
  // Takes over the terminal on standard input and output. Fails with error 152 (device not
  // ready) and a message saying why when they are not a terminal or ncurses cannot start
  // (the system's error number when the descriptors cannot be copied).
  static StatusOr<std::unique_ptr<Terminal>> Open();
  // The same on the given descriptors (a tty), as terminal type term_type (nullptr: $TERM).
  // The descriptors stay open and the caller's; for tests on a pty and for other terminals.
  static StatusOr<std::unique_ptr<Terminal>> OpenOn(int in_fd, int out_fd,
                                                    const char* term_type);
  virtual ~Terminal() = default;  // gives the terminal back

  // Whether the terminal has at least 80 columns and 25 rows.
  virtual bool LargeEnough() const = 0;
  // Draws the cells that changed since the last Draw, and the cursor.
  virtual void Draw(const CellScreen& screen) = 0;
  // The next key or mouse event within timeout_ms (0 polls, -1 waits for ever).
  virtual std::optional<InputEvent> ReadEvent(int timeout_ms) = 0;
  virtual void Bell() = 0;
  virtual void EnableMouse(bool on) = 0;
  // The descriptor that becomes readable when input arrives; -1 once the terminal is gone
  // (closed or hung up).
  virtual int InputFd() const = 0;
  // The descriptor drawn on; it stays open after the terminal is given back. -1 for none.
  virtual int OutputFd() const { return -1; }
  // Milliseconds until input held back (an Esc not yet told from a key sequence) becomes an
  // event without more input; -1 when nothing is held.
  virtual int HeldInputDueMs() const { return -1; }
  // Gives the terminal back to the shell, and takes it again (redrawing everything).
  virtual void Suspend() = 0;
  virtual void Resume() = 0;
  // From now on a ReadEvent wait also ends (with no event) when fd becomes readable, as the
  // wake-up pipe of the signal handlers does; fd is never read here. -1: no such descriptor.
  virtual void WakeOn(int /*fd*/) {}
  // Drops every key typed so far and not yet read: those already taken from the terminal
  // and those still waiting in its input queue.
  virtual void DiscardInput() {}
};

// Written on a terminal given back to the shell: white on black (PC 15/0), the screen cleared
// in those colours, the cursor at the top left. And the terminal's own colours again.
inline constexpr std::string_view kClearWhiteOnBlack = "\x1b[0;1;37;40m\x1b[H\x1b[2J";
inline constexpr std::string_view kDefaultColours = "\x1b[0m";

}  // namespace vdx
