#include "platform/local_console.h"

#include <gtest/gtest.h>

#include <deque>
#include <string>

namespace vdx {
namespace {

// A terminal that records what it is asked to do and replays scripted input.
class FakeTerminal : public Terminal {
 public:
  struct Log {
    int draws = 0;
    int bells = 0;
    std::string last_row1;
    std::deque<InputEvent> input;
  };
  explicit FakeTerminal(Log& log) : log_(log) {}
  bool LargeEnough() const override { return true; }
  void Draw(const CellScreen& screen) override {
    ++log_.draws;
    log_.last_row1 = screen.RowText(1);
  }
  std::optional<InputEvent> ReadEvent(int) override {
    if (log_.input.empty()) return std::nullopt;
    InputEvent e = log_.input.front();
    log_.input.pop_front();
    return e;
  }
  void Bell() override { ++log_.bells; }
  void EnableMouse(bool) override {}
  int InputFd() const override { return 7; }
  void Suspend() override {}
  void Resume() override {}

 private:
  Log& log_;
};

InputEvent Key(PcKey k) {
  InputEvent e;
  e.key = k;
  return e;
}
InputEvent Other(InputEvent::Kind kind) {
  InputEvent e;
  e.kind = kind;
  return e;
}

TEST(TerminalConsole, DrawsOnlyWhenTheScreenChangedAndAfterResizeOrResume) {
  FakeTerminal::Log log;
  VirtualClock clock;
  auto console = MakeTerminalConsole(std::make_unique<FakeTerminal>(log), clock);
  console->Refresh();
  console->Refresh();
  EXPECT_EQ(log.draws, 1);
  console->Screen().PutText(1, 1, "hello", 0x07);
  console->Refresh();
  console->Refresh();
  EXPECT_EQ(log.draws, 2);
  EXPECT_EQ(log.last_row1, "hello");

  log.input.push_back(Other(InputEvent::Kind::kResize));
  EXPECT_FALSE(console->KeyPressed());
  console->Refresh();
  EXPECT_EQ(log.draws, 3) << "a new size redraws everything";

  console->Suspend();
  console->Screen().PutText(1, 1, "while away", 0x07);
  console->Refresh();
  EXPECT_EQ(log.draws, 3) << "nothing is drawn while the terminal is given back";
  console->Resume();
  EXPECT_EQ(log.draws, 4);
  EXPECT_EQ(log.last_row1, "while away");
}

TEST(TerminalConsole, KeysComeThroughMouseIsIgnored) {
  FakeTerminal::Log log;
  VirtualClock clock;
  auto console = MakeTerminalConsole(std::make_unique<FakeTerminal>(log), clock);
  log.input = {Other(InputEvent::Kind::kMouse), Key(ExtKey(scan::kF1)), Key(CharKey('a'))};
  ASSERT_TRUE(console->KeyPressed());
  EXPECT_TRUE(console->KeyPressed()) << "asking again keeps the key";
  EXPECT_EQ(console->ReadKey(), ExtKey(scan::kF1));
  EXPECT_EQ(console->ReadKey(), CharKey('a'));
  EXPECT_FALSE(console->KeyPressed());
  EXPECT_EQ(console->PollFd(), 7);
}

TEST(LocalConsole, ToneRingsTheBellAndTakesItsTime) {
  struct Case {
    int hertz, ms;
    int bells;
  } cases[] = {{440, 250, 1}, {0, 100, 0}, {880, 0, 1}};
  for (const Case& c : cases) {
    FakeTerminal::Log log;
    VirtualClock clock;
    auto console = MakeTerminalConsole(std::make_unique<FakeTerminal>(log), clock);
    const int64_t start = clock.MonotonicMs();
    console->Tone(c.hertz, c.ms);
    EXPECT_EQ(log.bells, c.bells) << c.hertz << " Hz";
    EXPECT_EQ(clock.MonotonicMs() - start, c.ms) << c.hertz << " Hz";
  }
}

TEST(LocalConsole, HeadlessConsoleKeepsTheScreenAndHasNoKeys) {
  VirtualClock clock;
  auto console = OpenLocalConsole(/*use_terminal=*/false, clock);
  console->Screen().PutText(2, 1, "kept", 0x07);
  console->Refresh();
  EXPECT_EQ(console->Screen().RowText(2), "kept");
  EXPECT_FALSE(console->KeyPressed());
  EXPECT_EQ(console->PollFd(), -1);
  const int64_t start = clock.MonotonicMs();
  console->Tone(440, 300);
  EXPECT_EQ(clock.MonotonicMs() - start, 300);
}

}  // namespace
}  // namespace vdx
