#include "vdxcfg/item_search.h"

#include <gtest/gtest.h>

namespace vdx {
namespace {

TEST(FindItem, SearchesAfterTheCurrentItemThenFromTheStart) {
  const std::vector<std::string> names = {"Full Membership", "Gold Access", "Family membership",
                                          "Disk of the Month"};
  struct Case {
    int current;
    const char* text;
    int found;
  };
  const Case cases[] = {
      {1, "memb", 3},  // the next match after item 1, case ignored
      {3, "memb", 1},  // wraps round to the first
      {2, "MEMB", 3}, {1, "month", 4}, {4, "month", 4},  // only the current item matches: stays
      {1, "full", 1},  // item 1 itself is never looked at from item 1
      {2, "zzz", 2},   // no match: unchanged
      {3, "", 3},      // empty text: nothing searched
  };
  for (const Case& c : cases) {
    EXPECT_EQ(FindItem(names, c.current, c.text), c.found)
        << "from " << c.current << " for \"" << c.text << "\"";
  }
}

TEST(FindItem, UpperCasesOnlyAsciiLetters) {
  // 0x84 is a CP437 a-umlaut; its capital is another byte, and no case folding applies to it.
  const std::vector<std::string> names = {"x", "K\x84se"};
  EXPECT_EQ(FindItem(names, 1, "k\x84s"), 2);
  EXPECT_EQ(FindItem(names, 1, "K\x8Es"), 1);
}

}  // namespace
}  // namespace vdx
