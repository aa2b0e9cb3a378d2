#pragma once
// DORINFO1.DEF, the twelve-line drop file of RemoteAccess and QuickBBS: the BBS's name, the
// sysop's first and last names, the port ("COM0" local, "COMn"), the baud rate, the caller's
// first and last names and city, ANSI, the security level and the minutes left (line 6 is
// not used). Read in two steps, so that a reader may look at other files between them: the
// lines, then the values they give.

#include <string>
#include <string_view>
#include <vector>

#include "platform/status.h"
#include "records/session_values.h"

namespace vdx {

inline constexpr size_t kDorinfoLines = 12;

// The file's twelve lines (name: how reports name the file), each stripped of blanks at both
// ends; lines after them are dropped. Fewer lines are Damaged (100), "NAME holds n of its 12
// lines"; a line over 255 characters is Damaged (11), "NAME line n is longer than 255
// characters".
[[nodiscard]] Status DorinfoLines(std::string_view name, std::string_view contents,
                                  std::vector<std::string>* lines);

// The session values the twelve lines give: bbs_name (upper case), the sysop's and the
// caller's first and last names (cut to 35 characters) and whole names (ProperCase, cut to
// 35), local_mode and port ("COM0" anywhere in line 4 is a local session, else COMn is port
// n - 1), baud_text, caller_location, ansi (line 10 other than "0"), caller_security and
// minutes_left. A number that is not one or does not fit (the COM port 1-255, the security
// level, the minutes left) is Damaged (106) naming the file's line; the values are then only
// partly set.
[[nodiscard]] Status DorinfoValues(std::string_view name, const std::vector<std::string>& lines,
                                   SessionValues* values);

}  // namespace vdx
