#include "tui/terminal_screen.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <deque>
#include <vector>

#include "tui/keys.h"

namespace vdx::tui {
namespace {

// A terminal whose size the script changes and which records what it was given to draw.
class FakeTerminal : public Terminal {
 public:
  struct Step {
    InputEvent event;
    bool large_after = true;  // the size once this event has been read
  };
  bool LargeEnough() const override { return large_; }
  void Draw(const CellScreen& screen) override { drawn.push_back(screen.RowText(1)); }
  std::optional<InputEvent> ReadEvent(int) override {
    if (gone) return std::nullopt;
    if (interruptions > 0) {  // a signal cut the wait short
      --interruptions;
      return std::nullopt;
    }
    if (script.empty()) {
      ADD_FAILURE() << "terminal read past its script";
      InputEvent esc;
      esc.key = kEscKey;
      return esc;
    }
    Step s = script.front();
    script.pop_front();
    large_ = s.large_after;
    return s.event;
  }
  void Bell() override { ++bells; }
  void EnableMouse(bool on) override { mouse = on; }
  int InputFd() const override { return gone ? -1 : 0; }
  void Suspend() override {
    ++suspends;
    if (typed_ahead) events_on_suspend = script.size();
  }
  void DiscardInput() override {
    if (typed_ahead) script.clear();
  }
  void Resume() override { ++resumes; }

  bool large_ = true;
  std::deque<Step> script;
  std::vector<std::string> drawn;  // row 1 of every drawing
  int bells = 0, suspends = 0, resumes = 0;
  bool mouse = false;
  bool gone = false;  // closed or hung up: no more events
  int interruptions = 0;     // waits that end without an event before the script goes on
  bool typed_ahead = false;  // the script holds keys typed ahead, which DiscardInput drops
  size_t events_on_suspend = 0;
};

InputEvent Key(PcKey k) {
  InputEvent e;
  e.key = k;
  return e;
}
InputEvent Mouse(bool pressed) {
  InputEvent e;
  e.kind = InputEvent::Kind::kMouse;
  e.buttons = 1;
  e.pressed = pressed;
  return e;
}
InputEvent Resize() {
  InputEvent e;
  e.kind = InputEvent::Kind::kResize;
  return e;
}

TEST(TerminalScreenTest, DrawsBeforeWaitingAndPassesOnlyKeysAndPresses) {
  FakeTerminal term;
  TerminalScreen screen(term);
  EXPECT_TRUE(term.mouse);
  screen.Cells().PutText(1, 1, "menu bar", 0x07);
  term.script = {{Mouse(false)}, {Resize()}, {Mouse(true)}, {Key(kF2Key)}};
  EXPECT_EQ(screen.NextEvent().kind, InputEvent::Kind::kMouse);
  EXPECT_EQ(screen.NextEvent().key, kF2Key);
  ASSERT_FALSE(term.drawn.empty());
  EXPECT_EQ(term.drawn.front(), "menu bar");
  screen.Beep();
  screen.Suspend();
  screen.Resume();
  EXPECT_EQ(term.bells, 1);
  EXPECT_EQ(term.suspends, 1);
  EXPECT_EQ(term.resumes, 1);
}

TEST(TerminalScreenTest, TooSmallShowsTheMessageUntilTheTerminalGrows) {
  FakeTerminal term;
  TerminalScreen screen(term);
  screen.Cells().PutText(1, 1, "menu bar", 0x07);
  screen.Cells().SetCursor(5, 6);
  // The terminal shrinks, a key comes while it is small (ignored), then it grows again.
  term.script = {{Resize(), false}, {Key(CharKey('x')), false}, {Resize(), true},
                 {Key(CharKey('y'))}};
  EXPECT_EQ(screen.NextEvent().key, CharKey('y'));
  ASSERT_GE(term.drawn.size(), 3u);
  EXPECT_NE(term.drawn[1].find("too small"), std::string::npos);
  EXPECT_EQ(term.drawn.back(), "menu bar");
  EXPECT_EQ(screen.Cells().RowText(1), "menu bar");
  EXPECT_EQ(screen.Cells().CursorRow(), 5);
  EXPECT_EQ(screen.Cells().CursorCol(), 6);

  // Small from the start: nothing of the program is drawn until there is room.
  FakeTerminal small;
  small.large_ = false;
  TerminalScreen screen2(small);
  screen2.Cells().PutText(1, 1, "menu bar", 0x07);
  small.script = {{Resize(), true}, {Key(kEnterKey)}};
  screen2.Present();
  EXPECT_TRUE(small.drawn.empty());
  EXPECT_EQ(screen2.NextEvent().key, kEnterKey);
  EXPECT_NE(small.drawn.front().find("too small"), std::string::npos);
  EXPECT_EQ(small.drawn.back(), "menu bar");
}

TEST(TerminalScreenTest, AnInterruptedWaitRunsTheHookAndWaitsOn) {
  FakeTerminal term;
  term.interruptions = 2;
  term.script.push_back({Key(kEnterKey)});
  int calls = 0;
  TerminalScreen screen(term, [&] { ++calls; });
  EXPECT_EQ(screen.NextEvent().key, kEnterKey);
  EXPECT_EQ(calls, 2);
}

TEST(TerminalScreenTest, KeysTypedBeforeHandingTheDisplayBackAreDropped) {
  FakeTerminal term;
  term.typed_ahead = true;
  term.script.push_back({Key(CharKey('l'))});
  term.script.push_back({Key(CharKey('s'))});
  TerminalScreen screen(term);
  screen.Suspend();
  EXPECT_EQ(term.suspends, 1);
  EXPECT_EQ(term.events_on_suspend, 0u);  // gone before the display was handed back
  screen.Resume();
  term.typed_ahead = false;
  term.script.push_back({Key(kEscKey)});
  EXPECT_EQ(screen.NextEvent().key, kEscKey);
}

TEST(TerminalScreenDeathTest, GoneTerminalEndsTheProgramInsteadOfWaitingForEver) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  FakeTerminal term;
  term.gone = true;
  TerminalScreen screen(term, [] { std::fputs("terminal gone\n", stderr); });
  EXPECT_EXIT(screen.NextEvent(), ::testing::ExitedWithCode(1), "terminal gone");
}

}  // namespace
}  // namespace vdx::tui
