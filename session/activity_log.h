#pragma once
// The activity log: one dated line per business event of a call (the door starting, the
// caller entering, orders, messages, pages, the door ending), in the file named by LogFile
// in VENDAX.CFG. Lines look like "> 05-Jan 14:03:22 VDXR John Smith entering door".

#include <memory>
#include <string>
#include <string_view>
#include <utility>

#include "platform/clock.h"
#include "platform/file_system.h"
#include "platform/status.h"

namespace vdx {

// The log of one run: opened once at start-up, closed at shutdown.
class ActivityLog {
 public:
  ActivityLog(Clock& clock, FileSystem& files) : clock_(clock), files_(files) {}

  // Logging starts enabled; the door disables it when LogFile is empty. Lines requested
  // while disabled are dropped.
  void SetEnabled(bool enabled) { enabled_ = enabled; }
  bool enabled() const { return enabled_; }

  // Opens the file for appending (creating it when missing) and writes one empty line that
  // separates this run from the last. Returns the run-time error number on failure.
  IoError Open(std::string_view path, std::string short_id);
  bool is_open() const { return file_ != nullptr; }

  // Writes one line with the mark ">" when enabled. Never ends the run: a line that cannot be
  // written is lost, and the failure, naming the log's file, is returned for the caller to act
  // on and its run-time error number kept for failure().
  Status Line(std::string_view text) { return Marked('>', text); }
  // Writes one line with the given mark ("!" for the version line, "$" for an order).
  Status Marked(char mark, std::string_view text);
  // The run-time error number of the first line that could not be written since the last
  // TakeFailure, or 0; the door reports it between operations.
  IoError failure() const { return failure_; }
  IoError TakeFailure() { return std::exchange(failure_, kIoOk); }

  // Closes the file; lines after it are dropped.
  void Close() { file_.reset(); }

 private:
  Clock& clock_;
  FileSystem& files_;
  bool enabled_ = true;
  std::string path_;
  std::string short_id_;
  std::unique_ptr<OpenFile> file_;
  IoError failure_ = kIoOk;
};

// One log line, without the line end: mark, " ", DD-Mon, " ", hh:mm:ss, " ", id, " ", text,
// with every card number in the text masked (platform/card_numbers.h).
std::string ActivityLogLine(char mark, const DateTime& when, std::string_view short_id,
                            std::string_view text);

}  // namespace vdx
