#pragma once
// The debug log: when switched on (/DEBUG or TK_DEBUG=ON), every layer of the door writes one
// line per step into DEBUGnnn.TKD in the program directory. Each line is opened, written and
// closed on its own, so the log survives a crash; only a section that must not wait on the
// disk (the message base's lock held) gathers its lines and writes them once it is over.

#include <string>
#include <string_view>
#include <utility>

#include "platform/files.h"
#include "platform/status.h"

namespace vdx {

class Clock;
class FileSystem;

class DebugLog {
 public:
  DebugLog(Clock& clock, FileSystem& files) : clock_(clock), files_(files) {}

  // Switches the log on, writing to the given file.
  void Enable(std::string path) { path_ = std::move(path); }
  bool enabled() const { return !path_.empty(); }
  const std::string& path() const { return path_; }

  // Appends " % MM-DD-YY  hh:mm:ss.hh   text" when on, with every card number in the text
  // masked (platform/card_numbers.h); nothing when off. Never ends the run: a line that
  // cannot be written is lost, and the failure, naming the log's file, is returned for the
  // caller to act on and its run-time error number kept for failure().
  Status Log(std::string_view text);
  // From now on lines are stamped as they come and kept in memory, until WriteGathered
  // appends them all in one write (and ends the gathering), failing as Log does.
  void Gather() { gathering_ = true; }
  Status WriteGathered();
  // The run-time error number of the first line that could not be written since the last
  // TakeFailure, or 0; the door reports it between operations.
  IoError failure() const { return failure_; }
  IoError TakeFailure() { return std::exchange(failure_, kIoOk); }

 private:
  Clock& clock_;
  FileSystem& files_;
  // Appends text to the file, keeping the first failure.
  Status Append(std::string_view text);

  std::string path_;
  IoError failure_ = kIoOk;
  bool gathering_ = false;
  std::string gathered_;
};

}  // namespace vdx
