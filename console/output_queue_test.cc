#include "console/output_queue.h"

#include <gtest/gtest.h>

#include <deque>

#include "platform/caller_line.h"
#include "platform/clock.h"

namespace vdx {
namespace {

// A line that takes, per Send, what the next entry of its script allows (nothing once the
// script is used up) and keeps what it took.
class ScriptedLine : public CallerLine {
 public:
  void Allow(size_t bytes) { allow_.push_back(bytes); }
  std::string taken;
  int sends = 0;

  bool InputReady() override { return false; }
  unsigned char ReadChar() override { return 0; }
  size_t Send(std::string_view bytes) override {
    ++sends;
    if (allow_.empty()) return 0;
    const size_t n = std::min(allow_.front(), bytes.size());
    allow_.pop_front();
    taken.append(bytes.substr(0, n));
    return n;
  }
  bool OutputEmpty() override { return true; }
  bool Carrier() override { return true; }
  void SetDtr(bool) override {}
  void Disconnect() override {}
  void Release() override {}
  int PollFd() const override { return -1; }

 private:
  std::deque<size_t> allow_;
};

TEST(OutputQueueTest, BytesLeaveInOrderAndAreCounted) {
  VirtualClock clock;
  ScriptedLine line;
  OutputQueue q(clock);
  q.SetLine(&line);
  line.Allow(3);
  q.SendThrough("abcdef");  // three go straight out, the rest waits
  EXPECT_EQ(line.taken, "abc");
  EXPECT_EQ(q.waiting(), 3u);
  q.Append("gh");
  q.SendThrough("ij");  // behind what waits, never before it
  EXPECT_EQ(line.taken, "abc");
  line.Allow(100);
  EXPECT_TRUE(q.TrySend());
  EXPECT_EQ(line.taken, "abcdefghij");
  EXPECT_EQ(q.sent(), 10u);
  EXPECT_TRUE(q.empty());
}

TEST(OutputQueueTest, FullFromTheFlushThreshold) {
  VirtualClock clock;
  ScriptedLine line;
  OutputQueue q(clock);
  q.SetLine(&line);
  q.Append(std::string(OutputQueue::kFlushThreshold - 1, 'x'));
  EXPECT_FALSE(q.full());
  q.Append("x");
  EXPECT_TRUE(q.full());
}

TEST(OutputQueueTest, WithoutALineBytesAreDropped) {
  VirtualClock clock;
  OutputQueue q(clock);
  q.Append("lost");
  q.SendThrough("lost too");
  EXPECT_TRUE(q.empty());
  EXPECT_TRUE(q.TrySend());
  EXPECT_EQ(q.sent(), 0u);
}

// A slow caller who still takes a few bytes now and then is never stalled: the minute counts
// from the last byte taken.
TEST(OutputQueueTest, TheStallTimeStartsAgainWhenTheLineTakesBytes) {
  VirtualClock clock;
  ScriptedLine line;
  OutputQueue q(clock);
  q.SetLine(&line);
  q.Append(std::string(100, 'x'));
  EXPECT_FALSE(q.TrySend());
  EXPECT_FALSE(q.Stalled());
  EXPECT_EQ(q.MsUntilStall(), OutputQueue::kStallMs);
  for (int round = 0; round < 5; ++round) {
    clock.AdvanceMs(50000);
    EXPECT_FALSE(q.TrySend());  // nothing taken
    EXPECT_FALSE(q.Stalled()) << round;
    line.Allow(10);
    EXPECT_FALSE(q.TrySend());  // ten bytes: the minute starts again
    EXPECT_EQ(q.MsUntilStall(), OutputQueue::kStallMs) << round;
  }
  clock.AdvanceMs(59999);
  EXPECT_FALSE(q.TrySend());
  EXPECT_FALSE(q.Stalled());
  clock.AdvanceMs(1);
  EXPECT_TRUE(q.Stalled());
  EXPECT_EQ(q.MsUntilStall(), 0);
  q.Discard();
  EXPECT_FALSE(q.Stalled());
}

}  // namespace
}  // namespace vdx
