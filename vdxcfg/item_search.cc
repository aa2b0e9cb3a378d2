/*
 * Finds an item by part of its name: both sides are upper-cased before a substring comparison, in
 * one pass after the current item and, if need be, a second from the top.
 */
#include "vdxcfg/item_search.h"

#include "platform/ascii.h"

namespace vdx {

std::string UpperAscii(std::string_view text) { return AsciiUpperCase(text); }

int FindItem(const std::vector<std::string>& names, int current, std::string_view text) {
  if (text.empty()) return current;
  const std::string wanted = UpperAscii(text);
  const int count = static_cast<int>(names.size());
  // n is a 1-based item number, hence names[n - 1].
  auto matches = [&](int n) { return UpperAscii(names[n - 1]).find(wanted) != std::string::npos; };
  for (int n = current + 1; n <= count; ++n) {
    if (matches(n)) return n;
  }
  if (current != 1) {
    for (int n = 1; n <= count; ++n) {
      if (matches(n)) return n;
    }
  }
  return current;
}

}  // namespace vdx
