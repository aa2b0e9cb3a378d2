/*
 * Edits a number as text in a field and stores it only when the edit is accepted and holds a valid
 * number. The Read functions fit the limits to their type and go through EditNumber, the integer
 * ones by way of EditWhole. EditNumber gives EditField a character filter and a check, then parses
 * the final text again, stores the value and redraws the field from the stored number.
 */
#include "tui/number_fields.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "tui/field_edit.h"

namespace vdx::tui {
namespace {

std::string_view Trim(std::string_view t) {
  while (!t.empty() && t.front() == ' ') t.remove_prefix(1);
  while (!t.empty() && t.back() == ' ') t.remove_suffix(1);
  return t;
}

bool Blank(const std::string& t) { return Trim(t).empty(); }

constexpr const char kInvalid[] = "Invalid number - press any key to resume";

std::string RangeMessage(const std::string& min, const std::string& max) {
  return "Error value must be in the range " + min + " to " + max + " - press any key to resume";
}

// Edits a number held as text. parse gives the value of a valid text (nullopt: not a number),
// in_range whether it lies within the limits; store is called with an accepted value.
template <typename V>
InputEnd EditNumber(Toolkit& tk, int x, int y, int w, const std::string& shown, bool is_zero,
                    bool allow_point, const std::function<std::optional<V>(std::string_view)>& parse,
                    const std::function<bool(V)>& in_range, const std::string& range_message,
                    const std::function<void(V)>& store, const std::function<std::string()>& now) {
  const FieldSettings& f = tk.fields();
  std::string line = (is_zero && f.blank_zero) ? std::string() : shown;
  FieldRules rules;
  // Looks at one character at a time, so the minus in "4-2" passes here and it is the parse in
  // check that refuses the text.
  rules.accepts = [allow_point](unsigned char c) {
    return (c >= '0' && c <= '9') || c == '-' || (allow_point && c == '.');
  };
  rules.check = [&](const std::string& t) -> std::optional<std::string> {
    // A blank that keeps the number passes without being parsed, so the store step below has to
    // test the same condition again.
    if (Blank(t) && f.empty_keeps_number) return std::nullopt;
    std::optional<V> v = parse(t);
    if (!v) return std::string(kInvalid);
    if (!in_range(*v)) return range_message;
    return std::nullopt;
  };
  InputEnd end = EditField(tk, x, y, w, line, rules);
  // The dereference relies on check having passed this text before the edit counts as accepted. A
  // blank is left out because it has no value to parse.
  if (end.accepted() && !(Blank(line) && f.empty_keeps_number)) store(*parse(line));
  // Runs after store, so now gives the new number, or after Esc the old one in place of the
  // abandoned text.
  DrawFieldValue(tk.cells(), x, y, w, now(), f.field_attr, f.right_align_numbers);
  return end;
}

// The limits must already lie within T, because the accepted 64-bit value is cast to T without
// another test; the Read functions clamp them first.
template <typename T>
InputEnd EditWhole(Toolkit& tk, int x, int y, int w, T& n, int64_t min, int64_t max) {
  const bool blank = tk.fields().blank_zero;
  return EditNumber<int64_t>(
      tk, x, y, w, std::to_string(n), n == 0, false,
      [](std::string_view t) { return ParseWhole(t); },
      [min, max](int64_t v) { return v >= min && v <= max; },
      RangeMessage(std::to_string(min), std::to_string(max)),
      [&n](int64_t v) { n = static_cast<T>(v); },
      [&n, blank] { return (n == 0 && blank) ? std::string() : std::to_string(n); });
}

// Halves go away from zero. 12.346 becomes 1234.6, then 1235, then 12.35.
double Round2(double v) { return std::round(v * 100.0) / 100.0; }

}  // namespace

std::string FormatReal2(double r) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.2f", r);
  std::string s = buf;
  // A small negative such as -0.001 prints with a sign, which is dropped so that zero has one
  // form.
  if (s == "-0.00") s = "0.00";
  return s;
}

std::optional<int64_t> ParseWhole(std::string_view text) {
  text = Trim(text);
  if (text.empty()) return std::nullopt;
  size_t i = text[0] == '-' ? 1 : 0;
  if (i == text.size()) return std::nullopt;
  for (size_t j = i; j < text.size(); ++j)
    if (text[j] < '0' || text[j] > '9') return std::nullopt;
  // strtoll needs a terminated string, which a string_view does not promise.
  std::string s(text);
  errno = 0;
  char* endp = nullptr;
  long long v = std::strtoll(s.c_str(), &endp, 10);
  // Overflow is told apart from a real limit value only through errno, hence the reset before the
  // call. Twenty nines pass the digit scan and are refused here.
  if (errno == ERANGE) return std::nullopt;
  return static_cast<int64_t>(v);
}

std::optional<double> ParseDecimal(std::string_view text) {
  text = Trim(text);
  if (text.empty()) return std::nullopt;
  size_t i = text[0] == '-' ? 1 : 0;
  int digits = 0, points = 0;
  for (size_t j = i; j < text.size(); ++j) {
    if (text[j] >= '0' && text[j] <= '9') {
      ++digits;
    } else if (text[j] == '.') {
      ++points;
    } else {
      return std::nullopt;
    }
  }
  // Counting digits refuses "." and "-", while ".5" passes with one digit and one point.
  if (digits == 0 || points > 1 || digits > 30) return std::nullopt;
  std::string s(text);
  return std::strtod(s.c_str(), nullptr);
}

InputEnd ReadInteger(Toolkit& tk, int x, int y, int w, int16_t& n, int64_t min, int64_t max) {
  // The range message shows the narrowed limits too: a max of 100000 is reported as 32767.
  return EditWhole(tk, x, y, w, n, std::max<int64_t>(min, INT16_MIN),
                   std::min<int64_t>(max, INT16_MAX));
}

InputEnd ReadWord(Toolkit& tk, int x, int y, int w, uint16_t& n, int64_t min, int64_t max) {
  return EditWhole(tk, x, y, w, n, std::max<int64_t>(min, 0), std::min<int64_t>(max, UINT16_MAX));
}

InputEnd ReadLongInt(Toolkit& tk, int x, int y, int w, int32_t& n, int64_t min, int64_t max) {
  return EditWhole(tk, x, y, w, n, std::max<int64_t>(min, INT32_MIN),
                   std::min<int64_t>(max, INT32_MAX));
}

InputEnd ReadReal(Toolkit& tk, int x, int y, int w, double& r, double min, double max) {
  const bool blank = tk.fields().blank_zero;
  // The limits are rounded the same way as the entry, so a typed edge value compares equal to its
  // limit.
  const double lo = Round2(min), hi = Round2(max);
  return EditNumber<double>(
      tk, x, y, w, FormatReal2(r), r == 0.0, true,
      [](std::string_view t) -> std::optional<double> {
        std::optional<double> v = ParseDecimal(t);
        // Rounding comes before the range test: with a max of 100, an entry of 100.004 becomes
        // 100.00 and is accepted.
        if (v) return Round2(*v);
        return v;
      },
      [lo, hi](double v) { return v >= lo && v <= hi; },
      RangeMessage(FormatReal2(min), FormatReal2(max)), [&r](double v) { r = v; },
      [&r, blank] { return (r == 0.0 && blank) ? std::string() : FormatReal2(r); });
}

}  // namespace vdx::tui
