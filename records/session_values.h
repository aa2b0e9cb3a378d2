#pragma once
// The session values: what the drop files say about the caller and the system, held for the
// whole run, whichever drop file the session started from.

#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "platform/files.h"
#include "records/drop_file_find.h"
#include "records/exit_info.h"

namespace vdx {

// The caller's and the system's particulars for the whole run.
struct SessionValues {
  std::string bbs_path;         // the drop-file directory with its trailing separator, or ""
  std::string bbs_name;         // DORINFO line 1, upper-cased
  std::string sysop_first;      // lines 2 and 3
  std::string sysop_last;
  std::string sysop_name;       // ProperCase of both, or of line 2 alone
  bool local_mode = true;       // line 4 "COM0"
  int port = 0;                 // line 4 "COMn": n - 1
  std::string baud_text;        // line 5 as it stands ("2400 BAUD,N,8,1")
  std::string caller_first;     // lines 7 and 8
  std::string caller_last;
  std::string caller_name;      // ProperCase as for the sysop
  std::string caller_location;  // line 9
  bool ansi = false;            // line 10 other than "0"
  uint16_t caller_security = 0; // line 11
  int16_t minutes_left = 0;     // line 12
  ExitInfoRecord exit_info;     // EXITINFO.BBS record 0
  std::string exit_info_path;   // where it was read from
  // The file's stamp when a screen last read it again (none: read it the next time), and the
  // file as it was found then (a host path), where a later screen looks for a change.
  std::optional<FileStamp> exit_info_stamp;
  std::string exit_info_found;
  std::array<std::string, 4> flag_texts;  // FlagsA..FlagsD as "X-X-----"
  int page_length = 24;         // ScreenLength when above 0
  DropFileKind drop_file = DropFileKind::kDorinfo;  // the drop file the session started from
  std::string drop_file_path;   // its path
  long user_record = 0;         // the caller's record number the drop file gives; 0 none
  long node = 0;                // the node number the drop file gives; 0 none

  // Whether the caller's record goes back to the BBS in EXITINFO.BBS. Without it the door
  // keeps the record in memory only, and the sysop applies what an order changes.
  bool writes_bbs_record() const { return drop_file == DropFileKind::kDorinfo; }
};

// The eight-character text of a bit set: character k is "X" when bit k - 1 is set, else "-".
std::string BitText(uint8_t bits);

}  // namespace vdx
