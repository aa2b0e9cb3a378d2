/*
 * Pins run-time error numbers to the class prefix and text shown for them, including numbers
 * without a text, which appear as the bare number.
 */
#include "platform/run_time_errors.h"

#include <gtest/gtest.h>

#include <string>

namespace vdx {
namespace {

TEST(RunTimeErrorText, TextsByClass) {
  struct Case {
    int number;
    std::string text;
  };
  // 149 keeps its class prefix without a text; 0 and 250 belong to no named class.
  const Case cases[] = {
      {2, "DOS ERROR : File not found"},
      {7, "DOS ERROR : 7"},
      {106, "I/O ERROR : Bad numeric format"},
      {149, "I/O ERROR : 149"},
      {152, "CRITICAL ERROR : Drive not ready"},
      {201, "FATAL ERROR : Range check"},
      {203, "FATAL ERROR : Heap overflow (Not enough memory to run)"},
      {0, "UNKNOWN ERROR : 0"},
      {250, "UNKNOWN ERROR : 250"},
  };
  for (const Case& c : cases) EXPECT_EQ(RunTimeErrorText(c.number), c.text) << c.number;
}

}  // namespace
}  // namespace vdx
