#pragma once
// The door's exit handler. Every end of a run, chosen or forced, passes through Trapexit: it
// tells the sysop on the local screen why the door ended and, for every end but a normal
// one, appends a dated entry to the node's error log VDX-nnn.ERR in the door's directory.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "doorsvc/console.h"  // the reason:: exit codes
#include "doorsvc/session_end.h"

namespace vdx {

class Clock;
class DebugLog;
class FileSystem;

struct TerminationReason {
  int exit_code;
  const char* local_text;  // UTF-8 here, shown in CP437 on the local screen; nullptr for none
  const char* log_text;    // the error-log text; nullptr for the normal end
};

// The reason for an exit code that is not a run-time error; nullptr when it has none.
const TerminationReason* FindTerminationReason(int exit_code);

// A run-time error's text: its class prefix ("DOS ERROR : ", "I/O ERROR : ",
// "CRITICAL ERROR : ", "FATAL ERROR : ", "UNKNOWN ERROR : ") and its text, or its number
// when the table has no text for it.
std::string RunTimeErrorText(int number);

// What Trapexit needs from the door.
struct TrapexitContext {
  Clock& clock;
  DebugLog& debug;
  FileSystem& files;
  // Writes one line on the local screen only, in the given PC colour on black.
  std::function<void(int colour, std::string_view text)> local_line;
  std::string error_log_path;  // door directory + error-log prefix + ThisNode + ".ERR"
  std::string program_name;    // "Vendax"
  std::string this_node;       // "001"
  // Problems met on the way out (EXITINFO.BBS not converted back): written to the error log
  // and the local screen whatever the exit code.
  std::vector<std::string> notes;
};

// Reports the end. Exit code 0: "Closing Data Files" and "Normal Termination" on the local
// screen, nothing logged. Other reasons: their entry in the error log (created with its
// header when missing), their local text, a 500 ms wait. Run-time errors: the error number,
// location, class and text (and the detail, when the end carries one) on the local screen
// and in the error log. Notes are shown on the local screen and logged after the reason,
// even on a normal end. A log that cannot be written is reported on the local screen; the
// exit code is never changed.
void Trapexit(const SessionEnd& end, TrapexitContext& context);

}  // namespace vdx
