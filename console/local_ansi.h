#pragma once
// The local ANSI interpreter: turns the bytes the door prints into cells of the local screen.
// ESC opens a sequence; the bytes that follow are collected until one of "ABCDfHJKmus" closes
// it, and the sequence is then carried out (colours, clear screen or line, cursor moves, save
// and restore). Every other byte is written to the screen as the video BIOS would. The state
// survives text split at any byte. Unknown sequences are dropped; a sequence that grows past
// a sane length is dropped too and the interpreter returns to plain text.

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/cell_screen.h"

namespace vdx {

// The characters that end an escape sequence.
inline constexpr std::string_view kSequenceFinals = "ABCDfHJKmus";

namespace detail {
struct FinalTable {
  bool final[256] = {};
  constexpr FinalTable() {
    for (char c : kSequenceFinals) final[static_cast<unsigned char>(c)] = true;
  }
};
inline constexpr FinalTable kFinalTable;
}  // namespace detail

// Whether a byte ends an escape sequence (one of kSequenceFinals).
constexpr bool IsSequenceFinal(char c) {
  return detail::kFinalTable.final[static_cast<unsigned char>(c)];
}

class AnsiParams;

// The interpreter holds the text it is given and carries it out only when the screen is next
// used (read, drawn or written by anyone), or when it holds kMaxHeld bytes. Carrying out a long
// text interprets only what can still show: its last lines, from a point after which the end
// no longer depends on where the cursor stood or what the screen held before (tried on two
// scratch screens, and checked to leave nothing of the screen before in view); what came
// before leaves nothing behind that could show later (no bells, no saved cursor position).
// A screen file of thousands of lines costs the interpreting of its last screenfuls. The
// screen must outlive the interpreter, which carries out what it still holds when it goes.
class LocalAnsi : private CellScreen::Deferred {
 public:
  // While the sysop's status line is shown it holds the last two rows; text keeps above them.
  static constexpr int kRowsAboveStatus = CellScreen::kRows - 2;

  explicit LocalAnsi(CellScreen& screen) : screen_(screen) {}
  ~LocalAnsi();
  LocalAnsi(const LocalAnsi&) = delete;
  LocalAnsi& operator=(const LocalAnsi&) = delete;

  // Interprets bytes: sequences are carried out, other bytes written to the screen.
  void Feed(std::string_view bytes);
  // Feed for a screen's text while the status line holds rows 24 and 25: the text never
  // writes them (a clear screen clears rows 1-23, a line feed on row 25 scrolls rows 1-23),
  // and after every line feed a cursor below row 23 is brought back there, rows 1-23
  // scrolling up one line (CellScreen::KeepCursorAbove), as keeping the cursor above the
  // status line after every line of a screen does.
  void FeedAboveStatus(std::string_view bytes);
  // Carries out one sequence given without its ESC ("[0;1;37;40m").
  void Execute(std::string_view sequence);
  // The same as Execute of the colour sequence for these PC colours (ColourSequence in
  // console.h), without building and parsing it: bold is foreground > 7, blink as given.
  void ApplyColour(int background, int foreground, bool blink);
  // Forgets an open sequence and the bold and blink flags.
  void Reset();

  bool in_sequence();
  bool bold();
  bool blink();
  // Bytes interpreted since the start; text that scrolled off unseen is not among them.
  uint64_t interpreted() const { return interpreted_; }

  // Longest sequence collected before it is dropped.
  static constexpr size_t kMaxSequence = 40;
  // Most text held before it is carried out.
  static constexpr size_t kMaxHeld = size_t{1} << 20;

 private:
  void Hold(std::string_view bytes, bool above_status);
  void CarryOut() override;
  // Carries out what is held now, if anything.
  void Settle();
  void Interpret(std::string_view bytes);
  // Interprets only the part of a long text that can still show and leaves the screen and
  // the state as interpreting all of it would; false (nothing done) when it cannot tell.
  bool InterpretShowingPart(std::string_view text);
  // Execute without carrying out held text first.
  void Carry(std::string_view sequence);
  void SelectGraphics(const AnsiParams& params);
  // Writes shown characters at the cursor as the teletype would, wrapping and scrolling.
  void WriteRun(std::string_view run);
  // The teletype's line feed (above the status line: rows 1-23 scroll at the last row).
  void LineFeed();
  // After a line feed above the status line: the cursor back on rows 1-23.
  void KeepAbove();

  CellScreen& screen_;
  std::string held_;  // text not yet carried out
  // What the interpreter carries from one text to the next, besides the screen.
  struct State {
    bool above_status = false;  // the text (held or being carried out) keeps above the status line
    bool in_sequence = false;
    std::string sequence;
    bool bold = false;
    bool blink = false;
    int saved_row = 1;
    int saved_col = 1;
  };
  State state_;
  uint64_t interpreted_ = 0;
};

}  // namespace vdx
