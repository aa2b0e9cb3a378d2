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
// text starts where what came before can no longer show: a screen file of thousands of lines
// costs the interpreting of its last screenful or two. The screen must outlive the interpreter,
// which carries out what it still holds when it goes.
class LocalAnsi : private CellScreen::Deferred {
 public:
  explicit LocalAnsi(CellScreen& screen) : screen_(screen) {}
  ~LocalAnsi();
  LocalAnsi(const LocalAnsi&) = delete;
  LocalAnsi& operator=(const LocalAnsi&) = delete;

  // Interprets bytes: sequences are carried out, other bytes written to the screen.
  void Feed(std::string_view bytes);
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
  void CarryOut() override;
  // Carries out what is held now, if anything.
  void Settle();
  void Interpret(std::string_view bytes);
  // Where interpreting text may start (0: at its start) so that the screen ends as if all of
  // it had been interpreted; the colours in force there are set already.
  size_t HiddenPart(std::string_view text);
  // Execute without carrying out held text first.
  void Carry(std::string_view sequence);
  void SelectGraphics(const AnsiParams& params);
  // Writes shown characters at the cursor as the teletype would, wrapping and scrolling.
  void WriteRun(std::string_view run);

  CellScreen& screen_;
  std::string held_;  // text not yet carried out
  bool in_sequence_ = false;
  std::string sequence_;
  bool bold_ = false;
  bool blink_ = false;
  int saved_row_ = 1;
  int saved_col_ = 1;
  uint64_t interpreted_ = 0;
};

}  // namespace vdx
