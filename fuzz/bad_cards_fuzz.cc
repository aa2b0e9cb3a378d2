// BADCARDS.LST of any content against any card number, and the number's checks: the Luhn
// test and the masked form for the logs. A number written on a line of its own, or begun on
// a line ending in "*", must be found; the masked form must keep the number's shape and hide
// at least what it promises to.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "door/card_checks.h"
#include "fuzz/fuzz_check.h"
#include "fuzz/fuzz_input.h"

using vdx::fuzz::Fail;

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

void CheckMask(std::string_view number) {
  const std::string masked = vdx::MaskedCardNumber(number);
  if (masked.size() != number.size()) Fail("the masked number has another length");
  size_t digits = 0;
  size_t shown = 0;
  for (size_t i = 0; i < number.size(); ++i) {
    if (IsDigit(number[i])) {
      ++digits;
      if (masked[i] == number[i]) {
        ++shown;
      } else if (masked[i] != '*') {
        Fail("digit %zu became '%c'", i, masked[i]);
      }
    } else if (masked[i] != number[i]) {
      Fail("character %zu other than a digit was changed", i);
    }
  }
  const size_t allowed = digits >= 13 ? 10 : digits / 2;
  if (shown > allowed) Fail("%zu of %zu digits shown", shown, digits);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // Parts: the list, and the card number.
  const auto parts = vdx::fuzz::SplitParts(data, size, 2);
  const std::string_view list = parts[0];
  const std::string_view number = parts[1];

  vdx::BadCardListed(list, number);
  vdx::CheckCardNumber(number);
  CheckMask(number);
  CheckMask(list.substr(0, 40));

  // The number's digits alone, as the sysop would list it.
  std::string digits;
  for (char c : number) {
    if (IsDigit(c)) digits += c;
  }
  if (digits.empty() || digits.size() > 80) return 0;
  if (!vdx::BadCardListed(digits + "\r\n", digits)) Fail("a listed number was not found");
  // After whatever the list holds up to its end mark.
  const std::string before(list.substr(0, list.find('\x1a')));
  if (!vdx::BadCardListed(before + "\n" + digits, digits)) {
    Fail("a number listed after the other lines was not found");
  }
  if (digits.size() > 1 && !vdx::BadCardListed(digits.substr(0, digits.size() / 2) + "*", digits)) {
    Fail("a number under a listed prefix was not found");
  }
  return 0;
}
