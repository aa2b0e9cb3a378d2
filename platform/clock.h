#pragma once
// Time of day, the date, and waiting. The real clock reads the system; the virtual clock is
// for tests and moves only when told (or when a wait advances it).

#include <cstdint>
#include <mutex>
#include <string>

namespace vdx {

struct DateTime {
  int year = 1994;   // four digits
  int month = 1;     // 1-12
  int day = 1;       // 1-31
  int hour = 0;      // 0-23
  int minute = 0;
  int second = 0;
  int hundredths = 0;
  int weekday = 0;   // 0 Sunday .. 6 Saturday
};

class Clock {
 public:
  virtual ~Clock() = default;
  virtual DateTime Now() = 0;
  // Milliseconds from an arbitrary start, never going back.
  virtual int64_t MonotonicMs() = 0;
  // Waits the given time (a tone, the pause after an exit message).
  virtual void SleepMs(int ms) = 0;
};

class RealClock : public Clock {
 public:
  DateTime Now() override;
  int64_t MonotonicMs() override;
  void SleepMs(int ms) override;
};

// A clock that stands still until Advance or SleepMs moves it. Thread-safe, so a test can
// move it while the door runs on another thread.
class VirtualClock : public Clock {
 public:
  explicit VirtualClock(const DateTime& start = DateTime{1994, 1, 8, 12, 0, 0, 0, 6});
  DateTime Now() override;
  int64_t MonotonicMs() override;
  void SleepMs(int ms) override { AdvanceMs(ms); }
  void AdvanceMs(int64_t ms);
  void AdvanceMinutes(int minutes) { AdvanceMs(int64_t{minutes} * 60000); }
  void Set(const DateTime& when);

 private:
  mutable std::mutex mu_;
  int64_t epoch_ms_;  // milliseconds since 1970 in local (naive) time
  int64_t mono_ms_ = 0;
};

// Milliseconds from 1970-01-01 00:00 to the date and time as they stand, no time zone
// applied (a local time counted as if it were UTC).
int64_t ToEpochMs(const DateTime& t);
// The date and time that many milliseconds after 1970-01-01 00:00, weekday included.
DateTime FromEpochMs(int64_t ms);

// Date text MM-DD-YY and time text hh:mm:ss.
std::string DateText(const DateTime& t);
std::string TimeText(const DateTime& t);

}  // namespace vdx
