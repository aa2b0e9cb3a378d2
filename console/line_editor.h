#pragma once
// The line editor: a line typed by the caller or the sysop, edited with backspace and echoed
// on both screens (InputLine, InputWrap), and the one-key prompts (AskYesNo, PromptKey).
//
// What may enter a line: the printable characters 32-126 always, 128-255 only when control
// characters are allowed. The keys with a meaning of their own are never text: Enter (13)
// ends the line, 8, 16 and 127 (and in InputWrap 15) rub out the last character, Tab (9) in
// InputWrap inserts blanks. Every other byte below 32 (NUL, bell, line feed, Esc, chr(11) the
// colour-code mark ...) never enters a line, whatever the setting, so typed text cannot break
// a line of a file or a log, ring bells or change colours when it is printed again.

#include <string>
#include <string_view>

namespace vdx {

class Console;

// InputLine kinds.
constexpr int kInputAny = 0;
constexpr int kInputUpper = 1;
constexpr int kInputDigits = 2;

class LineEditor {
 public:
  explicit LineEditor(Console& console) : console_(console) {}

  // An edited line without the Enter. Only the first character of mask counts: it is echoed
  // for every accepted character when not empty. kind: kInputAny, kInputUpper, kInputDigits.
  // A key beyond maximum (at most 255) rings the bell and is dropped.
  std::string InputLine(std::string_view mask, int kind, int maximum);
  // One line of running text, printed in foreground on black; a word that does not fit is
  // carried into the next call, which starts by printing it.
  std::string InputWrap(int maximum, int tab_width, int foreground);
  // 'Y' or 'N'; the prompt and the answer are erased again.
  unsigned char AskYesNo(std::string_view prompt, int colour);
  // Shows the prompt, waits for one key, erases the prompt.
  void PromptKey(std::string_view prompt, int colour);

  // The start of the next InputWrap line.
  const std::string& wrap_carry() const { return wrap_carry_; }
  // Sets it (at most 35 characters), so that the next InputWrap starts with the text already
  // typed, as when a line is edited.
  void SetWrapCarry(std::string_view text) { wrap_carry_ = std::string(text.substr(0, 35)); }
  // Lets control characters and 128-255 into lines (nothing in the door sets it).
  void AllowControlCharacters(bool allowed) { control_chars_allowed_ = allowed; }

  // The start values: empty buffers, control characters refused.
  void Reset();

 private:
  void Backspace();

  Console& console_;
  std::string buffer_;      // the line being edited
  std::string wrap_carry_;  // start of the next InputWrap line
  bool control_chars_allowed_ = false;
};

}  // namespace vdx
