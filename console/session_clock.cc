/*
 * Combines two clocks: the monotonic time tells when a slot boundary may have come, and only then
 * is the time of day read to see whether the slot or minute number changed. Advance keeps the
 * numbers last seen, Settle sets them to the present ones, and Reset forgets them.
 */
#include "console/session_clock.h"

#include <algorithm>

namespace vdx {
namespace {

constexpr int kSlotMs = 5000;
// Between waits the carrier (a system call on a real line) is tested at most this often.
constexpr int64_t kCarrierTestMs = 20;

int MsIntoSlot(const DateTime& t) {
  // At 12:01:02.50, 62 mod 5 is 2, so 2500 ms of the slot have gone.
  return ((t.minute * 60 + t.second) % 5) * 1000 + t.hundredths * 10;
}

}  // namespace

int SlotOfHour(const DateTime& t) { return (t.minute * 60 + t.second) / 5; }

int MinuteOfDay(const DateTime& t) { return t.hour * 60 + t.minute; }

// On a boundary this is a full 5000, not 0.
int MsToNextSlot(const DateTime& t) { return kSlotMs - MsIntoSlot(t); }

void SessionClock::Reset() {
  minutes_left_ = 5;
  inactivity_timeout_ = 5;
  inactivity_countdown_ = 5;
  waiting_for_key_ = false;
  time_held_ = false;
  last_slot_ = 0;
  last_minute_ = 0;
  time_read_ = false;
  tick_time_fresh_ = false;
  carrier_tested_ = false;
}

SessionClock::Tick SessionClock::Advance(bool force_carrier, bool reuse_time,
                                         bool watch_carrier) {
  Tick tick;
  const int64_t mono = reuse_time && tick_time_fresh_ ? last_tick_ms_ : clock_.MonotonicMs();
  last_tick_ms_ = mono;
  tick_time_fresh_ = true;
  if (!time_read_ || mono >= next_slot_mono_ms_) {
    tick_time_fresh_ = false;  // what the tick brings may take time (hooks, the status line)
    const DateTime now = clock_.Now();
    time_read_ = true;
    // mono was read before the time of day, so this can fall a little early; that tick then finds
    // the same slot and sets it again.
    next_slot_mono_ms_ = mono + vdx::MsToNextSlot(now);
    const int slot = SlotOfHour(now);
    // Tested for a difference, not an increase, because the slot goes from 719 back to 0 each
    // hour.
    if (slot != last_slot_) {
      last_slot_ = slot;
      tick.new_slot = true;
    }
    const int minute = MinuteOfDay(now);
    if (minute != last_minute_) {
      last_minute_ = minute;
      tick.new_minute = true;
    }
  }
  if (watch_carrier &&
      (force_carrier || !carrier_tested_ || mono - last_carrier_ms_ >= kCarrierTestMs)) {
    carrier_tested_ = true;
    last_carrier_ms_ = mono;
    tick.test_carrier = true;
  }
  return tick;
}

void SessionClock::Settle() {
  const DateTime now = clock_.Now();
  last_slot_ = SlotOfHour(now);
  last_minute_ = MinuteOfDay(now);
}

void SessionClock::TakeMinute() {
  // The count has no floor and can go below 0.
  if (!time_held_) --minutes_left_;
}

int SessionClock::MsToNextSlot() const { return std::max(10, vdx::MsToNextSlot(clock_.Now())); }

}  // namespace vdx
