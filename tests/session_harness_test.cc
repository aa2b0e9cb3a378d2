// The harness itself: a door that waits for ever and a test that waits for text that never
// comes must end in a test failure, not a hang.
#include "tests/testkit/session/session_harness.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

namespace vdx::testing {
namespace {

SessionOptions Quick() {
  SessionOptions o;
  o.safety_ms = 200;
  return o;
}

TEST(SessionHarnessTest, WaitingForTextThatNeverComesFailsAndStopsTheDoor) {
  SessionHarness h(Quick());
  h.Start([](DoorServices& s) { s.console().GetKey(); });
  EXPECT_NONFATAL_FAILURE(h.WaitForText("never"), "the caller to see \"never\"");
  EXPECT_FALSE(h.finished());
}

TEST(SessionHarnessTest, JoinStopsADoorThatDoesNotEnd) {
  SessionHarness h(Quick());
  h.Start([](DoorServices& s) { s.console().GetKey(); });
  int code = 0;
  EXPECT_NONFATAL_FAILURE(code = h.Join(), "the door's run to end");
  EXPECT_EQ(code, kAborted);
}

TEST(SessionHarnessTest, JoinStopsADoorThatPrintsWithoutEnd) {
  SessionHarness h(Quick());
  h.Start([](DoorServices& s) {
    for (;;) s.console().Print(0, 7, false, "again ");
  });
  int code = 0;
  EXPECT_NONFATAL_FAILURE(code = h.Join(), "the door's run to end");
  EXPECT_EQ(code, kAborted);
}

TEST(SessionHarnessTest, AdvancingTimeLetsTheDoorCatchUpAfterEachStep) {
  SessionOptions o;
  o.minutes_left = 3;
  SessionHarness h(o);
  std::vector<int> left;
  h.Start([&](DoorServices& s) {
    s.hooks().minute = [&] { left.push_back(s.console().minutes_left()); };
    s.console().GetKey();
  });
  ASSERT_TRUE(h.WaitIdle());
  h.AdvanceMinutes(10);  // one jump, but every minute is counted
  EXPECT_EQ(h.Join(), 2);
  EXPECT_EQ(left, (std::vector<int>{2, 1, 0}));
}

// A signal that comes after the door's last look and before its wait must still wake the
// wait, as the real signal pipe does; otherwise the door would sleep through it.
TEST(SessionHarnessTest, SignalRaisedJustBeforeAWaitWakesIt) {
  SessionOptions o;
  o.safety_ms = 2000;
  SessionHarness h(o);
  bool raised = false;
  h.Start([&](DoorServices& s) {
    s.hooks().idle = [&] {  // runs after the signal checks of each round, before the wait
      if (raised) return;
      raised = true;
      h.RaiseHangup();
    };
    s.console().GetKey();
  });
  EXPECT_EQ(h.Join(), 1);
  EXPECT_TRUE(raised);
}

TEST(SessionHarnessTest, TextAndScreenMatchesMoveOn) {
  SessionHarness h;
  h.Start([](DoorServices& s) {
    s.console().PrintLn(0, 7, false, "one two one");
    s.console().GetKey();
  });
  EXPECT_TRUE(h.WaitForText("one"));
  EXPECT_TRUE(h.WaitForText("one"));
  EXPECT_EQ(h.NewOutput(), "\r\n");
  EXPECT_TRUE(h.WaitForScreen("one two one"));
  h.Send("x");
  EXPECT_EQ(h.Join(), 0);
}

}  // namespace
}  // namespace vdx::testing
