/*
 * Bytes wait in out_, and pos_ marks how far the line has taken them, so a partial send moves
 * nothing in memory. Both send loops end when the line takes 0 bytes. TrySend alone notes the
 * stall time, so fresh output counts towards a stall only after a TrySend has left some waiting.
 */
#include "console/output_queue.h"

#include <algorithm>

#include "platform/caller_line.h"
#include "platform/clock.h"

namespace vdx {

void OutputQueue::SetLine(CallerLine* line) {
  line_ = line;
  if (!line_) Discard();
}

void OutputQueue::Append(std::string_view bytes) {
  if (!line_ || bytes.empty()) return;
  if (empty()) {
    out_.clear();
    pos_ = 0;
    // A TrySend that empties the queue leaves this set; cleared here, or new bytes would inherit
    // an old stall time.
    progress_noted_ = false;
  }
  out_.append(bytes);
}

void OutputQueue::SendThrough(std::string_view bytes) {
  if (!line_) return;
  // Sending past waiting bytes would break their order.
  if (empty()) {
    while (!bytes.empty()) {
      const size_t n = line_->Send(bytes);
      if (n == 0) break;
      sent_ += n;
      bytes.remove_prefix(n);
    }
  }
  Append(bytes);
}

bool OutputQueue::TrySend() {
  if (!line_) {
    Discard();
    return true;
  }
  bool progress = false;
  while (pos_ < out_.size()) {
    const size_t n = line_->Send(std::string_view(out_).substr(pos_));
    if (n == 0) break;
    pos_ += n;
    sent_ += n;
    progress = true;
  }
  if (pos_ < out_.size()) {
    // The clock is read only when output is left waiting: the stall time counts from here,
    // and starts again whenever the line takes bytes.
    if (progress || !progress_noted_) {
      last_progress_ms_ = clock_.MonotonicMs();
      progress_noted_ = true;
    }
    return false;
  }
  out_.clear();
  pos_ = 0;
  return true;
}

void OutputQueue::Discard() {
  out_.clear();
  pos_ = 0;
  progress_noted_ = false;
}

bool OutputQueue::Stalled() const { return MsUntilStall() == 0; }

int64_t OutputQueue::MsUntilStall() const {
  if (empty() || !progress_noted_) return kStallMs;
  // Noted at 1000 and asked at 41000, this gives 20000.
  return std::max<int64_t>(0, kStallMs - (clock_.MonotonicMs() - last_progress_ms_));
}

}  // namespace vdx
