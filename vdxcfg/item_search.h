#pragma once
// The item manager's search by name.

#include <string>
#include <string_view>
#include <vector>

namespace vdx {

// The number (1-based) of the item whose name contains text, ignoring the case of the letters
// A to Z: the items after current are tried first, to the last, then (when current is not 1)
// items 1 to the last again, current among them; so a repeated search moves on to the next
// match, and item 1 is never tried when it is current. Returns current when nothing matches
// or text is empty.
int FindItem(const std::vector<std::string>& names, int current, std::string_view text);

// ASCII letters upper-cased; other CP437 bytes unchanged.
std::string UpperAscii(std::string_view text);

}  // namespace vdx
