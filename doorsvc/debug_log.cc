/*
 * Appends one stamped, CRLF-ended line to the debug log for each call, and returns before reading
 * the clock or touching the file while logging is off.
 */
#include "doorsvc/debug_log.h"

#include <cstdio>

#include "doorsvc/session_end.h"
#include "platform/clock.h"
#include "platform/file_system.h"

namespace vdx {

void DebugLog::Log(std::string_view text) {
  if (!enabled()) return;
  const DateTime now = clock_.Now();
  char stamp[32];
  std::snprintf(stamp, sizeof stamp, ".%02d   ", now.hundredths % 100);
  std::string line = " % " + DateText(now) + "  " + TimeText(now) + stamp;
  line.append(text);
  line += "\r\n";
  CheckIo(files_.AppendBlock(path_, line));
}

}  // namespace vdx
