#include "platform/card_numbers.h"

#include <gtest/gtest.h>

#include <string>

namespace vdx {
namespace {

TEST(CardNumbers, Luhn) {
  struct Case {
    std::string digits;
    bool valid;
  };
  const Case cases[] = {
      {"4111111111111111", true},  {"4111111111111112", false}, {"79927398713", true},
      {"79927398710", false},      {"0", true},                 {"5", false},
      {"", false},
  };
  for (const Case& c : cases) EXPECT_EQ(LuhnValid(c.digits), c.valid) << c.digits;
}

TEST(CardNumbers, MaskedNumbers) {
  struct Case {
    std::string number;
    std::string masked;
  };
  const Case cases[] = {
      {"4111111111111111", "411111******1111"},
      // One form however the number was typed.
      {"4111 1111 1111 1111", "411111******1111"},
      {"4111-1111-1111-1111", "411111******1111"},
      {"4111  1111 - 1111 1111", "411111******1111"},
      {"378282246310005", "378282*****0005"},
      {"4111111111111112 - *FAILED*", "411111******1112 - *FAILED*"},
      {"4111 1111 1111 1112 - *FAILED*", "411111******1112 - *FAILED*"},
      {"123456789012", "********9012"},  // short: at least half hidden
      {"12 34", "**34"},
      {"1234", "**34"},
      {"7", "*"},
      {" 12 ", " *2 "},  // blanks not between digits stay
      {"", ""},
      {"ABC", "ABC"},
      {"AB12-34CD", "AB**34CD"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(MaskedCardNumber(c.number), c.masked) << c.number;
  }
}

TEST(CardNumbers, CardNumbersInFreeText) {
  struct Case {
    std::string text;
    std::string masked;
  };
  const Case cases[] = {
      {"card 4111111111111111 problem", "card 411111******1111 problem"},
      {"5105 1051 0510 5100", "510510******5100"},
      {"4111-1111-1111-1111.", "411111******1111."},
      {"4111  1111 - 1111 1111", "411111******1111"},
      {"378282246310005", "378282*****0005"},
      {"30569309025904", "305693****5904"},
      {"4111 1111 1111 1111 - *FAILED*", "411111******1111 - *FAILED*"},
      // Numbers beside the card number do not hide it.
      {"4111111111111111 12/29", "411111******1111 12/29"},
      {"ref 12345678 4111 1111 1111 1111", "ref 12345678 411111******1111"},
      {"4111111111111111 5555555555554444", "411111******1111 555555******4444"},
      {"4111111111111111 and 5555 5555 5555 4444", "411111******1111 and 555555******4444"},
      // Of the groups the longest card number from the left: 4111111111111111 3 passes too.
      {"4111111111111111 3", "411111*******1113"},
      {"X4111111111111111Y", "X411111******1111Y"},
      // Not card numbers: the check digit fails, too few or too many digits in a row.
      {"4111111111111112", "4111111111111112"},
      {"4111 1111 1111 1112", "4111 1111 1111 1112"},
      {"411111111113", "411111111113"},
      {"41111111111111111115", "41111111111111111115"},
      {"Paged at 12:00:30 on 01-08-94, line 1", "Paged at 12:00:30 on 01-08-94, line 1"},
      {"411111******1111", "411111******1111"},  // masked already
      {"", ""},
      {"- 4111111111111111 -", "- 411111******1111 -"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(MaskCardNumbers(c.text), c.masked) << c.text;
  }
}

}  // namespace
}  // namespace vdx
