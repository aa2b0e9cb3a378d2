#pragma once
// What every drop-file reader needs to read a text drop file: its lines stripped of blanks,
// numbers checked where the door needs one, and damage reported with the file and the line.

#include <string>
#include <string_view>
#include <vector>

#include "platform/status.h"

namespace vdx {

// The text quoted in a report, at most 40 characters ("..." after a longer one).
std::string QuotedForReport(std::string_view text);

// A whole number with an optional sign, within [low, high], into *out; otherwise a Damaged
// status with "Bad numeric format" (106) saying "what: "text" is not a number" or "... is out
// of range low to high". what names the file's line: "DOOR32.SYS line 8 (security level)".
[[nodiscard]] Status ReadDropFileNumber(std::string_view text, long low, long high,
                                        std::string_view what, long* out);

// The file's first `count` lines (LF or CR LF, chr(26) ends the file), each cut to max_length
// and stripped of blanks at both ends; lines after them are dropped. A file with fewer lines
// is Damaged: "NAME holds n of its count lines".
[[nodiscard]] Status DropFileLines(std::string_view name, std::string_view contents, size_t count,
                                   size_t max_length, std::vector<std::string>* lines);

}  // namespace vdx
