/*
 * Checks a card before a sale: the check digit, a list of refused numbers and the expiry date. The
 * three checks are independent and keep no state, so they can run in any order. Separators are
 * dropped before numbers are compared.
 */
#include "sale/card_checks.h"

#include "platform/card_numbers.h"

namespace vdx {
namespace {

constexpr size_t kLuhnSpan = 20;
constexpr size_t kListLineMax = 80;
constexpr int kMasterCardRangeFirst = 2221;
constexpr int kMasterCardRangeLast = 2720;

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
  const size_t star = line.find('*');
  // A star makes the entry a prefix: "4111*" refuses every number beginning with 4111. A lone "*"
  // matches nothing.
  if (line.size() > 1 && star != std::string::npos) {
    line = Without(line, "*");
    if (line.empty()) return false;
    const std::string prefix = number.size() > line.size() ? number.substr(0, star) : number;
    return prefix == line;
  }
  return !line.empty() && number == line;
}

}  // namespace

char CheckCardNumber(std::string_view number) {
  std::string digits;
  // The cut comes before the separators are dropped; sixteen digits with three spaces take 19
  // characters and fit.
  for (char c : number.substr(0, kLuhnSpan)) {
    if (c >= '0' && c <= '9') digits += c;
  }
  if (!LuhnValid(digits)) return '\0';
  if (digits.size() >= 4) {
    const int prefix = std::stoi(digits.substr(0, 4));
    // These prefixes begin with 2 but are reported as '5', like the older MasterCard numbers.
    if (prefix >= kMasterCardRangeFirst && prefix <= kMasterCardRangeLast) return '5';
  }
  return digits.front();
}

bool BadCardListed(std::string_view list_text, std::string_view number) {
  const std::string wanted = Without(number, "- ");
  if (wanted.empty()) return false;
  // A DOS text file may end at this character, so anything after it is ignored.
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

bool ExpiryDateValid(std::string_view expiry, const DateTime& today) {
  auto digit = [&](size_t at) { return expiry[at] >= '0' && expiry[at] <= '9'; };
  if (expiry.size() != 5 || (expiry[2] != '/' && expiry[2] != '-') || !digit(0) || !digit(1) ||
      !digit(3) || !digit(4)) {
    return false;
  }
  const int month = (expiry[0] - '0') * 10 + (expiry[1] - '0');
  const int two_digit_year = (expiry[3] - '0') * 10 + (expiry[4] - '0');
  if (month < 1 || month > 12) return false;
  // Picks the century nearest today: in 1994, "05" becomes 1905, then 2005.
  int year = today.year - today.year % 100 + two_digit_year;
  if (year < today.year - 50) year += 100;
  if (year >= today.year + 50) year -= 100;
  // Counted in months, so a card is good through its expiry month.
  return year * 12 + month >= today.year * 12 + today.month;
}

}  // namespace vdx
