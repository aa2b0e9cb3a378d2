#pragma once
// The session from a drop file that comes without EXITINFO.BBS (DOOR32.SYS, DOOR.SYS): the
// door keeps the caller's record in memory, made from what the file says, and every field
// the file does not carry has a stated default:
//   BBS name        DOOR32.SYS line 4, upper-cased; "THE BBS" for DOOR.SYS
//   sysop's name    DOOR.SYS line 35; empty for DOOR32.SYS
//   caller's city   DOOR.SYS line 11; empty for DOOR32.SYS
//   page length     DOOR.SYS line 21 when 1 to 255; else 24
//   subscription    DOOR.SYS line 25 when it holds a date; else none
//   flags A to D    all off; netmail credit 0; attributes clear; date format MM-DD-YY
// Names are kept as the BBS wrote them (cut to 35 characters); a time left of more than a
// day is held at a day.

#include "platform/status.h"
#include "records/drop_file_find.h"

namespace vdx {

class DoorServices;
struct SessionValues;

// The BBS name of a DOOR.SYS session.
inline constexpr char kDoorSysBbsName[] = "THE BBS";
// The most minutes left the door believes: some BBS programs write seconds on that line.
inline constexpr int kMostMinutesLeft = 24 * 60;

// Reads the DOOR32.SYS or DOOR.SYS of drop into *values and copies the session's mode,
// port, ANSI mode and minutes into the console. A missing file is an End status with reason 4;
// a damaged one gives its run-time error and says what was wrong (file and line).
[[nodiscard]] Status GetDropFileSession(const DropFile& drop, DoorServices& services,
                                        SessionValues* values);

}  // namespace vdx
