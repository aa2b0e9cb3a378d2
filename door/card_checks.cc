/*
 * Works on card numbers as text and keeps no state between calls. CheckCardNumber computes the
 * Luhn check digit, BadCardListed walks a list line by line and hands the lines to LineMatches,
 * and MaskedCardNumber hides digits while leaving the layout as it was. CheckCardNumber and
 * MaskedCardNumber pass over characters that are not digits, while the list comparison removes
 * only certain separators.
 */
#include "door/card_checks.h"

#include <algorithm>

namespace vdx {
namespace {

constexpr size_t kLuhnSpan = 20;
constexpr size_t kListLineMax = 80;
constexpr size_t kFullCardDigits = 13;

std::string Without(std::string_view text, std::string_view remove) {
  std::string out;
  for (char c : text) {
    if (remove.find(c) == std::string_view::npos) out += c;
  }
  return out;
}

bool LineMatches(std::string_view raw_line, const std::string& number) {
  if (!raw_line.empty() && raw_line[0] == ';') return false;
  std::string line = Without(raw_line, "- /\\");
  // Found after the separators are gone, so the position is also the length of the prefix:
  // "4111-11*" gives 6.
  const size_t star = line.find('*');
  if (line.size() > 1 && star != std::string::npos) {
    line = Without(line, "*");
    if (line.empty()) return false;
    // Only a number longer than the entry is cut to the prefix; a shorter or equally long one must
    // equal the entry.
    const std::string prefix = number.size() > line.size() ? number.substr(0, star) : number;
    return prefix == line;
  }
  return !line.empty() && number == line;
}

}  // namespace

char CheckCardNumber(std::string_view number) {
  std::string digits;
  for (char c : number.substr(0, kLuhnSpan)) {
    if (c >= '0' && c <= '9') digits += c;
  }
  if (digits.empty()) return '\0';
  int sum = 0;
  bool doubled = true;  // the digit left of the check digit is doubled first
  // Starts just left of the check digit; testing before the decrement lets the unsigned index
  // reach 0 and stop. A lone digit skips the loop.
  for (size_t i = digits.size() - 1; i-- > 0;) {
    int value = digits[i] - '0';
    if (doubled) value = value * 2 > 9 ? value * 2 - 9 : value * 2;
    sum += value;
    doubled = !doubled;
  }
  // 79927398713 sums to 67 without its last digit, so 3 is expected; the outer remainder turns 10
  // into 0.
  const int expected = (10 - sum % 10) % 10;
  return digits.back() - '0' == expected ? digits.front() : '\0';
}

bool BadCardListed(std::string_view list_text, std::string_view number) {
  const std::string wanted = Without(number, "- ");
  if (wanted.empty()) return false;
  list_text = list_text.substr(0, list_text.find('\x1a'));
  while (!list_text.empty()) {
    const size_t end = list_text.find('\n');
    std::string_view line = list_text.substr(0, end);
    list_text = end == std::string_view::npos ? std::string_view() : list_text.substr(end + 1);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (LineMatches(line.substr(0, kListLineMax), wanted)) return true;
  }
  return false;
}

std::string MaskedCardNumber(std::string_view number) {
  const size_t digits = static_cast<size_t>(std::count_if(
      number.begin(), number.end(), [](char c) { return c >= '0' && c <= '9'; }));
  const size_t front = digits >= kFullCardDigits ? 6 : 0;
  // Half is rounded down: five digits show two and hide three, twelve show four.
  const size_t back = digits >= kFullCardDigits ? 4 : std::min<size_t>(4, digits / 2);
  std::string out(number);
  size_t seen = 0;
  for (char& c : out) {
    if (c < '0' || c > '9') continue;
    if (seen >= front && seen < digits - back) c = '*';
    ++seen;
  }
  return out;
}

}  // namespace vdx
