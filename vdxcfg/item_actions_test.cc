/*
 * Checks the attribute cycle, damaged values included, and the order of a flag set's characters.
 */
#include "vdxcfg/item_actions.h"

#include <gtest/gtest.h>

namespace vdx {
namespace {

TEST(ItemActions, AttributeCycleAndDamagedValues) {
  struct Case {
    uint8_t value;
    char shown;
    uint8_t next;
  };
  const Case cases[] = {{0, '-', 1}, {1, 'X', 2}, {2, 'O', 0}, {3, '-', 1}, {255, '-', 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.value));
    EXPECT_EQ(AttributeShown(c.value), c.shown);
    EXPECT_EQ(StepAttribute(c.value), c.next);
  }
}

TEST(ItemActions, FlagSetShownFromFirstToEighth) {
  ItemRecord item = ItemRecord::Blank();
  EXPECT_EQ(FlagSetShown(item, 0), "--------");
  // Bit 0 belongs to flag #1. Both bits set give "X" (#1), just one gives "-" (#2 and #3), neither
  // gives "O" (#4 to #8).
  item.FlagsFirst[2] = 0x03;
  item.FlagsSecond[2] = 0x05;
  EXPECT_EQ(FlagSetShown(item, 2), "X--OOOOO");
  EXPECT_EQ(FlagSetShown(item, 3), "--------");
}

}  // namespace
}  // namespace vdx
