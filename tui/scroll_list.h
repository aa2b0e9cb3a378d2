#pragma once
// The scrolling list: a framed list of strings, one per line, that scrolls when it holds more
// lines than the frame, with a key callback that sees every key before the list acts on it.

#include <functional>
#include <string>
#include <vector>

#include "platform/pc_key.h"
#include "tui/draw.h"
#include "tui/toolkit.h"

namespace vdx::tui {

// Where the list's frame stands and its colours.
struct ScrollListLayout {
  int x1 = 1, y1 = 2, x2 = 80, y2 = 24;  // the frame; lines on rows y1 + 1 .. y2 - 1
  int frame_style = 4;
  unsigned char frame_attr = Attr(1, 0);
  unsigned char line_attr = Attr(7, 0);       // ordinary lines
  unsigned char highlight_attr = Attr(0, 7);  // the highlighted line
};

// Called with the highlighted line (1-based) and the key, before the list acts on the key;
// it may change the key (or the lines: the list shows them afresh afterwards).
using ListKeyHook = std::function<void(int line, PcKey& key)>;

// Runs the list over lines (read again after every key, so the hook may edit them) from
// line start (1-based) at the top. Each line fills the inside of the frame: three columns
// for the markers' "before" mark (blank on ordinary lines), the text padded or cut to the
// rest less one column, one column for the "after" mark. An up arrow (24) on the right frame
// at the first line's row shows lines hidden above, a down arrow (25) at the last line's row
// lines hidden below. Keys after the hook: Esc (or the right button) ends; Up/Down move by
// one line (no wrap); PgUp/PgDn by a page; Home to the first line at the top, End to the
// last at the bottom; a letter A-Z (either case) to the next line after the highlighted one
// (wrapping) whose first capital letter it is; others nothing. A left click on a line
// highlights it, and a click on the highlighted line counts as Enter. Returns the
// highlighted line (0 when lines is empty).
int ScrollList(Toolkit& tk, const ScrollListLayout& layout, const std::vector<std::string>& lines,
               const ListKeyHook& hook, int start = 1);

}  // namespace vdx::tui
