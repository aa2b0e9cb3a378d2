#pragma once
// The door's exit handler. Every end of a run, chosen or forced, passes through Trapexit: it
// tells the sysop on the local screen why the door ended and, for every end but a normal
// one, appends a dated entry to the node's error log VDX-nnn.ERR in the door's directory.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "console/console.h"  // the reason:: exit codes
#include "platform/session_end.h"

namespace vdx {

namespace reason {
// A local session (COM0, no line on the command line) without a terminal: nobody could ever
// press a key, so the run ends at once.
inline constexpr int kNoTerminal = 9;
}  // namespace reason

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
  // A start-up failure that ended the run, already shown when it happened: written to the
  // error log whatever the exit code.
  std::vector<std::string> log_lines = {};
  // Where the sysop also sees what is shown when there is no local screen (standard error);
  // empty when the local screen is watched. Gets every line but those of a normal end.
  std::function<void(std::string_view text)> notice = {};
};

// The text as one line of a log: control bytes (CR, LF, chr(11), Esc, NUL, ...) copied from a
// damaged file are shown as "<0D>", so an entry stays one line and no escape sequence reaches
// a terminal that shows the log.
std::string LogSafe(std::string_view text);

// Reports the end. Exit code 0: "Closing Data Files" and "Normal Termination" on the local
// screen, nothing logged. Other reasons: their entry in the error log (created with its
// header when missing), their local text, a 500 ms wait. Run-time errors: the error number,
// location, class and text (and the detail, when the end carries one) on the local screen
// and in the error log. Notes are shown on the local screen and logged after the reason,
// even on a normal end, and so are log lines. An end's detail is logged after its reason. A
// log that cannot be written is reported on the local screen, and one that did not exist
// before is not left behind part-written; the exit code is never changed.
void Trapexit(const SessionEnd& end, TrapexitContext& context);

}  // namespace vdx
