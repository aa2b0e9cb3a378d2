/*
 * Checks the slot arithmetic and then the rules of a tick, moving a virtual clock by hand so that
 * each boundary is met to the millisecond. Since Advance changes what the next call reports, the
 * order of calls within a test matters.
 */
#include "console/session_clock.h"

#include <gtest/gtest.h>

namespace vdx {
namespace {

// The date is the same throughout, as the slot arithmetic reads only the time of day.
DateTime At(int hour, int minute, int second, int hundredths = 0) {
  return DateTime{1994, 1, 8, hour, minute, second, hundredths, 6};
}

TEST(SlotArithmeticTest, SlotsMinutesAndTheNextBoundary) {
  // The rows sit on boundaries, inside a slot and in the last hundredth before a boundary. For
  // 12:01:02.50, 62 div 5 is slot 12 and 2500 ms remain; 23:59:59.99 gives the highest slot and
  // minute.
  const struct {
    DateTime t;
    int slot, minute, to_next;
  } table[] = {
      {At(0, 0, 0), 0, 0, 5000},
      {At(12, 0, 4, 99), 0, 720, 10},
      {At(12, 0, 5), 1, 720, 5000},
      {At(12, 1, 2, 50), 12, 721, 2500},
      {At(23, 59, 59, 99), 719, 1439, 10},
  };
  for (const auto& c : table) {
    SCOPED_TRACE(TimeText(c.t));
    EXPECT_EQ(SlotOfHour(c.t), c.slot);
    EXPECT_EQ(MinuteOfDay(c.t), c.minute);
    EXPECT_EQ(MsToNextSlot(c.t), c.to_next);
  }
}

TEST(SessionClockTest, TheFirstTickCountsAMinuteAndSlotsFollowTheClock) {
  VirtualClock clock(At(12, 0, 30));
  SessionClock sc(clock);
  SessionClock::Tick t = sc.Advance(false, false, false);
  // 12:00:30 is slot 6 and minute 720, and both differ from the initial 0.
  EXPECT_TRUE(t.new_slot);
  EXPECT_TRUE(t.new_minute);
  t = sc.Advance(false, false, false);
  EXPECT_FALSE(t.new_slot);
  EXPECT_FALSE(t.new_minute);
  clock.AdvanceMs(4999);  // 12:00:34.99: still the same slot
  EXPECT_FALSE(sc.Advance(false, false, false).new_slot);
  clock.AdvanceMs(1);
  t = sc.Advance(false, false, false);
  EXPECT_TRUE(t.new_slot);
  EXPECT_FALSE(t.new_minute);
  // Five boundaries pass here, from slot 7 to slot 12, but a single tick reports them as one new
  // slot.
  clock.AdvanceMs(25000);  // 12:01:00
  t = sc.Advance(false, false, false);
  EXPECT_TRUE(t.new_slot);
  EXPECT_TRUE(t.new_minute);
}

TEST(SessionClockTest, SettleCountsTheCurrentSlotAndMinuteAsSeen) {
  VirtualClock clock(At(9, 30, 0));
  SessionClock sc(clock);
  // Slot 360 and minute 570 are marked as seen; the tick still reads the time of day but finds
  // both equal.
  sc.Settle();
  const SessionClock::Tick t = sc.Advance(false, false, false);
  EXPECT_FALSE(t.new_slot);
  EXPECT_FALSE(t.new_minute);
}

TEST(SessionClockTest, CarrierTestsAreDueByRule) {
  VirtualClock clock;
  SessionClock sc(clock);
  EXPECT_TRUE(sc.Advance(false, false, true).test_carrier);  // the first tick tests
  EXPECT_FALSE(sc.Advance(false, false, true).test_carrier);  // a stream of output: 20 ms
  EXPECT_TRUE(sc.Advance(true, false, true).test_carrier);    // a round of a wait: always
  clock.AdvanceMs(19);
  EXPECT_FALSE(sc.Advance(false, false, true).test_carrier);
  clock.AdvanceMs(1);
  EXPECT_TRUE(sc.Advance(false, false, true).test_carrier);
  // The interval is long over and the test is forced, yet watch_carrier false overrides both.
  clock.AdvanceMs(100);
  EXPECT_FALSE(sc.Advance(true, false, false).test_carrier);  // no line: never
}

TEST(SessionClockTest, ReusedTimeStandsUntilTimePasses) {
  VirtualClock clock(At(12, 0, 4, 90));
  SessionClock sc(clock);
  sc.Advance(false, false, false);  // reads the time of day (the hooks may take time)
  // The first tick read the time of day and so left its time unfit for reuse; this one makes the
  // reuse below possible.
  sc.Advance(false, false, false);  // reads only the monotonic time
  // The boundary was 100 ms away.
  clock.AdvanceMs(200);             // past the slot boundary
  // The time the last tick read stands for now: no new slot yet.
  EXPECT_FALSE(sc.Advance(false, true, false).new_slot);
  // From here reuse_time has no effect until a tick has read the clock, which now shows
  // 12:00:05.10, slot 1.
  sc.TimePassed();
  EXPECT_TRUE(sc.Advance(false, true, false).new_slot);
}

TEST(SessionClockTest, MinutesInactivityAndTheHeldTime) {
  VirtualClock clock;
  SessionClock sc(clock);
  sc.SetMinutesLeft(10);
  sc.TakeMinute();
  sc.AddMinutes(2);
  sc.AddMinutes(-1);
  // 10 - 1 + 2 - 1 is 10 again.
  EXPECT_EQ(sc.minutes_left(), 10);
  sc.HoldTime(true);
  sc.TakeMinute();
  EXPECT_EQ(sc.minutes_left(), 10);
  sc.HoldTime(false);
  sc.TakeMinute();
  EXPECT_EQ(sc.minutes_left(), 9);

  sc.StartKeyWait();
  std::vector<int> left;
  // The countdown drops before it is returned, so a time-out of 5 gives 4 first and reaches 0 on
  // the fifth idle minute.
  for (int i = 0; i < 5; ++i) left.push_back(sc.CountIdleMinute());
  EXPECT_EQ(left, (std::vector<int>{4, 3, 2, 1, 0}));
  sc.StartKeyWait();  // every key wait starts again
  EXPECT_EQ(sc.CountIdleMinute(), 4);
}

TEST(SessionClockTest, ResetGivesTheStartValues) {
  VirtualClock clock;
  SessionClock sc(clock);
  sc.SetMinutesLeft(60);
  sc.HoldTime(true);
  sc.SetWaitingForKey(true);
  // Marks the current minute as seen, so the last check passes only if Reset forgets it.
  sc.Advance(false, false, true);
  sc.Reset();
  EXPECT_EQ(sc.minutes_left(), 5);
  EXPECT_FALSE(sc.time_held());
  EXPECT_FALSE(sc.waiting_for_key());
  EXPECT_EQ(sc.inactivity_timeout(), 5);
  EXPECT_TRUE(sc.Advance(false, false, false).new_minute);  // nothing seen yet
}

}  // namespace
}  // namespace vdx
