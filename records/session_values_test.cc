/*
 * Checks the character order with no bit, one bit and three bits set.
 */
#include "records/session_values.h"

#include <gtest/gtest.h>

namespace vdx {
namespace {

TEST(BitText, FlagOneFirst) {
  EXPECT_EQ(BitText(0), "--------");
  EXPECT_EQ(BitText(0x01), "X-------");
  EXPECT_EQ(BitText(0x85), "X-X----X");
}

}  // namespace
}  // namespace vdx
