/*
 * Builds the text editors as sets of FieldRules over one shared path, EditText, which runs
 * EditField on a copy, stores an accepted result and redraws the field. ReadYesNo edits a bool in
 * a single cell with a loop of its own, and reads the same toolkit settings for Esc, the mouse and
 * the colours.
 */
#include "tui/field_editors.h"

#include "platform/ascii.h"
#include "tui/draw.h"
#include "tui/field_edit.h"
#include "tui/keys.h"

namespace vdx::tui {
namespace {

bool Printable(unsigned char c) { return c >= 32 && c != 127 && c != 255; }

void UpperCase(std::string& line) { AsciiUpperInPlace(line); }

// A DOS path is upper-cased; one holding "/" (absolute or relative, as paths are written on
// this system) stays as typed.
void UpperCaseDosPath(std::string& line) {
  if (line.find('/') == std::string::npos) UpperCase(line);
}

InputEnd EditText(Toolkit& tk, int x, int y, int w, std::string& s, FieldRules rules) {
  std::string line = s;
  rules.accepts = Printable;
  InputEnd end = EditField(tk, x, y, w, line, rules);
  if (end.accepted()) s = line;
  // Replaces the fill characters left from editing with blanks, and after Esc brings the old value
  // back on screen; s itself may then be longer than the w characters shown.
  DrawFieldValue(tk.cells(), x, y, w, s, tk.fields().field_attr);
  return end;
}

}  // namespace

InputEnd ReadString(Toolkit& tk, int x, int y, int w, std::string& s) {
  return EditText(tk, x, y, w, s, FieldRules{});
}

InputEnd ReadUpperString(Toolkit& tk, int x, int y, int w, std::string& s) {
  FieldRules rules;
  rules.upper = true;
  rules.shape = UpperCase;  // the old contents too
  return EditText(tk, x, y, w, s, rules);
}

InputEnd ReadPathString(Toolkit& tk, int x, int y, int w, std::string& s) {
  FieldRules rules;
  rules.shape = UpperCaseDosPath;
  return EditText(tk, x, y, w, s, rules);
}

InputEnd ReadYesNo(Toolkit& tk, int x, int y, std::string_view prompt, bool& b) {
  CellScreen& s = tk.cells();
  const FieldSettings& f = tk.fields();
  WriteAt(s, x, y, prompt, f.prompt_attr);
  const int ax = x + static_cast<int>(prompt.size());
  const bool was_visible = s.CursorVisible();
  ShowCursor(s);
  // Reads b when called, so b must be set first for the final answer to appear on screen.
  auto done = [&](InputEnd end) {
    s.Put(y, ax, b ? 'Y' : 'N', f.field_attr);
    s.SetCursorVisible(was_visible);
    return end;
  };
  for (;;) {
    s.Put(y, ax, b ? 'Y' : 'N', f.field_attr);
    GotoXY(s, ax, y);
    InputEvent e = tk.screen().NextEvent();
    if (e.kind == InputEvent::Kind::kMouse) {
      if ((e.buttons & 1) && f.end_on_mouse) return done({EndKind::kMouse, PcKey{}, e.row, e.col});
      continue;
    }
    const unsigned char c = UpperChar(e.key);
    if (c == 'Y' || c == 'N') {
      b = c == 'Y';
      return done({EndKind::kEnter, e.key});
    }
    if (e.key == kEnterKey) return done({EndKind::kEnter, e.key});
    // b is untouched on this path, so the caller keeps the starting value.
    if (e.key == kEscKey && f.EscEnds()) return done({EndKind::kEsc, e.key});
  }
}

}  // namespace vdx::tui
