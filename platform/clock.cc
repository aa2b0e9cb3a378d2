/*
 * Converts between milliseconds since 1970 and calendar fields, and supplies a clock that reads
 * the system and one moved by hand. RealClock::Now gives local time, while VirtualClock keeps a
 * count of milliseconds and converts it with no time zone, under a mutex that lets threads share
 * it.
 */
#include "platform/clock.h"

#include <chrono>
#include <cstdio>
#include <ctime>
#include <thread>

namespace vdx {
namespace {

// Days from 1970-01-01 to the civil date (proleptic Gregorian).
int64_t DaysFromCivil(int y, int m, int d) {
  // Years are counted from March, so the leap day falls at the end and January and February belong
  // to the year before.
  y -= m <= 2;
  const int64_t era = (y >= 0 ? y : y - 399) / 400;
  const int64_t yoe = y - era * 400;
  const int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + doe - 719468;
}

}  // namespace

DateTime FromEpochMs(int64_t ms) {
  int64_t days = ms / 86400000;
  int64_t rest = ms % 86400000;
  // Division rounds toward zero, so times before 1970 borrow a day: -1 ms becomes day -1 with
  // 86399999 ms left.
  if (rest < 0) {
    rest += 86400000;
    --days;
  }
  DateTime t;
  // Civil from days.
  int64_t z = days + 719468;
  const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const int64_t doe = z - era * 146097;
  // Takes the leap days out before dividing; the last term keeps day 146096, the end of a 400-year
  // era, in year 399.
  const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const int64_t mp = (5 * doy + 2) / 153;
  t.day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  t.month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  t.year = static_cast<int>(yoe + era * 400 + (t.month <= 2));
  // The remainder may be as low as -6; adding 11 makes it positive and gives day 0 weekday 4.
  t.weekday = static_cast<int>(((days % 7) + 11) % 7);  // 1970-01-01 was a Thursday
  t.hour = static_cast<int>(rest / 3600000);
  t.minute = static_cast<int>(rest / 60000 % 60);
  t.second = static_cast<int>(rest / 1000 % 60);
  t.hundredths = static_cast<int>(rest / 10 % 100);
  return t;
}

int64_t ToEpochMs(const DateTime& t) {
  return DaysFromCivil(t.year, t.month, t.day) * 86400000 + int64_t{t.hour} * 3600000 +
         int64_t{t.minute} * 60000 + int64_t{t.second} * 1000 + int64_t{t.hundredths} * 10;
}

DateTime RealClock::Now() {
  struct timespec ts;
  clock_gettime(CLOCK_REALTIME, &ts);
  struct tm tm;
  localtime_r(&ts.tv_sec, &tm);
  DateTime t;
  t.year = tm.tm_year + 1900;
  t.month = tm.tm_mon + 1;
  t.day = tm.tm_mday;
  t.hour = tm.tm_hour;
  t.minute = tm.tm_min;
  t.second = tm.tm_sec;
  t.hundredths = static_cast<int>(ts.tv_nsec / 10000000);
  t.weekday = tm.tm_wday;
  return t;
}

int64_t RealClock::MonotonicMs() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

void RealClock::SleepMs(int ms) {
  if (ms > 0) std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

VirtualClock::VirtualClock(const DateTime& start) : epoch_ms_(ToEpochMs(start)) {}

DateTime VirtualClock::Now() {
  std::lock_guard<std::mutex> lock(mu_);
  return FromEpochMs(epoch_ms_);
}

int64_t VirtualClock::MonotonicMs() {
  std::lock_guard<std::mutex> lock(mu_);
  return mono_ms_;
}

void VirtualClock::AdvanceMs(int64_t ms) {
  std::lock_guard<std::mutex> lock(mu_);
  if (ms < 0) ms = 0;
  epoch_ms_ += ms;
  mono_ms_ += ms;
}

void VirtualClock::Set(const DateTime& when) {
  std::lock_guard<std::mutex> lock(mu_);
  // mono_ms_ is left alone, so setting the date, even backwards, does not disturb measured
  // intervals.
  epoch_ms_ = ToEpochMs(when);
}

std::string DateText(const DateTime& t) {
  char buf[16];
  // The remainders cut each field to two digits, so 1994 becomes 94 and 2000 becomes 00.
  std::snprintf(buf, sizeof buf, "%02d-%02d-%02d", t.month % 100, t.day % 100, t.year % 100);
  return buf;
}

std::string TimeText(const DateTime& t) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%02d:%02d:%02d", t.hour % 100, t.minute % 100, t.second % 100);
  return buf;
}

}  // namespace vdx
