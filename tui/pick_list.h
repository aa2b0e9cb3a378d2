#pragma once
// The vertical pick list of a form's field labels.

#include <string>
#include <string_view>
#include <vector>

#include "tui/input_end.h"
#include "tui/toolkit.h"

namespace vdx::tui {

// The labels of a pick-list string: a leading "^" (vertical layout) is dropped, labels are
// separated by one or more spaces, and an underscore in a label stands for a space.
std::vector<std::string> PickLabels(std::string_view items);

// Draws the labels at column x from row y down (row y + 1 when title is not empty; the title
// stands on row y), each padded to the longest, the pick highlighted in the settings' pick
// colours. pick (1-based) starts on 1 when it is 0 or beyond the last label. Down, Right,
// Tab and Space go to the next label, Up, Left and Shift-Tab to the previous one, both
// wrapping. Enter ends; Esc ends when the settings let it; a left click on a label picks it
// and ends (kMouse), a right click counts as Esc. On return pick is the highlighted label.
InputEnd PickList(Toolkit& tk, int x, int y, std::string_view title, std::string_view items,
                  int& pick);

}  // namespace vdx::tui
