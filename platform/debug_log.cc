/*
 * Stamps each log line with the clock's time, masks card numbers in its text, and sends it either
 * straight to the file or into a buffer that WriteGathered appends in one write. Both routes end
 * in Append, which remembers the first failure until it is taken.
 */
#include "platform/debug_log.h"

#include <cstdio>

#include "platform/card_numbers.h"
#include "platform/clock.h"
#include "platform/file_system.h"

namespace vdx {

Status DebugLog::Log(std::string_view text) {
  if (!enabled()) return Status::Ok();
  const DateTime now = clock_.Now();
  char stamp[32];
  std::snprintf(stamp, sizeof stamp, ".%02d   ", now.hundredths % 100);
  std::string line = " % " + DateText(now) + "  " + TimeText(now) + stamp;
  line.append(MaskCardNumbers(text));
  line += "\r\n";
  if (gathering_) {
    gathered_ += line;
    return Status::Ok();
  }
  return Append(line);
}

Status DebugLog::WriteGathered() {
  gathering_ = false;
  if (gathered_.empty() || !enabled()) return Status::Ok();
  // Emptied before the write, so gathered lines that cannot be written are dropped and not sent
  // again by a later WriteGathered.
  const std::string lines = std::exchange(gathered_, {});
  return Append(lines);
}

Status DebugLog::Append(std::string_view text) {
  const IoError error = files_.AppendBlock(path_, text);
  if (error == kIoOk) return Status::Ok();
  if (failure_ == kIoOk) failure_ = error;
  return Status::IoFailure(error, "Cannot write the debug log " + path_);
}

}  // namespace vdx
