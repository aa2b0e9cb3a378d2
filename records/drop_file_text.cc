/*
 * Gives the drop-file parsers trimmed lines and checked numbers. A parser that uses both calls
 * DropFileLines first, so that fields can be taken by index, and then ReadDropFileNumber on single
 * fields. Failures come back as a Damaged status, and a failed number leaves *out unchanged.
 */
#include "records/drop_file_text.h"

#include "platform/door_strings.h"
#include "platform/files.h"
#include "platform/text_lines.h"

namespace vdx {

// A text of 41 characters shows 40 and then dots, so a damaged file cannot flood the report.
std::string QuotedForReport(std::string_view text) {
  return "\"" + std::string(text.substr(0, 40)) + (text.size() > 40 ? "...\"" : "\"");
}

Status ReadDropFileNumber(std::string_view text, long low, long high, std::string_view what,
                          long* out) {
  const Status not_a_number = Status::Damaged(
      std::string(what) + ": " + QuotedForReport(text) + " is not a number", kIoBadNumericFormat);
  size_t i = 0;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  // An empty text or a sign alone ends here.
  if (i == text.size()) return not_a_number;
  long value = 0;
  for (; i < text.size(); ++i) {
    if (text[i] < '0' || text[i] > '9') return not_a_number;
    value = value * 10 + (text[i] - '0');
    // The margin of 1 matters for negatives: with high 32767, "-327680" would otherwise stop at
    // 32768 and pass as -32768. For the same reason low must not lie below -(high + 1).
    if (value > high + 1L) break;  // far enough to know it does not fit
  }
  if (negative) value = -value;
  if (value < low || value > high) {
    return Status::Damaged(std::string(what) + ": " + QuotedForReport(text) +
                               " is out of range " + std::to_string(low) + " to " +
                               std::to_string(high),
                           kIoBadNumericFormat);
  }
  *out = value;
  return Status::Ok();
}

Status DropFileLines(std::string_view name, std::string_view contents, size_t count,
                     size_t max_length, std::vector<std::string>* lines) {
  *lines = TextLines(contents);
  if (lines->size() < count) {
    return Status::Damaged(std::string(name) + " holds " + std::to_string(lines->size()) +
                           " of its " + std::to_string(count) + " lines");
  }
  lines->resize(count);
  // The cut comes before the trim, so leading blanks count toward max_length.
  for (std::string& line : *lines) line = Trim(std::string_view(line).substr(0, max_length));
  return Status::Ok();
}

}  // namespace vdx
