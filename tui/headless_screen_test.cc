/*
 * Drives the scripted screen the way an editor would: keys, clicks and checks are queued first,
 * then taken in order through NextEvent, WaitKey or WaitAnyKey. The tests pin down when a queued
 * check runs, which events the waiting helpers pass over, what happens when the script runs out,
 * and that a second thread may supply the events.
 */
#include "tui/headless_screen.h"

#include <gtest/gtest.h>

#include <thread>

#include "tui/keys.h"

namespace vdx::tui {
namespace {

TEST(HeadlessScreenTest, ChecksRunWhenTheNextEventIsAskedFor) {
  HeadlessScreen screen;
  std::string seen;
  screen.PushKey(CharKey('a'));
  screen.PushCheck([&](const CellScreen& s) { seen = s.RowText(1); });
  screen.PushClick(3, 4);
  EXPECT_EQ(WaitKey(screen), CharKey('a'));
  screen.Cells().PutText(1, 1, "drawn while waiting", 0x07);
  // Taking the key does not run the check queued behind it, so the check can still see what is
  // drawn next.
  EXPECT_EQ(seen, "");
  InputEvent e = screen.NextEvent();
  EXPECT_EQ(seen, "drawn while waiting");
  EXPECT_EQ(e.kind, InputEvent::Kind::kMouse);
  EXPECT_EQ(e.row, 3);
  EXPECT_EQ(e.col, 4);
  EXPECT_TRUE(e.pressed);
  EXPECT_EQ(screen.EventsTaken(), 2);
  EXPECT_EQ(screen.Pending(), 0u);
}

TEST(HeadlessScreenTest, WaitKeySkipsTheMouseAndWaitAnyKeyTakesIt) {
  HeadlessScreen screen;
  screen.PushClick(1, 1);
  screen.PushKey(kF2Key);
  EXPECT_EQ(WaitKey(screen), kF2Key);
  screen.PushClick(1, 1);
  WaitAnyKey(screen);
  EXPECT_EQ(screen.Pending(), 0u);
}

TEST(HeadlessScreenDeathTest, RunningOutOfScriptFailsWithTheScreen) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  HeadlessScreen screen;
  screen.Cells().PutText(5, 1, "Save Changes (Y,n)", 0x07);
  EXPECT_DEATH(screen.NextEvent(), "used up(.|\n)*Save Changes");
}

TEST(HeadlessScreenTest, AnotherThreadMayFeedTheEvents) {
  HeadlessScreen screen;
  screen.StartFeed();
  std::thread feeder([&] {
    for (char c : std::string("abc")) screen.PushKey(CharKey(c));
    screen.EndFeed();
  });
  std::string got;
  for (int i = 0; i < 3; ++i) got += static_cast<char>(WaitKey(screen).ch);
  // Joined before the screen leaves scope, because the feeder holds it by reference.
  feeder.join();
  EXPECT_EQ(got, "abc");
}

}  // namespace
}  // namespace vdx::tui
