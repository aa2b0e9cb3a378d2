#pragma once
// The drop files the BBS leaves for the door: DORINFO1.DEF, twelve lines of the caller's and
// the system's particulars, and EXITINFO.BBS, the RemoteAccess 2.00 session record. Reading
// them fills the session values that the rest of the door shows and uses, decides between a
// local and a remote session and checks the BBS's system directory. The files' bytes are
// read by records/dorinfo_def.h and records/exit_info.h; this is what the console adds.

#include <string>
#include <string_view>

#include "platform/status.h"
#include "records/exit_info.h"
#include "records/session_values.h"

namespace vdx {

class Console;
class DoorServices;
struct BbsVersionFlags;

// Copies the session's mode, port, ANSI mode and minutes into the console and redraws the
// status line.
void ApplySessionToConsole(const SessionValues& values, Console& console);

// Into *checked the path with one trailing separator ("\", or "/" for a path written with
// "/"), after proving that the directory exists. When it does not: "A Directory Change error
// has occured trying to locate" and the path to both consoles, a 2-second wait, the debug-log
// line, and an End status with reason 6. An empty path is the current directory and stays
// empty; the root ("\" or "/") is given as it is.
[[nodiscard]] Status DirCheck(std::string_view path, DoorServices& services, std::string* checked);

// Into *sys_dir the BBS system directory (RA for RemoteAccess, QUICK for QuickBBS) through
// DirCheck. When the BBS's variable is not set: the local warning, the version flags cleared,
// ".\".
[[nodiscard]] Status GetSysDir(DoorServices& services, BbsVersionFlags& flags,
                               std::string* sys_dir);

// Reads "dorinfo" + the first two characters of line_number + ".def" and EXITINFO.BBS from
// bbs_path into *values, copies the session's mode, port, ANSI mode and minutes into the
// console and checks the system directory. A missing drop file gives an End status with
// reason 4, a missing EXITINFO.BBS with reason 5, a bad directory with 6; damaged files (a
// short record, missing lines, numbers that are not numbers or do not fit, lines over 255
// characters) give their run-time error and say what was wrong.
[[nodiscard]] Status GetDorinfo(std::string_view line_number, std::string_view bbs_path, DoorServices& services,
                BbsVersionFlags& flags, SessionValues* values);

// Reads EXITINFO.BBS into the record: a missing file gives an End status with reason 5, a
// damaged one its run-time error. Used at start-up and before every screen display.
[[nodiscard]] Status ReadSessionRecord(std::string_view path, ExitInfoRecord* record, DoorServices& services);

}  // namespace vdx
