/*
 * Checks when the console draws, which events become keys, how tones are timed and what text is
 * left behind. Where only the calls matter, a FakeTerminal goes to MakeTerminalConsole and the
 * test scripts input and counts calls through its Log, with a VirtualClock supplying the time.
 * FinalScreenText is checked alone on prepared screens, and once end to end through a
 * pseudo-terminal whose output is read back.
 */
#include "platform/local_console.h"

#include <fcntl.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <deque>
#include <string>

namespace vdx {
namespace {

// A terminal that records what it is asked to do and replays scripted input.
class FakeTerminal : public Terminal {
 public:
  // Kept outside the fake because the console owns the terminal. Tests declare the Log first, so
  // it outlives both.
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
  // An empty queue gives no event, which ends the loop in KeyPressed.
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

// The kind is left at its default, which must be kKey for the console to take the event as a key.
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
  // Asking for a key is what reads the resize event; without this call the next Refresh would see
  // the same version and skip the draw.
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
  // No KeyPressed comes before this read: ReadKey fetches the next event itself.
  EXPECT_EQ(console->ReadKey(), CharKey('a'));
  EXPECT_FALSE(console->KeyPressed());
  EXPECT_EQ(console->PollFd(), 7);
}

std::string Repeat(std::string_view text, int times) {
  std::string out;
  for (int i = 0; i < times; ++i) out += text;
  return out;
}

// Cell contents and cursor together decide the last row. In the status line case row 1 has text,
// rows 2 to 24 are the 23 bare line ends, and row 25 has the status. The CP437 case passes its
// length, 11, since a plain literal would end at the first NUL.
TEST(FinalScreenText, RowsInUseUpToTheLastTextOrTheCursor) {
  struct Case {
    const char* name;
    std::vector<std::pair<int, std::string>> rows;  // row, CP437 text from column 1
    int cursor_row, cursor_col;
    std::string want;
  } cases[] = {
      {"empty screen", {}, 1, 1, ""},
      {"cursor below the text, on a blank row", {{1, "one"}, {3, "three  "}}, 5, 1,
       "one\r\n\r\nthree\r\n\r\n"},
      {"text below the cursor", {{1, "top"}, {4, "farther"}}, 2, 7, "top\r\n\r\n\r\nfarther\r\n"},
      {"cursor at the end of its text", {{2, "Returning...."}}, 2, 14, "\r\nReturning....\r\n"},
      {"the status line at the bottom", {{1, "a"}, {25, "status"}}, 2, 1,
       "a\r\n" + Repeat("\r\n", 23) + "status\r\n"},
      {"CP437 shown as UTF-8, a NUL is a blank", {{1, std::string("\xFE Normal\x01\0\0", 11)}}, 2,
       1, "■ Normal☺\r\n"},
  };
  for (const Case& c : cases) {
    CellScreen screen;
    for (const auto& [row, text] : c.rows) screen.PutText(row, 1, text, 0x07);
    screen.SetCursor(c.cursor_row, c.cursor_col);
    EXPECT_EQ(FinalScreenText(screen), c.want) << c.name;
  }
}

// The door's last screen stays on the sysop's terminal: after the terminal is given back
// (the alternate screen left), the rows in use are printed on the terminal's own screen.
TEST(TerminalConsole, PrintsTheLastScreenOnceTheTerminalIsGivenBack) {
  winsize ws = {};
  ws.ws_row = 25;
  ws.ws_col = 80;
  int master = -1, slave = -1;
  ASSERT_EQ(openpty(&master, &slave, nullptr, nullptr, &ws), 0);
  termios t;
  ASSERT_EQ(tcgetattr(slave, &t), 0);
  t.c_oflag &= ~static_cast<tcflag_t>(OPOST);  // the bytes as written, no CR added to LF
  ASSERT_EQ(tcsetattr(slave, TCSANOW, &t), 0);
  // Without O_NONBLOCK the last read in drain would wait for more bytes instead of failing and so
  // ending the loop.
  fcntl(master, F_SETFL, fcntl(master, F_GETFL) | O_NONBLOCK);
  auto drain = [master] {
    std::string out;
    char buf[8192];
    for (ssize_t n; (n = read(master, buf, sizeof buf)) > 0;) out.append(buf, static_cast<size_t>(n));
    return out;
  };
  {
    // The test keeps the slave open past this block, so the console can still write to it once the
    // Terminal is gone and the master can be read afterwards.
    StatusOr<std::unique_ptr<Terminal>> terminal = Terminal::OpenOn(slave, slave, "xterm-256color");
    ASSERT_TRUE(terminal.ok()) << terminal.status().message();
    VirtualClock clock;
    auto console = MakeTerminalConsole(std::move(*terminal), clock);
    console->Screen().Write("Returning to the BBS....\r\n\r\n\xFE Normal Termination\r\n");
    console->Refresh();
    // Throws away the drawn screen, so the later drain starts with what the console's destruction
    // writes.
    drain();
  }
  const std::string out = drain();
  const size_t left = out.rfind("\x1b[?1049l");  // the alternate screen is left
  ASSERT_NE(left, std::string::npos) << out;
  // The cursor ends on row 4, which is blank and adds no line end of its own.
  const std::string want = "Returning to the BBS....\r\n\r\n■ Normal Termination\r\n";
  EXPECT_TRUE(out.substr(left).ends_with(want)) << out.substr(left);
  close(master);
  close(slave);
}

// Pitch and length act separately: 0 Hz waits its 100 ms without a bell, and 0 ms rings without
// waiting.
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

// Passing false settles the choice before isatty is asked, so the result is the same wherever the
// tests run.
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
