/*
 * Runs a loop around two numbers, the highlighted line and the line in the top row, and repaints
 * the list before it waits for each event. A mouse event becomes a key, moves the highlight or is
 * dropped; a key then passes through the hook and moves the two numbers. A move may overshoot,
 * because settle brings both back into range before the next drawing.
 */
#include "tui/scroll_list.h"

#include <algorithm>

#include "tui/keys.h"
#include "tui/shadow_box.h"

namespace vdx::tui {
namespace {

constexpr unsigned char kUpArrow = 24;
constexpr unsigned char kDownArrow = 25;
constexpr int kMarkWidth = 3;  // room before the text for the "before" mark

// Gives exactly width characters, so a short text also blanks out what a longer one left on the
// row.
std::string Fit(std::string_view text, size_t width) {
  std::string s(text.substr(0, width));
  s.resize(width, ' ');
  return s;
}

unsigned char FirstCapital(std::string_view text) {
  for (char c : text)
    if (c >= 'A' && c <= 'Z') return static_cast<unsigned char>(c);
  return 0;
}

}  // namespace

int ScrollList(Toolkit& tk, const ScrollListLayout& layout, const std::vector<std::string>& lines,
               const ListKeyHook& hook, int start) {
  CellScreen& s = tk.cells();
  const ListMarkers& marks = tk.markers();
  const int page = std::max(layout.y2 - layout.y1 - 1, 1);
  // At least 5 columns, so text_width stays 1 or more; a negative value cast to size_t would
  // become huge. The default frame gives 78 inside and 74 for text.
  const int inner = std::max(layout.x2 - layout.x1 - 1, kMarkWidth + 2);
  const size_t text_width = static_cast<size_t>(inner - kMarkWidth - 1);
  auto count = [&] { return static_cast<int>(lines.size()); };
  if (count() == 0) return 0;
  int cur = std::clamp(start, 1, count());
  int top = std::clamp(cur, 1, std::max(count() - page + 1, 1));

  // The upper limits are kept at 1 or more because std::clamp needs low <= high, even if the hook
  // empties the list. With 30 lines and a page of 21, top is at most 10.
  auto settle = [&] {
    const int n = count();
    cur = std::clamp(cur, 1, std::max(n, 1));
    if (cur < top) top = cur;
    if (cur >= top + page) top = cur - page + 1;
    top = std::clamp(top, 1, std::max(n - page + 1, 1));
  };
  auto draw = [&] {
    DrawFrame(s, layout.x1, layout.y1, layout.x2, layout.y2, layout.frame_style,
              layout.frame_attr);
    for (int i = 0; i < page; ++i) {
      const int n = top + i;
      const int y = layout.y1 + 1 + i;
      if (n > count()) {
        ClearColumns(s, y, layout.x1 + 1, layout.x2 - 1, layout.line_attr);
        continue;
      }
      const std::string& text = lines[n - 1];
      std::string line = n == cur
                             ? Fit(marks.before, kMarkWidth) + Fit(text, text_width) +
                                   Fit(marks.after, 1)
                             : std::string(kMarkWidth, ' ') + Fit(text, text_width) + " ";
      WriteAt(s, layout.x1 + 1, y, line, n == cur ? layout.highlight_attr : layout.line_attr);
    }
    // Must follow DrawFrame, which has just wiped the previous arrows.
    if (top > 1) s.Put(layout.y1 + 1, layout.x2, kUpArrow, layout.frame_attr);
    if (top + page <= count()) s.Put(layout.y2 - 1, layout.x2, kDownArrow, layout.frame_attr);
  };

  for (;;) {
    settle();
    draw();
    InputEvent e = tk.screen().NextEvent();
    PcKey key;
    if (e.kind == InputEvent::Kind::kMouse) {
      if (e.buttons & 2) {
        key = kEscKey;
      } else if ((e.buttons & 1) && e.row > layout.y1 && e.row < layout.y2 &&
                 e.col > layout.x1 && e.col < layout.x2) {
        const int n = top + (e.row - layout.y1 - 1);
        if (n > count()) continue;
        if (n != cur) {
          cur = n;
          continue;
        }
        key = kEnterKey;
      } else {
        continue;
      }
    } else {
      key = e.key;
    }
    if (hook) hook(cur, key);
    // The hook may have removed lines, so the range is settled again before the moves use it.
    settle();
    const int n = count();
    if (key == kEscKey) return cur;
    if (key == kUpKey) {
      cur = std::max(cur - 1, 1);
    } else if (key == kDownKey) {
      cur = std::min(cur + 1, n);
    } else if (key == kPgUpKey) {
      cur = std::max(cur - page, 1);
      top = std::max(top - page, 1);
    } else if (key == kPgDnKey) {
      cur = std::min(cur + page, n);
      top += page;
    } else if (key == kHomeKey) {
      cur = top = 1;
    } else if (key == kEndKey) {
      cur = n;
      top = n - page + 1;
    } else if (unsigned char c = UpperChar(key); c >= 'A' && c <= 'Z') {
      for (int step = 1; step <= n; ++step) {
        // Starts after cur and wraps: from 17 of 30, step 14 gives (16 + 14) % 30 + 1 = 1. Step n
        // is cur itself.
        const int i = (cur - 1 + step) % n + 1;
        if (FirstCapital(lines[i - 1]) == c) {
          cur = i;
          break;
        }
      }
    }
  }
}

}  // namespace vdx::tui
