#pragma once
// The 6-byte real of the item catalogue's money values. Byte 0 is the binary exponent biased
// by 129 (0 means the value 0), bytes 1..5 the fraction, lowest byte first, with an implied
// leading 1, and bit 7 of byte 5 the sign: (1 + fraction / 2^39) * 2^(exponent - 129).
//
// A Real48 keeps the six bytes exactly as stored, so a value read and written again is
// unchanged to the bit. Money is handled as whole cents: Cents() rounds the stored value to
// the nearest cent (halves away from zero) with integer arithmetic, and FromCents() stores
// the 6-byte real nearest to cents / 100, so typed amounts (0.10, 12.50, 9999999.99) come
// back as typed.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace vdx {

class Real48 {
 public:
  using Bytes = std::array<uint8_t, 6>;

  Real48() = default;  // zero (six zero bytes)
  explicit Real48(const Bytes& bytes) : bytes_(bytes) {}

  // The six bytes at the start of raw (zero when raw is shorter than 6 bytes).
  static Real48 FromRaw(std::string_view raw);
  // The 6-byte real nearest to cents / 100.
  static Real48 FromCents(int64_t cents);
  // The 6-byte real nearest to value (0 for 0, NaN and values too small to store; the largest
  // magnitude for values too large).
  static Real48 FromDouble(double value);

  const Bytes& bytes() const { return bytes_; }
  std::string Raw() const { return std::string(bytes_.begin(), bytes_.end()); }

  bool IsZero() const { return bytes_[0] == 0; }
  bool IsNegative() const { return !IsZero() && (bytes_[5] & 0x80) != 0; }
  // The stored value exactly (a 6-byte real always fits a double).
  double ToDouble() const;
  // The stored value rounded to whole cents; std::nullopt when it is too large for 64 bits.
  std::optional<int64_t> Cents() const;
  // The value with exactly two decimals, "." as decimal point, "-" for negatives, no
  // thousands separators: "0.10", "12.50", "9999999.99".
  std::string MoneyText() const;

  friend bool operator==(const Real48&, const Real48&) = default;

 private:
  Bytes bytes_{};
};

// Whole cents as money text with exactly two decimals ("-1.05", "0.00", "12.50").
std::string MoneyTextFromCents(int64_t cents);

// Parses money text: optional spaces, an optional "-", digits, optionally "." and decimals
// (rounded to cents, halves away from zero). std::nullopt for anything else or an overflow.
std::optional<int64_t> ParseMoneyText(std::string_view text);

}  // namespace vdx
