#include "platform/proper_case.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/cp437.h"

namespace vdx {
namespace {

TEST(ProperCase, CapitalsAtWordStartsByCodePage437Pairs) {
  struct Case {
    std::string in;
    std::string out;
  };
  const Case cases[] = {
      {"JOHN O'NEIL-SMITH", "John O'neil-Smith"},
      {"new york", "New York"},
      {" leading", " Leading"},
      {"", ""},
      // ü é ä å ç æ ö ñ at a word start become their capitals; capitals inside go small.
      {"\u00fcber \u00e9mile \u00e4 \u00e5 \u00e7 \u00e6 \u00f6 \u00f1",
       "\u00dcber \u00c9mile \u00c4 \u00c5 \u00c7 \u00c6 \u00d6 \u00d1"},
      {"J\u00dcRGEN M\u00c9NARD \u00c7A\u00c7A", "J\u00fcrgen M\u00e9nard \u00c7a\u00e7a"},
      // Small letters without a capital in the code page become the plain capital.
      {"\u00e2 \u00e0 \u00e1 \u00ea \u00eb \u00e8 \u00ef \u00ee \u00ec \u00ed",
       "A A A E E E I I I I"},
      {"\u00f4 \u00f2 \u00f3 \u00fb \u00f9 \u00fa \u00ff", "O O O U U U Y"},
      {"\u00c5NGSTR\u00d6M-\u00e5s", "\u00c5ngstr\u00f6m-\u00c5s"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ProperCase(Cp437FromUtf8(c.in)), Cp437FromUtf8(c.out)) << c.in;
  }
}

}  // namespace
}  // namespace vdx
