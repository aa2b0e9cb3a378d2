#pragma once
// DOOR32.SYS, the eleven-line drop file most Linux BBS programs write for a door: the
// caller's line, the BBS, and the caller's name, level, time and terminal.

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/status.h"

namespace vdx {

struct Door32Sys {
  int comm_type = 0;        // line 1: 0 local, 1 serial, 2 telnet (a socket)
  long handle = -1;         // line 2: the descriptor the door inherits; -1 or 0 for none
  std::string baud;         // line 3 as it stands ("38400")
  std::string bbs_name;     // line 4: the BBS program's name and version
  long user_record = 0;     // line 5: the caller's record number, 1-based; 0 when not given
  std::string real_name;    // line 6
  std::string alias;        // line 7
  uint16_t security = 0;    // line 8
  long minutes_left = 0;    // line 9 as written (callers hold it at a day)
  int emulation = 0;        // line 10: 0 ASCII, 1 ANSI, 2 Avatar, 3 RIP, 4 Max Graphics
  long node = 0;            // line 11; 0 when not given
};

// The values of a DOOR32.SYS (name: how reports name the file). Lines may end in CR LF or
// LF, blank lines may follow, a line may be of any length (each is cut to 255 characters).
// Fewer than eleven lines, or a line that is not a number where the door needs one (comm
// type, handle, security level, time left, emulation), is Damaged, naming the file and line.
// The record number, the node and the baud rate are taken when they read as numbers.
[[nodiscard]] Status ParseDoor32Sys(std::string_view name, std::string_view contents,
                                    Door32Sys* out);

}  // namespace vdx
