/*
 * Runs one in-place edit as a loop: draw the field, wait for an event, apply it. EditField works
 * on a private copy of the text, line, with pos as the insertion point from 0 to the line's
 * length; the caller's string is written only when an ending event passes the check. A refusal
 * goes through ShowFieldMessage, which borrows the message row and waits for input on its own
 * before the loop resumes.
 */
#include "tui/field_edit.h"

#include <algorithm>

#include "tui/draw.h"
#include "tui/keys.h"

namespace vdx::tui {
namespace {

constexpr unsigned char kCtrlY = 25;

bool IsEnd(const FieldSettings& f, PcKey key) {
  return std::find(f.extra_end_keys.begin(), f.extra_end_keys.end(), key) !=
         f.extra_end_keys.end();
}

void Draw(Toolkit& tk, int x, int y, int w, const std::string& text, int pos) {
  const FieldSettings& f = tk.fields();
  CellScreen& s = tk.cells();
  for (int i = 0; i < w; ++i) {
    unsigned char ch = i < static_cast<int>(text.size()) ? static_cast<unsigned char>(text[i])
                                                         : f.fill_char;
    if (x + i <= CellScreen::kColumns) s.Put(y, x + i, ch, f.field_attr);
  }
  // With a full line pos equals w, one past the field, so the cursor is held on the last cell: x =
  // 5, w = 6, pos = 6 gives column 10.
  GotoXY(s, std::min(x + std::min(pos, w - 1), CellScreen::kColumns), y);
}

unsigned char Upper(unsigned char c) { return (c >= 'a' && c <= 'z') ? c - 32 : c; }

}  // namespace

void DrawFieldValue(CellScreen& s, int x, int y, int w, const std::string& text,
                    unsigned char attr, bool right_align) {
  // A negative w is taken as 0 here and below, since converted to size_t it would become a huge
  // length.
  std::string shown = text.substr(0, std::max(w, 0));
  std::string pad(static_cast<size_t>(std::max(w, 0)) - shown.size(), ' ');
  WriteAt(s, x, y, right_align ? pad + shown : shown + pad, attr);
}

void ShowFieldMessage(Toolkit& tk, const std::string& message) {
  CellScreen& s = tk.cells();
  const int row = tk.fields().message_row;
  std::string saved_chars;
  std::string saved_attrs;
  for (int c = 1; c <= CellScreen::kColumns; ++c) {
    saved_chars += static_cast<char>(s.At(row, c).ch);
    saved_attrs += static_cast<char>(s.At(row, c).attr);
  }
  const bool visible = s.CursorVisible();
  ClearRow(s, row, tk.fields().message_attr);
  WriteCentred(s, row, message, tk.fields().message_attr);
  HideCursor(s);
  tk.screen().Beep();
  WaitAnyKey(tk.screen());
  for (int c = 1; c <= CellScreen::kColumns; ++c)
    s.Put(row, c, static_cast<unsigned char>(saved_chars[c - 1]),
          static_cast<unsigned char>(saved_attrs[c - 1]));
  s.SetCursorVisible(visible);
}

InputEnd EditField(Toolkit& tk, int x, int y, int w, std::string& text, const FieldRules& rules) {
  const FieldSettings& f = tk.fields();
  CellScreen& s = tk.cells();
  w = std::max(w, 1);
  std::string line = text.substr(0, static_cast<size_t>(w));
  int pos = static_cast<int>(line.size());
  bool insert = f.insert_mode;
  bool first = f.first_char_replaces;
  const bool was_visible = s.CursorVisible();
  const int old_row = s.CursorRow(), old_col = s.CursorCol();
  ShowCursor(s);

  // Puts the old cursor position back only if the cursor was hidden; a visible one stays where
  // editing left it.
  auto finish = [&](InputEnd end) {
    s.SetCursorVisible(was_visible);
    if (!was_visible) s.SetCursor(old_row, old_col);
    return end;
  };
  auto shaped = [&] {
    std::string value = line;
    if (rules.shape) rules.shape(value);
    return value;
  };
  auto try_accept = [&]() -> bool {
    const std::string value = shaped();
    if (rules.check) {
      if (std::optional<std::string> refusal = rules.check(value)) {
        ShowFieldMessage(tk, *refusal);
        ShowCursor(s);
        return false;
      }
    }
    text = value;
    return true;
  };

  for (;;) {
    Draw(tk, x, y, w, shaped(), pos);
    InputEvent e = tk.screen().NextEvent();
    if (e.kind == InputEvent::Kind::kMouse) {
      if ((e.buttons & 1) && f.end_on_mouse) {
        InputEnd end{EndKind::kMouse, PcKey{}, e.row, e.col};
        if (try_accept()) return finish(end);
      }
      continue;
    }
    const PcKey key = e.key;
    // Tested before Esc, so Esc listed among the extra ending keys would accept the edit rather
    // than abandon it.
    if (key == kEnterKey || IsEnd(f, key)) {
      InputEnd end{EndKind::kEnter, key};
      if (try_accept()) return finish(end);
      // The refused text stays in the field to be corrected, so the next character must not wipe
      // it.
      first = false;
      continue;
    }
    if (key == kEscKey) {
      if (f.EscEnds()) return finish(InputEnd{EndKind::kEsc, key});
      continue;
    }
    const int len = static_cast<int>(line.size());
    if (!key.extended() && key.ch >= 32 && key.ch != 127 && key.ch != 255) {
      unsigned char c = rules.upper ? Upper(key.ch) : key.ch;
      // Skipping here leaves first set, so a rejected character does not use up the replacement of
      // the old contents.
      if (rules.accepts && !rules.accepts(c)) continue;
      if (first) {
        line.clear();
        pos = 0;
      }
      first = false;
      const int n = static_cast<int>(line.size());
      // At the end of the line a character is appended even in overwrite mode. A full line drops
      // it when inserting or at the end, but typing over an earlier position still works, as the
      // length does not change.
      if (insert || pos >= n) {
        if (n < w) line.insert(line.begin() + pos++, static_cast<char>(c));
      } else {
        line[pos++] = static_cast<char>(c);
      }
      pos = std::min(pos, w);
      continue;
    }
    // Reached by every remaining key, even one that does nothing below, so the old contents are
    // from then on edited instead of replaced.
    first = false;
    if (key == kLeftKey) {
      pos = std::max(pos - 1, 0);
    } else if (key == kRightKey) {
      pos = std::min(pos + 1, len);
    } else if (key == kHomeKey) {
      pos = 0;
    } else if (key == kEndKey) {
      pos = len;
    } else if (key == kBackspaceKey) {
      if (pos > 0) line.erase(static_cast<size_t>(--pos), 1);
    } else if (key == kDelKey) {
      if (pos < len) line.erase(static_cast<size_t>(pos), 1);
    } else if (key == kInsKey) {
      insert = !insert;
    } else if (key == CharKey(kCtrlY)) {
      line.clear();
      pos = 0;
    }
  }
}

}  // namespace vdx::tui
