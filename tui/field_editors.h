#pragma once
// The text field editors: each edits in place at column x, row y, in a visible width w, with
// no box, under the toolkit's field settings. Editing keys: characters (inserted or typed
// over, Ins switches), Left, Right, Home, End, Backspace, Del, Ctrl-Y (clear). A value longer
// than w is cut to w when editing starts, and at most w characters can be entered. The value
// changes only when the edit is accepted (Enter, a left click or an extra ending key); Esc,
// when the settings let it end the field, leaves it unchanged.

#include <string>
#include <string_view>

#include "tui/input_end.h"
#include "tui/toolkit.h"

namespace vdx::tui {

// Any printable characters (CP437 32-254 except 127).
InputEnd ReadString(Toolkit& tk, int x, int y, int w, std::string& s);

// As ReadString, upper-casing (a-z) the old contents and every character typed.
InputEnd ReadUpperString(Toolkit& tk, int x, int y, int w, std::string& s);

// For a path: a DOS path (C:\RA\MSGBASE\, VENDAX.LOG) is upper-cased, old contents and
// typing alike; a path holding "/" (a path of this system, /srv/bbs/ or ../node/MSGBASE/)
// keeps the case it is typed in. The field shows at every key which of the two it is.
InputEnd ReadPathString(Toolkit& tk, int x, int y, int w, std::string& s);

// Shows prompt in the prompt colour at (x, y) and the answer "Y" or "N" after it in the
// field colour, starting from b. Y or N (either case) answers at once; Enter accepts the
// answer shown; no other key ends it except Esc or a click as the settings allow.
InputEnd ReadYesNo(Toolkit& tk, int x, int y, std::string_view prompt, bool& b);

}  // namespace vdx::tui
