/*
 * Splits a label string into rows and lets the user move a highlight through them. PickList draws,
 * takes one event, and then either changes pick or returns how the list ended; pick is both the
 * starting position and the result.
 */
#include "tui/pick_list.h"

#include <algorithm>

#include "tui/draw.h"
#include "tui/keys.h"

namespace vdx::tui {

std::vector<std::string> PickLabels(std::string_view items) {
  if (!items.empty() && items.front() == '^') items.remove_prefix(1);
  std::vector<std::string> labels;
  std::string current;
  for (char c : items) {
    if (c == ' ') {
      if (!current.empty()) labels.push_back(current);
      current.clear();
    } else {
      current += c == '_' ? ' ' : c;
    }
  }
  if (!current.empty()) labels.push_back(current);
  return labels;
}

InputEnd PickList(Toolkit& tk, int x, int y, std::string_view title, std::string_view items,
                  int& pick) {
  const FieldSettings& f = tk.fields();
  CellScreen& s = tk.cells();
  std::vector<std::string> labels = PickLabels(items);
  const int n = static_cast<int>(labels.size());
  // Nothing could be picked, and the wrapping below would divide by zero.
  if (n == 0) {
    pick = 0;
    return {EndKind::kEsc, kEscKey};
  }
  size_t width = 0;
  for (const std::string& l : labels) width = std::max(width, l.size());
  // Equal widths make the highlight an even bar.
  for (std::string& l : labels) l.resize(width, ' ');
  if (!title.empty()) {
    WriteAt(s, x, y, title, f.pick_lo_attr);
    // From here on y is the first label's row, for drawing and for clicks alike.
    ++y;
  }
  if (pick < 1 || pick > n) pick = 1;

  auto draw = [&] {
    for (int i = 0; i < n; ++i)
      WriteAt(s, x, y + i, labels[i], i + 1 == pick ? f.pick_hi_attr : f.pick_lo_attr);
  };
  for (;;) {
    draw();
    InputEvent e = tk.screen().NextEvent();
    if (e.kind == InputEvent::Kind::kMouse) {
      if ((e.buttons & 1) && f.end_on_mouse && e.row >= y && e.row < y + n && e.col >= x &&
          e.col < x + static_cast<int>(width)) {
        // With labels from row 7, a click on row 9 gives 9 - 7 + 1 = 3.
        pick = e.row - y + 1;
        draw();
        return {EndKind::kMouse, PcKey{}, e.row, e.col};
      }
      if ((e.buttons & 2) && f.EscEnds()) return {EndKind::kEsc, kEscKey};
      continue;
    }
    const PcKey k = e.key;
    if (k == kDownKey || k == kRightKey || k == kTabKey || k == kSpaceKey) {
      pick = pick % n + 1;
    } else if (k == kUpKey || k == kLeftKey || k == kShiftTabKey) {
      // Adding n keeps the remainder from going negative: with n = 3, pick 1 gives 2 % 3 + 1 = 3.
      pick = (pick + n - 2) % n + 1;
    } else if (k == kEnterKey) {
      return {EndKind::kEnter, k};
    } else if (k == kEscKey && f.EscEnds()) {
      return {EndKind::kEsc, k};
    }
  }
}

}  // namespace vdx::tui
