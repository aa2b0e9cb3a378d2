#include "sale/card_checks.h"

#include <gtest/gtest.h>

#include <string>

namespace vdx {
namespace {

TEST(CardChecks, LuhnCheckDigit) {
  struct Case {
    std::string number;
    char expected;
  };
  const Case cases[] = {
      {"4111111111111111", '4'},
      {"4111 1111 1111 1111", '4'},        // blanks are skipped
      {"4111-1111-1111-1111", '4'},        // so is any other character
      {"4111111111111112", '\0'},          // last digit changed
      {"5555555555554444", '5'},
      {"378282246310005", '3'},            // American Express
      {"30569309025904", '3'},             // Diners Club
      {"6011111111111117", '6'},
      // MasterCard's second range, 2221 to 2720, is a MasterCard.
      {"2221000000000009", '5'},
      {"2720 9900 0000 0007", '5'},
      {"2220990000000002", '2'},             // just below it
      {"2721000000000004", '2'},             // just above it
      {"2221000000000008", '\0'},
      {"79927398713", '7'},
      {"79927398710", '\0'},
      {"0", '0'},                          // a lone 0: the expected digit of an empty sum
      {"5", '\0'},
      {"", '\0'},
      {"ABCD", '\0'},
      // Only the first 20 characters count: the valid number stands in them.
      {"4111 1111 1111 1111X9", '4'},
      {"1234 5678 9012 3456 7890 1234", '\0'},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(CheckCardNumber(c.number), c.expected) << c.number;
  }
}

TEST(CardChecks, BadCardList) {
  struct Case {
    std::string list;
    std::string number;
    bool listed;
  };
  const Case cases[] = {
      {"4111111111111111\r\n", "4111111111111111", true},
      {"4111-1111 1111/1111\\\r\n", "4111 1111 1111 1111", true},  // any spacing either side
      {"4111111111111111\r\n", "4111-1111-1111-1111", true},
      {"4111111111111111\r\n", "4111111111111112", false},
      {";4111111111111111\r\n", "4111111111111111", false},        // a comment
      {"; stolen cards\r\n4111111111111111", "4111111111111111", true},  // no line end at all
      {"411111*\r\n", "4111110000000000", true},                  // prefix wildcard
      {"4111-11*\r\n", "4111 1100 0000 0000", true},
      {"411111*\r\n", "4111120000000000", false},
      {"411111*\r\n", "411111", true},                            // not longer: exact compare
      {"4111*99\r\n", "4111990000000000", false},                 // nothing after "*" counts
      {"*\r\n", "4111111111111111", false},                       // a lone "*" is no wildcard
      {"*\r\n", "*", true},
      {"**\r\n", "4111111111111111", false},                      // empty once "*" is gone
      {"----\r\n\r\n", "", false},                                // empty lines, empty number
      {"\r\n", "", false},
      {"4111111111111111\x1a", "4111111111111111", true},         // DOS end-of-file mark
      {"\x1a" "4111111111111111\r\n", "4111111111111111", false}, // nothing after it counts
      {"abc\r\n", "ABC", false},                                  // case matters
      {"5555555555554444\n4111111111111111\n", "4111111111111111", true},  // Unix line ends
  };
  for (const Case& c : cases) {
    EXPECT_EQ(BadCardListed(c.list, c.number), c.listed)
        << "list \"" << c.list << "\" number \"" << c.number << "\"";
  }
}

TEST(CardChecks, ExpiryDates) {
  const DateTime today{2026, 5, 17, 12, 0, 0, 0, 0};
  struct Case {
    std::string expiry;
    bool valid;
  };
  const Case cases[] = {
      {"05/26", true},   // this month
      {"06-26", true},   // "-" as well as "/"
      {"12/29", true},
      {"01/70", true},   // within 50 years ahead
      {"04/26", false},  // last month
      {"01/20", false},
      {"12/99", false},  // 1999
      {"13/99", false},  // no month 13
      {"00/27", false},
      {"1/27", false},   // two digits each
      {"01/2", false},
      {"01.27", false},
      {"0A/27", false},
      {"01/27 ", false},
      {"", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ExpiryDateValid(c.expiry, today), c.valid) << "\"" << c.expiry << "\"";
  }
  // The years two digits name turn with today's.
  EXPECT_TRUE(ExpiryDateValid("12/29", DateTime{1994, 1, 8, 0, 0, 0, 0, 6}));
  EXPECT_TRUE(ExpiryDateValid("01/00", DateTime{1999, 12, 31, 0, 0, 0, 0, 5}));
  EXPECT_FALSE(ExpiryDateValid("11/99", DateTime{1999, 12, 31, 0, 0, 0, 0, 5}));
}

}  // namespace
}  // namespace vdx
