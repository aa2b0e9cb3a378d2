#include "platform/ascii.h"

#include <gtest/gtest.h>

namespace vdx {
namespace {

TEST(Ascii, OnlyAsciiLettersAreUpperCased) {
  struct Case {
    std::string_view in;
    std::string_view out;
  };
  const Case cases[] = {
      {"", ""},
      {"exitinfo.bbs", "EXITINFO.BBS"},
      {"c:\\ra\\node1\\", "C:\\RA\\NODE1\\"},
      {"az AZ @[`{", "AZ AZ @[`{"},       // the bytes around the letters stay
      {"\x81\x82\x84\xa4", "\x81\x82\x84\xa4"},  // CP437 ü é ä ñ are not ASCII letters
      {"door*n.log", "DOOR*N.LOG"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(AsciiUpperCase(c.in), c.out) << c.in;
    std::string in_place(c.in);
    AsciiUpperInPlace(in_place);
    EXPECT_EQ(in_place, c.out) << c.in;
  }
  for (int b = 0; b < 256; ++b) {
    const unsigned char c = static_cast<unsigned char>(b);
    const unsigned char want = b >= 'a' && b <= 'z' ? static_cast<unsigned char>(b - 32) : c;
    EXPECT_EQ(AsciiUpper(c), want) << b;
  }
}

}  // namespace
}  // namespace vdx
