/*
 * Checks the conversions between CP437 bytes and UTF-8 in both directions, including the control
 * bytes and input that has no CP437 form.
 */
#include "platform/cp437.h"

#include <gtest/gtest.h>

namespace vdx {
namespace {

TEST(Cp437, BoxAndBlockCharactersRoundTrip) {
  struct Case { const char* utf8; std::string cp437; };
  const Case cases[] = {
      {"■ Fossil Not Found", "\xFE Fossil Not Found"},
      {"═»º░", "\xCD\xAF\xA7\xB0"},
      {"Ç", "\x80"},
      {"☺", "\x01"},
      {"plain", "plain"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Cp437FromUtf8(c.utf8), c.cp437) << c.utf8;
    // Without false, byte 1 would pass through as a control instead of becoming ☺.
    EXPECT_EQ(Utf8FromCp437(c.cp437, false), c.utf8) << c.utf8;
  }
}

TEST(Cp437, EveryByteSurvivesUtf8AndBack) {
  std::string all;
  // Byte 0 is left out because it converts to a blank.
  for (int b = 1; b < 256; ++b) all += static_cast<char>(b);
  EXPECT_EQ(Cp437FromUtf8(Utf8FromCp437(all, false)), all);
}

TEST(Cp437, UnmappedAndMalformedBecomeQuestionMarks) {
  EXPECT_EQ(Cp437FromUtf8("€"), "?");
  // The cut-off sequence gives one mark for each of its two bytes.
  EXPECT_EQ(Cp437FromUtf8("a\xE2\x82"), "a??");
  EXPECT_EQ(Cp437FromUtf8("\xC3"), "?");
}

TEST(Cp437, ControlsPassThroughWhenKept) {
  EXPECT_EQ(Utf8FromCp437("a\r\n\x1b[0m", true), "a\r\n\x1b[0m");
}

}  // namespace
}  // namespace vdx
