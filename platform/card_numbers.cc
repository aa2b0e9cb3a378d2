/*
 * Hides the digits of card numbers before text is shown or logged. MaskedCardNumber takes its
 * whole input as one number and masks it without a Luhn test. MaskCardNumbers searches free text:
 * GroupsFrom splits a run into digit groups, and the Luhn test decides which joined groups are a
 * card. Both leave the choice of hidden digits to HiddenDigits.
 */
#include "platform/card_numbers.h"

#include <algorithm>
#include <vector>

namespace vdx {
namespace {

constexpr size_t kShortestCard = 13;
constexpr size_t kLongestCard = 19;
constexpr size_t kShownFront = 6;
constexpr size_t kShownBack = 4;

bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsSeparator(char c) { return c == ' ' || c == '-'; }

// The digits with every one that may not be shown turned into "*".
std::string HiddenDigits(std::string_view digits) {
  const bool full = digits.size() >= kShortestCard;
  const size_t front = full ? kShownFront : 0;
  // A short number shows at most half its digits: 7 digits show 3, and a single digit shows none.
  const size_t back = full ? kShownBack : std::min(kShownBack, digits.size() / 2);
  std::string out(digits);
  for (size_t i = front; i + back < out.size(); ++i) out[i] = '*';
  return out;
}

// Where the blanks and hyphens from at end.
size_t SeparatorsEnd(std::string_view text, size_t at) {
  while (at < text.size() && IsSeparator(text[at])) ++at;
  return at;
}

// One group of digits: text[begin, end).
struct DigitGroup {
  size_t begin;
  size_t end;
};

// The groups of the run of digits, blanks and hyphens that begins with the digit at at.
std::vector<DigitGroup> GroupsFrom(std::string_view text, size_t at) {
  std::vector<DigitGroup> groups;
  for (;;) {
    size_t end = at;
    while (end < text.size() && IsDigit(text[end])) ++end;
    groups.push_back({at, end});
    const size_t next = SeparatorsEnd(text, end);
    // Blanks with no digit after them stay outside the groups, so the caller copies them as plain
    // text.
    if (next == end || next == text.size() || !IsDigit(text[next])) return groups;
    at = next;
  }
}

}  // namespace

bool LuhnValid(std::string_view digits) {
  if (digits.empty()) return false;
  int sum = 0;
  bool doubled = true;  // the digit left of the check digit is doubled first
  // With one digit the loop body never runs and sum stays 0, so only "0" passes.
  for (size_t i = digits.size() - 1; i-- > 0;) {
    int value = digits[i] - '0';
    if (doubled) value = value * 2 > 9 ? value * 2 - 9 : value * 2;
    sum += value;
    doubled = !doubled;
  }
  // The outer remainder turns 10 into 0 when sum is a multiple of 10; for 79927398713 the sum is
  // 67 and the check digit 3.
  return digits.back() - '0' == (10 - sum % 10) % 10;
}

std::string MaskedCardNumber(std::string_view number) {
  std::string digits;
  for (char c : number) {
    if (IsDigit(c)) digits += c;
  }
  const std::string shown = HiddenDigits(digits);
  std::string out;
  size_t next_digit = 0;
  for (size_t i = 0; i < number.size();) {
    if (IsDigit(number[i])) {
      out += shown[next_digit++];
      ++i;
    } else if (IsSeparator(number[i])) {
      const size_t end = SeparatorsEnd(number, i);
      const bool between_digits = i > 0 && IsDigit(number[i - 1]) && end < number.size() &&
                                  IsDigit(number[end]);
      if (!between_digits) out.append(number.substr(i, end - i));
      i = end;
    } else {
      out += number[i++];
    }
  }
  return out;
}

std::string MaskCardNumbers(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size();) {
    if (!IsDigit(text[i])) {
      out += text[i++];
      continue;
    }
    const std::vector<DigitGroup> groups = GroupsFrom(text, i);
    for (size_t g = 0; g < groups.size();) {
      // The longest card number that begins with group g, if any.
      std::string digits;
      std::string card;
      size_t last = g;
      for (size_t h = g; h < groups.size(); ++h) {
        digits.append(text.substr(groups[h].begin, groups[h].end - groups[h].begin));
        // More groups could only lengthen the digits. A lone group of 20 or more ends here too,
        // with card empty, and is copied as it stands.
        if (digits.size() > kLongestCard) break;
        if (digits.size() >= kShortestCard && LuhnValid(digits)) {
          // A later, longer match replaces this one.
          card = digits;
          last = h;
        }
      }
      if (card.empty()) {
        out.append(text.substr(groups[g].begin, groups[g].end - groups[g].begin));
      } else {
        out += HiddenDigits(card);
      }
      // Without a card, last is still g, so the next group gets its own try; after one, the groups
      // it used are skipped.
      g = last + 1;
      if (g < groups.size()) {
        out.append(text.substr(groups[g - 1].end, groups[g].begin - groups[g - 1].end));
      }
    }
    i = groups.back().end;
  }
  return out;
}

}  // namespace vdx
