#include "platform/debug_log.h"

#include <cstdio>

#include "platform/card_numbers.h"
#include "platform/clock.h"
#include "platform/file_system.h"

namespace vdx {

IoError DebugLog::Log(std::string_view text) {
  if (!enabled()) return kIoOk;
  const DateTime now = clock_.Now();
  char stamp[32];
  std::snprintf(stamp, sizeof stamp, ".%02d   ", now.hundredths % 100);
  std::string line = " % " + DateText(now) + "  " + TimeText(now) + stamp;
  line.append(MaskCardNumbers(text));
  line += "\r\n";
  if (gathering_) {
    gathered_ += line;
    return kIoOk;
  }
  return Append(line);
}

IoError DebugLog::WriteGathered() {
  gathering_ = false;
  if (gathered_.empty() || !enabled()) return kIoOk;
  const std::string lines = std::exchange(gathered_, {});
  return Append(lines);
}

IoError DebugLog::Append(std::string_view text) {
  const IoError error = files_.AppendBlock(path_, text);
  if (error != kIoOk && failure_ == kIoOk) failure_ = error;
  return error;
}

}  // namespace vdx
