#pragma once
// How a door run ends. Every end, chosen or forced, from whatever depth, is a SessionEnd
// thrown to the top of the run, where the exit procedure and the exit handler report it and
// the program leaves with its exit code. The same works in-process, so a test can run a whole
// session and read how it ended.

#include <source_location>
#include <string>

#include "platform/files.h"
#include "platform/status.h"

namespace vdx {

// Termination reasons (exit codes), the errorlevels a run ends with.
namespace reason {
constexpr int kNormal = 0;
constexpr int kCarrierLost = 1;
constexpr int kTimeLimit = 2;
constexpr int kInactivity = 3;
constexpr int kDorinfoMissing = 4;
constexpr int kExitInfoMissing = 5;
constexpr int kDirectoryError = 6;
constexpr int kOutputStalled = 7;
constexpr int kHangUp = 10;
constexpr int kCtrlBreak = 255;
}  // namespace reason

struct SessionEnd {
  int exit_code = 0;     // the errorlevel the BBS sees
  int error_number = 0;  // a fatal run-time error's number (then exit_code == error_number)
  std::string where;     // a fatal error's location, for the error report
  std::string detail = {};  // what was wrong with damaged input, for the error report
};

// Ends the run with a termination reason's exit code (0, 1, 2, 3, 4, 5, 6, 7, 10, 255).
[[noreturn]] void EndSession(int exit_code);
// The same, saying what caused it ("Error 5 Trying To Create ...EXITINFO.110") for the error
// log.
[[noreturn]] void EndSession(int exit_code, std::string detail);

// Ends the run with a fatal run-time error (2 file not found, 100 read past end, ...).
[[noreturn]] void RunTimeError(int number,
                               std::source_location where = std::source_location::current());

// Ends the run with a fatal run-time error caused by damaged input, saying what was wrong
// ("DORINFO1.DEF line 11: \"abc\" is not a number") for the error log.
[[noreturn]] void RunTimeError(int number, std::string detail,
                               std::source_location where = std::source_location::current());

// Ends the run as a failed status says: a termination reason (its message, when there is one,
// for the error log) or a run-time error (its message as the detail). For the features and
// door/, which alone turn statuses into ends (see platform/status.h). Does nothing when s is
// ok.
void EndRun(const Status& s, std::source_location where = std::source_location::current());

// Ends the run when an I/O operation that nothing else handles failed.
inline void CheckIo(IoError error, std::source_location where = std::source_location::current()) {
  if (error != kIoOk) RunTimeError(error, where);
}

}  // namespace vdx
