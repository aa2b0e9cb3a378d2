/*
 * Turns the text of a DORINFO1.DEF into session values in two steps. DorinfoLines splits the text,
 * checks count and length and trims; DorinfoValues then takes the lines by fixed index. A failed
 * number ends the second step at once, so the fields it would have set after that keep what they
 * held.
 */
#include "records/dorinfo_def.h"

#include "platform/door_strings.h"
#include "platform/proper_case.h"
#include "platform/text_lines.h"
#include "records/drop_file_text.h"

namespace vdx {
namespace {

constexpr size_t kLineMax = 255;
constexpr size_t kNameMax = 35;

std::string Cut(std::string_view text, size_t max) { return std::string(text.substr(0, max)); }

// An empty last name adds no space, so "ORLA" alone gives "Orla".
std::string NameOf(std::string_view first, std::string_view last) {
  if (last.empty()) return ProperCase(first);
  return ProperCase(std::string(first) + " " + std::string(last));
}

Status TooFewLines(std::string_view name, size_t lines) {
  return Status::Damaged(std::string(name) + " holds " + std::to_string(lines) +
                         " of its 12 lines");
}

}  // namespace

Status DorinfoLines(std::string_view name, std::string_view contents,
                    std::vector<std::string>* lines) {
  *lines = TextLines(contents);
  // The count comes before the resize, which would otherwise pad a short file with empty lines and
  // hide the loss.
  if (lines->size() < kDorinfoLines) return TooFewLines(name, lines->size());
  lines->resize(kDorinfoLines);
  for (size_t i = 0; i < lines->size(); ++i) {
    std::string& line = (*lines)[i];
    // Length is measured before trimming, so blanks at the ends count; lines past the twelfth are
    // already gone and may be longer.
    if (line.size() > kLineMax) {
      return Status::Damaged(std::string(name) + " line " + std::to_string(i + 1) +
                                 " is longer than " + std::to_string(kLineMax) + " characters",
                             kIoInvalidFormat);
    }
    line = Trim(line);
  }
  return Status::Ok();
}

Status DorinfoValues(std::string_view name, const std::vector<std::string>& lines,
                     SessionValues* values) {
  if (lines.size() < kDorinfoLines) return TooFewLines(name, lines.size());
  auto line_what = [&](int n) { return std::string(name) + " line " + std::to_string(n); };
  values->bbs_name = UpperCase(lines[0]);
  values->sysop_first = Cut(lines[1], kNameMax);
  values->sysop_last = Cut(lines[2], kNameMax);
  // Two parts of 35 and a space make up to 71 characters, so the joined name is cut again.
  values->sysop_name = Cut(NameOf(values->sysop_first, values->sysop_last), kNameMax);
  if (lines[3].find("COM0") != std::string::npos) {
    values->local_mode = true;
    values->port = 0;
  } else {
    // "COM2" gives "2" and so port 1. What follows the first three characters must be a plain
    // number: "COM1:" gives "1:", which is refused.
    const std::string number = Trim(lines[3].size() > 3 ? lines[3].substr(3) : "");
    long port = 0;
    if (Status s = ReadDropFileNumber(number, 1, 255, line_what(4) + " (COM port)", &port);
        !s.ok()) {
      return s;
    }
    values->port = static_cast<int>(port) - 1;
    values->local_mode = false;
  }
  values->baud_text = Cut(lines[4], kNameMax);
  values->caller_first = Cut(lines[6], kNameMax);
  values->caller_last = Cut(lines[7], kNameMax);
  values->caller_name = Cut(NameOf(values->caller_first, values->caller_last), kNameMax);
  values->caller_location = lines[8];
  values->ansi = lines[9] != "0";
  long security = 0;
  if (Status s =
          ReadDropFileNumber(lines[10], 0, 65535, line_what(11) + " (security level)", &security);
      !s.ok()) {
    return s;
  }
  values->caller_security = static_cast<uint16_t>(security);
  long minutes = 0;
  // The range is that of int16_t, so the cast below keeps the value.
  if (Status s = ReadDropFileNumber(lines[11], -32768, 32767,
                                    line_what(12) + " (minutes left)", &minutes);
      !s.ok()) {
    return s;
  }
  values->minutes_left = static_cast<int16_t>(minutes);
  return Status::Ok();
}

}  // namespace vdx
