#pragma once
// DOOR.SYS, the 52-line drop file (or its 31-line older form) that many BBS programs write:
// the port, the caller's name, city, level, time and terminal, and the sysop's name. Line 14
// may hold the caller's password: it is never read into these values.

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/status.h"

namespace vdx {

struct DoorSys {
  std::string com_port;        // line 1: "COM0:" local, "COM1:" ... (the colon may be missing)
  bool local = true;           // line 1 names COM0
  int port = 0;                // line 1 "COMn": n - 1
  std::string baud;            // line 2 as it stands
  long node = 0;               // line 4; 0 when not given
  std::string name;            // line 10: the caller's full name
  std::string city;            // line 11
  uint16_t security = 0;       // line 15
  long minutes_left = 0;       // line 19 as written (callers hold it at a day)
  std::string graphics;        // line 20: "GR" ANSI, "NG" none, "7E" 7-bit, "RIP"
  int screen_length = 0;       // line 21: rows; 0 when not given
  std::string expiry_date;     // line 25: MM/DD/YY
  long user_record = 0;        // line 26; 0 when not given
  std::string sysop_name;      // line 35 (52-line form only; else empty)
  std::string alias;           // line 36 (52-line form only; else empty)
};

// The values of a DOOR.SYS (name: how reports name the file). Lines may end in CR LF or LF,
// blank lines may follow, a line may be of any length (each is cut to 255 characters); the
// 31-line form lacks the sysop's name and the alias. Fewer than 31 lines, or a line that is
// not a number where the door needs one (security level, time left, the number of COMn), is
// Damaged, naming the file and line. The node, screen length and record number are taken
// when they read as numbers.
[[nodiscard]] Status ParseDoorSys(std::string_view name, std::string_view contents, DoorSys* out);

// Whether a DOOR.SYS graphics code (line 20) asks for ANSI: every code but "NG" and "7E".
bool DoorSysGraphicsIsAnsi(std::string_view code);

}  // namespace vdx
