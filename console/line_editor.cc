/*
 * Reads typed lines and single answers through the console's GetKey, echoing as it goes. The line
 * methods keep buffer_ in step with the screen, so that rubbing out a character removes it from
 * both. InputWrap also leaves the word that did not fit in wrap_carry_, and its next call starts
 * with that word.
 */
#include "console/line_editor.h"

#include <algorithm>

#include "console/console.h"
#include "platform/door_strings.h"

namespace vdx {
namespace {

// Whether a key that is not an editing key enters the line.
bool IsText(unsigned char c, bool high_allowed) {
  // Codes below 32 and 127 are refused whatever the flag says; it only admits 128 to 255.
  if (c >= 32 && c <= 126) return true;
  return c >= 128 && high_allowed;
}

}  // namespace

void LineEditor::Reset() {
  buffer_.clear();
  wrap_carry_.clear();
  control_chars_allowed_ = false;
}

void LineEditor::Backspace() {
  // Stopping at an empty buffer protects whatever stands on the screen before the input.
  if (buffer_.empty()) return;
  buffer_.pop_back();
  console_.EraseChar(' ');
}

std::string LineEditor::InputLine(std::string_view mask, int kind, int maximum) {
  maximum = std::clamp(maximum, 0, 255);
  buffer_.clear();
  while (true) {
    unsigned char c = console_.GetKey();
    if (console_.extended_key()) continue;
    if (c == 13) break;
    if (c == 8 || c == 16 || c == 127) {
      Backspace();
      continue;
    }
    if (kind == kInputDigits && !(c >= '0' && c <= '9')) continue;
    if (!IsText(c, control_chars_allowed_)) continue;
    if (kind == kInputUpper) c = UpCase(c);
    // A full line rings the bell and drops the key, but goes on until Enter; rubbing out makes
    // room again.
    if (static_cast<int>(buffer_.size()) >= maximum) {
      console_.Print(console_.colour(), "\a");
      continue;
    }
    buffer_ += static_cast<char>(c);
    const char echo = mask.empty() ? static_cast<char>(c) : mask[0];
    console_.Print(console_.colour(), std::string_view(&echo, 1));
  }
  console_.NewLine();
  console_.RedrawStatus();
  return buffer_;
}

std::string LineEditor::InputWrap(int maximum, int tab_width, int foreground) {
  if (maximum <= 0) maximum = 77;
  // One character may be added beyond the maximum below, so 254 keeps the line within 255.
  maximum = std::min(maximum, 254);
  if (tab_width > 32) tab_width = 8;
  if (foreground > 15 || foreground < 0) foreground = 7;
  const PcColour colour = OnBlack(foreground);
  // The carried word becomes part of this line: it counts towards the maximum and can be rubbed
  // out.
  buffer_ = wrap_carry_;
  console_.Print(colour, buffer_);
  while (true) {
    const unsigned char c = console_.GetKey();
    if (console_.extended_key()) continue;
    if (c == 8 || c == 15 || c == 16 || c == 127) {
      Backspace();
      continue;
    }
    if (c == 13) {
      console_.NewLine();
      wrap_carry_.clear();
      break;
    }
    if (c == 9) {
      for (int i = 0; i < tab_width && static_cast<int>(buffer_.size()) < maximum; ++i) {
        console_.Print(colour, " ");
        buffer_ += ' ';
      }
      continue;
    }
    if (!IsText(c, control_chars_allowed_)) continue;
    const char ch = static_cast<char>(c);
    if (static_cast<int>(buffer_.size()) < maximum) {
      console_.Print(colour, std::string_view(&ch, 1));
      buffer_ += ch;
      continue;
    }
    // The line is full: the word being typed moves to the next line.
    buffer_ += ch;
    int blank = 0;  // 1-based position of the last blank at or before the maximum
    for (int pos = maximum; pos >= 2; --pos) {
      if (buffer_[static_cast<size_t>(pos - 1)] == ' ') {
        blank = pos;
        break;
      }
    }
    // With no blank to break at, the extra character stays, so the returned line is one longer
    // than the maximum. A blank in position 1 does not count.
    if (blank == 0) {
      console_.Print(colour, std::string_view(&ch, 1));
      wrap_carry_.clear();
      console_.NewLine();
      break;
    }
    // With a maximum of 10, "hello worl" and a typed "d" give blank 6: "world" is carried and
    // "hello " returned. The "d" was never shown, so the 5 erasures below take "worl" and the
    // blank.
    wrap_carry_ = buffer_.substr(static_cast<size_t>(blank), 35);
    buffer_.resize(static_cast<size_t>(blank));
    for (int i = 0; i < maximum - blank + 1; ++i) console_.EraseChar(' ');
    console_.NewLine();
    break;
  }
  console_.RedrawStatus();
  return buffer_;
}

unsigned char LineEditor::AskYesNo(std::string_view prompt, int colour) {
  console_.Print(OnBlack(colour), prompt);
  unsigned char answer;
  do {
    answer = UpCase(console_.GetKey());
  } while (answer != 'Y' && answer != 'N');
  const char a = static_cast<char>(answer);
  console_.Print(OnBlack(colour), std::string_view(&a, 1));
  // Rubs out exactly what was shown: the prompt's visible characters and the answer.
  for (int i = 0; i < VisibleLength(prompt) + 1; ++i) console_.EraseChar(' ');
  return answer;
}

void LineEditor::PromptKey(std::string_view prompt, int colour) {
  console_.Print(OnBlack(colour), prompt);
  // Sysop and status keys are served inside GetKey, so they do not end this wait.
  console_.GetKey();
  for (int i = 0; i < VisibleLength(prompt); ++i) console_.EraseChar(' ');
}

}  // namespace vdx
