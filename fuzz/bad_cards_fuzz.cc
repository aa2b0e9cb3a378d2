// BADCARDS.LST of any content against any card number, and the number's checks: the Luhn
// test, the masked form for logs and messages, and the masking of free text. A number written
// on a line of its own, or begun on a line ending in "*", must be found; the masked form must
// keep the number's shape (less the blanks and hyphens between its digits) and hide at least
// what it promises to; a card number put into any text must not come out whole.

#include <cstddef>
#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz/fuzz_check.h"
#include "fuzz/fuzz_input.h"
#include "platform/card_numbers.h"
#include "sale/card_checks.h"

using vdx::fuzz::Fail;

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsSeparator(char c) { return c == ' ' || c == '-'; }

// The number without the blanks and hyphens that stand between two digits.
std::string Shape(std::string_view number) {
  std::string out;
  for (size_t i = 0; i < number.size(); ++i) {
    if (IsSeparator(number[i])) {
      size_t end = i;
      while (end < number.size() && IsSeparator(number[end])) ++end;
      if (i > 0 && IsDigit(number[i - 1]) && end < number.size() && IsDigit(number[end])) {
        i = end - 1;
        continue;
      }
    }
    out += number[i];
  }
  return out;
}

void CheckMask(std::string_view number) {
  const std::string masked = vdx::MaskedCardNumber(number);
  const std::string shape = Shape(number);
  if (masked.size() != shape.size()) Fail("the masked number has another length");
  size_t digits = 0;
  size_t shown = 0;
  for (size_t i = 0; i < shape.size(); ++i) {
    if (IsDigit(shape[i])) {
      ++digits;
      if (masked[i] == shape[i]) {
        ++shown;
      } else if (masked[i] != '*') {
        Fail("digit %zu became '%c'", i, masked[i]);
      }
    } else if (masked[i] != shape[i]) {
      Fail("character %zu other than a digit was changed", i);
    }
  }
  const size_t allowed = digits >= 13 ? 10 : digits / 2;
  if (shown > allowed) Fail("%zu of %zu digits shown", shown, digits);
}

size_t Occurrences(std::string_view text, std::string_view part) {
  size_t count = 0;
  for (size_t at = text.find(part); at != std::string_view::npos; at = text.find(part, at + 1)) {
    ++count;
  }
  return count;
}

// A card number made of the digits (13 to 19 of them, the last one made the check digit) put
// between two blanks into the text, which is then masked: the number must not come out whole
// (the text may hold the same digits in a run too long for a card number).
void CheckTextMask(std::string_view text, std::string digits) {
  if (digits.size() < 13) return;
  digits.resize(std::min<size_t>(digits.size(), 19));
  for (char check = '0'; check <= '9'; ++check) {
    digits.back() = check;
    if (vdx::LuhnValid(digits)) break;
  }
  const size_t at = text.size() / 2;
  const std::string with_card =
      std::string(text.substr(0, at)) + " " + digits + " " + std::string(text.substr(at));
  if (Occurrences(vdx::MaskCardNumbers(with_card), digits) > Occurrences(text, digits)) {
    Fail("the card number %s came out whole", digits.c_str());
  }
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
  vdx::MaskCardNumbers(list);
  CheckTextMask(list.substr(0, 200), digits);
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
