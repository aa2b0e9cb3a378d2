#pragma once
// The caller's clock: the minutes left, the inactivity countdown of a key wait, the 5-second
// slots and minutes of the time of day that drive the console's tick, and how often the
// carrier is tested. It keeps the numbers and tells the console what a tick brought; the
// console carries out what follows (hooks, the status line, bells, the end of the run).

#include <cstdint>

#include "platform/clock.h"

namespace vdx {

// The 5-second slot of the hour a time falls in: (minute x 60 + second) div 5.
int SlotOfHour(const DateTime& t);
// The minute of the day: hour x 60 + minute.
int MinuteOfDay(const DateTime& t);
// Milliseconds from t to the start of the next 5-second slot (1 to 5000).
int MsToNextSlot(const DateTime& t);

class SessionClock {
 public:
  // What one tick found.
  struct Tick {
    bool new_slot = false;      // a new 5-second slot began
    bool new_minute = false;    // a new minute of the day began: one minute of time is used
    bool test_carrier = false;  // the carrier is due for a test
  };

  explicit SessionClock(Clock& clock) : clock_(clock) {}

  // The start values: 5 minutes left, inactivity time-out 5, nothing seen yet (so the first
  // tick counts a minute at once).
  void Reset();

  // Reads the time (or, with reuse_time, takes the time the previous tick read when nothing
  // has waited since: a stream of output takes no measurable time) and reports what changed.
  // The time of day is read again only once the next slot boundary may have come. The
  // carrier is due at every tick with force_carrier (a round of a wait), otherwise at most
  // every 20 ms; watch_carrier false (no line) never makes it due.
  Tick Advance(bool force_carrier, bool reuse_time, bool watch_carrier);
  // Time has passed outside the clock's view (a wait, a hook): the next tick reads it.
  void TimePassed() { tick_time_fresh_ = false; }
  // Counts the current slot and minute as seen, so the next tick brings nothing new.
  void Settle();

  int minutes_left() const { return minutes_left_; }
  void SetMinutesLeft(int minutes) { minutes_left_ = minutes; }
  // The sysop's keys give or take time; a negative count takes minutes.
  void AddMinutes(int minutes) { minutes_left_ += minutes; }
  // One minute of the caller's time used (nothing while the time is held).
  void TakeMinute();
  // While held (a chat the sysop does not charge the caller for), minutes are not taken;
  // inactivity and the carrier are still watched.
  void HoldTime(bool held) { time_held_ = held; }
  bool time_held() const { return time_held_; }

  // A key wait begins: the inactivity countdown starts again at the time-out.
  void StartKeyWait() { inactivity_countdown_ = inactivity_timeout_; }
  // Inactivity is counted only while a key wait checks the time.
  void SetWaitingForKey(bool waiting) { waiting_for_key_ = waiting; }
  bool waiting_for_key() const { return waiting_for_key_; }
  // One idle minute inside a key wait; returns the minutes still allowed (1: the warning
  // bell; 0 or less: the end).
  int CountIdleMinute() { return --inactivity_countdown_; }
  int inactivity_timeout() const { return inactivity_timeout_; }

  // Milliseconds until the next slot boundary, from the clock now.
  int MsToNextSlot() const;
  int64_t MonotonicMs() const { return clock_.MonotonicMs(); }

 private:
  Clock& clock_;
  int minutes_left_ = 5;
  int inactivity_timeout_ = 5;
  int inactivity_countdown_ = 5;
  bool waiting_for_key_ = false;
  bool time_held_ = false;
  int last_slot_ = 0;
  int last_minute_ = 0;          // 0: the first tick counts a minute
  bool time_read_ = false;
  int64_t next_slot_mono_ms_ = 0;  // when the next 5-second boundary may have come
  int64_t last_tick_ms_ = 0;       // the monotonic time the last tick read
  bool tick_time_fresh_ = false;   // and nothing has taken time since
  bool carrier_tested_ = false;
  int64_t last_carrier_ms_ = 0;
};

}  // namespace vdx
