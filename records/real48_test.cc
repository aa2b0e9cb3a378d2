/*
 * Checks the 6-byte real conversions against hand-worked bytes, by round trips over ranges of
 * amounts, and at the edges of the format. The fixed byte patterns matter because a round trip
 * alone would not notice a mistake made the same way in both directions. The remaining cases cover
 * rounding, clamping of extreme values and the text parser, including input it refuses.
 */
#include "records/real48.h"

#include <gtest/gtest.h>

#include <string>

namespace vdx {
namespace {

Real48::Bytes B(uint8_t a, uint8_t b, uint8_t c, uint8_t d, uint8_t e, uint8_t f) {
  return {a, b, c, d, e, f};
}

TEST(Real48, TypedAmountsBothWays) {
  // Bytes worked out by hand from the rule: (1 + fraction / 2^39) * 2^(exponent - 129).
  const struct {
    int64_t cents;
    // For 1250, 12.5 = 1.5625 * 2^3, so the exponent byte is 129 + 3 = 0x84 and the fraction
    // 0.5625 * 2^39 puts 0x48 in the last byte. The sign only adds 0x80 there, giving 0xC8 for
    // -1250.
    Real48::Bytes bytes;
    const char* text;
  } cases[] = {
      {0, B(0x00, 0, 0, 0, 0, 0), "0.00"},
      {1, B(0x7A, 0x71, 0x3D, 0x0A, 0xD7, 0x23), "0.01"},
      {10, B(0x7D, 0xCD, 0xCC, 0xCC, 0xCC, 0x4C), "0.10"},
      {100, B(0x81, 0, 0, 0, 0, 0), "1.00"},
      {1250, B(0x84, 0, 0, 0, 0, 0x48), "12.50"},
      {-1250, B(0x84, 0, 0, 0, 0, 0xC8), "-12.50"},
      {10000, B(0x87, 0, 0, 0, 0, 0x48), "100.00"},
      {999999999, B(0x98, 0x71, 0xFD, 0x7F, 0x96, 0x18), "9999999.99"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(Real48::FromCents(c.cents).bytes(), c.bytes);
    const Real48 stored(c.bytes);
    EXPECT_EQ(stored.Cents(), c.cents);
    EXPECT_EQ(stored.MoneyText(), c.text);
    EXPECT_EQ(Real48::FromDouble(stored.ToDouble()), stored);
  }
  EXPECT_DOUBLE_EQ(Real48(B(0x84, 0, 0, 0, 0, 0x48)).ToDouble(), 12.5);
  EXPECT_DOUBLE_EQ(Real48(B(0x84, 0, 0, 0, 0, 0xC8)).ToDouble(), -12.5);
}

TEST(Real48, EveryCentAmountComesBackAsTyped) {
  // Many amounts are stored inexactly, as 0.01 has no finite binary fraction, so the rounding in
  // Cents has to bring each one back.
  for (int64_t cents = -2000; cents <= 200000; ++cents) {
    ASSERT_EQ(Real48::FromCents(cents).Cents(), cents);
  }
  for (int64_t cents = 999999000; cents <= 999999999; ++cents) {
    ASSERT_EQ(Real48::FromCents(cents).MoneyText(), MoneyTextFromCents(cents));
  }
}

TEST(Real48, RawBytesAreKeptExactly) {
  // Zero exponent: the value 0 whatever the other bytes hold, and the bytes stay.
  const Real48 odd_zero(B(0x00, 0x12, 0x34, 0x56, 0x78, 0x9A));
  EXPECT_TRUE(odd_zero.IsZero());
  EXPECT_EQ(odd_zero.MoneyText(), "0.00");
  EXPECT_EQ(Real48::FromRaw(odd_zero.Raw()), odd_zero);
  EXPECT_EQ(Real48::FromRaw("abc"), Real48());  // too short: zero

  // Any stored value survives a trip through double.
  for (int e = 1; e < 256; e += 7) {
    // The last byte is e * 3 cut to eight bits, so the loop meets both signs: e = 1 gives 0x03, e
    // = 43 gives 0x81.
    const Real48 r(B(static_cast<uint8_t>(e), 0xA5, 0x5A, 0xC3, 0x3C, static_cast<uint8_t>(e * 3)));
    ASSERT_EQ(Real48::FromDouble(r.ToDouble()), r) << e;
  }
}

TEST(Real48, RoundingAndRange) {
  // 0.125 and -0.125 are exact: halves round away from zero.
  EXPECT_EQ(Real48::FromDouble(0.125).MoneyText(), "0.13");
  EXPECT_EQ(Real48::FromDouble(-0.125).MoneyText(), "-0.13");
  EXPECT_EQ(Real48::FromDouble(0.004).MoneyText(), "0.00");
  // Far out of any amount's range: no overflow, whole-number text.
  const Real48 huge(B(0xFF, 0, 0, 0, 0, 0));  // 2^126
  EXPECT_FALSE(huge.Cents().has_value());
  EXPECT_EQ(huge.MoneyText(), "85070591730234615865843651857942052864.00");
  // 1e300 is clamped to the largest exponent byte, while 1e-300 falls below exponent 1 and becomes
  // zero.
  EXPECT_EQ(Real48::FromDouble(1e300).bytes()[0], 0xFF);
  EXPECT_TRUE(Real48::FromDouble(1e-300).IsZero());
}

TEST(Real48, MoneyTextParsing) {
  const struct {
    const char* text;
    std::optional<int64_t> cents;
  } cases[] = {
      {"12.50", 1250},
      {"12.5", 1250},
      {"12", 1200},
      {" 0.10 ", 10},
      {".5", 50},
      {"-1.05", -105},
      {"9999999.99", 999999999},
      {"0.125", 13},
      {"0.124", 12},
      {"", std::nullopt},
      {"-", std::nullopt},
      {"1.2.3", std::nullopt},
      {"1,50", std::nullopt},
      {"12a", std::nullopt},
      {"99999999999999999999", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(ParseMoneyText(c.text), c.cents) << c.text;
  // The whole part of -5 cents is 0, which carries no sign, so the minus has to be printed
  // separately.
  EXPECT_EQ(MoneyTextFromCents(-5), "-0.05");
  EXPECT_EQ(MoneyTextFromCents(INT64_MIN), "-92233720368547758.08");
}

}  // namespace
}  // namespace vdx
