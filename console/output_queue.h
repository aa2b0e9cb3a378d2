#pragma once
// The bytes on their way to the caller's line. Text is appended and handed to the line in
// large non-blocking writes; what the line does not take stays queued, in order. The queue
// notes when the line last took bytes, so a line that takes nothing for a minute counts as
// stalled, and it counts every byte that has left, so a key the caller typed can be looked
// for only once output has actually reached the line.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace vdx {

class CallerLine;
class Clock;

class OutputQueue {
 public:
  // Queued output from this size on is handed to the line at once.
  static constexpr size_t kFlushThreshold = 64 * 1024;
  // A line that takes nothing for this long while output waits is stalled.
  static constexpr int64_t kStallMs = 60000;

  explicit OutputQueue(Clock& clock) : clock_(clock) {}

  // The line bytes go to; nullptr (no line, a local session): bytes are dropped.
  void SetLine(CallerLine* line);

  // Queues bytes behind what waits.
  void Append(std::string_view bytes);
  // Hands bytes to the line straight from the given string when nothing waits (no copy);
  // what the line does not take now is queued.
  void SendThrough(std::string_view bytes);
  // Hands the line as much as it takes now; true when nothing waits any more.
  bool TrySend();
  // Drops what waits.
  void Discard();

  size_t waiting() const { return out_.size() - pos_; }
  bool empty() const { return pos_ == out_.size(); }
  bool full() const { return waiting() >= kFlushThreshold; }
  // Bytes the line has taken since the start: grows whenever output leaves.
  uint64_t sent() const { return sent_; }
  // Whether output has waited a minute without the line taking a byte.
  bool Stalled() const;
  // Milliseconds until the waiting output counts as stalled (0 when it does).
  int64_t MsUntilStall() const;

 private:
  Clock& clock_;
  CallerLine* line_ = nullptr;
  std::string out_;
  size_t pos_ = 0;                // bytes of out_ already handed over
  uint64_t sent_ = 0;
  int64_t last_progress_ms_ = 0;  // valid once progress_noted_
  bool progress_noted_ = false;   // last_progress_ms_ is set for the bytes now waiting
};

}  // namespace vdx
