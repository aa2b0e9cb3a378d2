#pragma once
// The editing loop shared by every field editor: a line of at most w characters edited in
// place, with the toolkit's ending keys, and a check run when an edit is accepted that may
// refuse it with a message (shown on the message row until a key is pressed, after which
// editing resumes).

#include <functional>
#include <optional>
#include <string>

#include "tui/input_end.h"
#include "tui/toolkit.h"

namespace vdx::tui {

struct FieldRules {
  // Whether a typed character may enter the field.
  std::function<bool(unsigned char)> accepts;
  // Upper-case (a-z) every character typed.
  bool upper = false;
  // Turns the line into the value it stands for (may be empty): the field shows the line so
  // shaped, and an accepted edit keeps it so. The line itself keeps what was typed, so a
  // later key may shape it differently (a "/" typed after a word keeps the word's case).
  std::function<void(std::string&)> shape;
  // Run on an accepted end with the edited text: a message refuses it.
  std::function<std::optional<std::string>(const std::string&)> check;
};

// Edits text (cut to w first) at column x, row y. On an accepted end text holds the edited
// line; after Esc it is as it was. The cursor is shown while editing and put back after.
InputEnd EditField(Toolkit& tk, int x, int y, int w, std::string& text, const FieldRules& rules);

// Shows message on the settings' message row in the message colour with a beep, waits for a
// key or click, and puts the row back as it was.
void ShowFieldMessage(Toolkit& tk, const std::string& message);

// Writes text in w columns at (x, y) in attr, padded with blanks (or cut); right-aligned when
// right_align.
void DrawFieldValue(CellScreen& s, int x, int y, int w, const std::string& text,
                    unsigned char attr, bool right_align = false);

}  // namespace vdx::tui
