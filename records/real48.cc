#include "records/real48.h"

#include <cmath>
#include <cstdio>
#include <limits>

namespace vdx {
namespace {

using u128 = unsigned __int128;

constexpr uint64_t kImpliedBit = uint64_t{1} << 39;
constexpr uint64_t kFractionMask = kImpliedBit - 1;
// The exponent byte of a value whose mantissa (2^39 .. 2^40 - 1) is an integer scaled by 2^-39
// times 2^(exponent - 129): value = mantissa * 2^(exponent - kScaleBias).
constexpr int kScaleBias = 129 + 39;

int BitLength(u128 v) {
  int n = 0;
  while (v != 0) {
    v >>= 1;
    ++n;
  }
  return n;
}

// Expects a mantissa in 2^39 .. 2^40 - 1 unless the exponent is over 255, where the largest
// magnitude replaces it; an exponent below 1 gives zero. Bit 39 is masked off because the format
// implies it, which leaves bit 7 of the last byte for the sign.
Real48 FromParts(bool negative, uint64_t mantissa, int exponent) {
  if (exponent < 1) return Real48();
  Real48::Bytes b{};
  if (exponent > 255) {
    exponent = 255;
    mantissa = (uint64_t{1} << 40) - 1;
  }
  const uint64_t fraction = mantissa & kFractionMask;
  b[0] = static_cast<uint8_t>(exponent);
  for (int i = 0; i < 4; ++i) b[1 + i] = static_cast<uint8_t>(fraction >> (8 * i));
  b[5] = static_cast<uint8_t>((fraction >> 32) & 0x7F) | (negative ? 0x80 : 0);
  return Real48(b);
}

}  // namespace

Real48 Real48::FromRaw(std::string_view raw) {
  if (raw.size() < 6) return Real48();
  Bytes b;
  for (size_t i = 0; i < 6; ++i) b[i] = static_cast<uint8_t>(raw[i]);
  return Real48(b);
}

Real48 Real48::FromCents(int64_t cents) {
  if (cents == 0) return Real48();
  const bool negative = cents < 0;
  // Negating as unsigned also works for the lowest int64_t, whose magnitude a signed value cannot
  // hold.
  const uint64_t magnitude =
      negative ? uint64_t{0} - static_cast<uint64_t>(cents) : static_cast<uint64_t>(cents);
  // Find the scale s for which magnitude * 2^s / 100 lies in [2^39, 2^40), then round.
  int s = 39 + 7 - BitLength(magnitude);
  // The starting s puts magnitude * 2^s between 2^45 and 2^46, so the quotient by 100 is at most
  // one doubling below the range. For 1250 cents s goes from 35 to 36, and the exponent becomes
  // 168 - 36 = 132.
  auto quotient = [&](int scale, bool round) -> u128 {
    u128 num = magnitude;
    u128 den = 100;
    if (scale >= 0) {
      num <<= scale;
    } else {
      den <<= -scale;
    }
    return round ? (num + den / 2) / den : num / den;
  };
  while (quotient(s, false) >= (u128{1} << 40)) --s;
  while (quotient(s, false) < (u128{1} << 39)) ++s;
  u128 mantissa = quotient(s, true);
  // Rounding up can reach 2^40, one bit too many; halving the mantissa and lowering s keeps the
  // value.
  if (mantissa >= (u128{1} << 40)) {
    mantissa >>= 1;
    --s;
  }
  return FromParts(negative, static_cast<uint64_t>(mantissa), kScaleBias - s);
}

Real48 Real48::FromDouble(double value) {
  if (value == 0 || std::isnan(value)) return Real48();
  const bool negative = value < 0;
  // Exponent 256 makes FromParts store the largest magnitude, whatever mantissa is passed.
  if (std::isinf(value)) return FromParts(negative, 0, 256);
  int exp2 = 0;
  const double fraction = std::frexp(std::fabs(value), &exp2);  // [0.5, 1)
  uint64_t mantissa = static_cast<uint64_t>(std::llround(std::ldexp(fraction, 40)));
  if (mantissa >= (uint64_t{1} << 40)) {
    mantissa >>= 1;
    ++exp2;
  }
  // value = mantissa * 2^(exp2 - 40) = mantissa * 2^(exponent - kScaleBias).
  return FromParts(negative, mantissa, exp2 - 40 + kScaleBias);
}

double Real48::ToDouble() const {
  if (IsZero()) return 0.0;
  uint64_t mantissa = kImpliedBit | (uint64_t{bytes_[5]} & 0x7F) << 32;
  for (int i = 0; i < 4; ++i) mantissa |= uint64_t{bytes_[1 + i]} << (8 * i);
  const double magnitude = std::ldexp(static_cast<double>(mantissa), bytes_[0] - kScaleBias);
  return IsNegative() ? -magnitude : magnitude;
}

std::optional<int64_t> Real48::Cents() const {
  if (IsZero()) return 0;
  uint64_t mantissa = kImpliedBit | (uint64_t{bytes_[5]} & 0x7F) << 32;
  for (int i = 0; i < 4; ++i) mantissa |= uint64_t{bytes_[1 + i]} << (8 * i);
  const u128 hundredfold = u128{mantissa} * 100;  // below 2^47
  const int shift = bytes_[0] - kScaleBias;
  u128 cents;
  if (shift >= 0) {
    if (shift > 15) return std::nullopt;
    cents = hundredfold << shift;  // below 2^62
  } else if (-shift >= 64) {
    // The value is under 2^47 / 2^64 of a cent, so it rounds to 0; the shift, up to 167, could
    // also exceed the 128-bit type.
    cents = 0;
  } else {
    // Adding half before the shift rounds the magnitude, and the sign is applied afterwards, so
    // 0.125 is 12.5 cents and gives 13, and -0.125 gives -13.
    cents = (hundredfold + (u128{1} << (-shift - 1))) >> -shift;
  }
  const int64_t value = static_cast<int64_t>(cents);
  return IsNegative() ? -value : value;
}

std::string Real48::MoneyText() const {
  if (const std::optional<int64_t> cents = Cents()) return MoneyTextFromCents(*cents);
  // Far beyond any amount: a whole number, which the double holds exactly.
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.2f", ToDouble());
  return buf;
}

std::string MoneyTextFromCents(int64_t cents) {
  const bool negative = cents < 0;
  const uint64_t magnitude =
      negative ? uint64_t{0} - static_cast<uint64_t>(cents) : static_cast<uint64_t>(cents);
  char buf[32];
  std::snprintf(buf, sizeof buf, "%s%llu.%02llu", negative ? "-" : "",
                static_cast<unsigned long long>(magnitude / 100),
                static_cast<unsigned long long>(magnitude % 100));
  return buf;
}

std::optional<int64_t> ParseMoneyText(std::string_view text) {
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  bool negative = false;
  if (!text.empty() && text.front() == '-') {
    negative = true;
    text.remove_prefix(1);
  }
  constexpr uint64_t kLimit = static_cast<uint64_t>(std::numeric_limits<int64_t>::max());
  uint64_t cents = 0;
  int digits = 0;
  int decimals = -1;  // -1 before the decimal point
  bool round_up = false;
  for (const char c : text) {
    if (c == '.') {
      if (decimals >= 0) return std::nullopt;
      decimals = 0;
      continue;
    }
    if (c < '0' || c > '9') return std::nullopt;
    ++digits;
    // The third decimal alone decides the rounding, and later ones are only checked to be digits:
    // "0.1249" gives 12.
    if (decimals >= 2) {
      if (decimals == 2) round_up = c >= '5';
      ++decimals;
      continue;
    }
    // Tested before the multiplication, so that ten times cents plus a 9 cannot pass kLimit.
    if (cents > (kLimit - 9) / 10) return std::nullopt;
    cents = cents * 10 + static_cast<uint64_t>(c - '0');
    if (decimals >= 0) ++decimals;
  }
  if (digits == 0) return std::nullopt;
  // Scales up to cents when fewer than two decimals were typed: "12.5" has reached 125 here and
  // becomes 1250.
  for (int d = decimals < 0 ? 0 : decimals; d < 2; ++d) {
    if (cents > kLimit / 10) return std::nullopt;
    cents *= 10;
  }
  if (round_up) {
    if (cents == kLimit) return std::nullopt;
    ++cents;
  }
  const int64_t value = static_cast<int64_t>(cents);
  return negative ? -value : value;
}

}  // namespace vdx
