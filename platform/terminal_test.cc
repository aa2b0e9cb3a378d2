/*
 * Runs the terminal code on the slave side of a pseudo-terminal while the test plays the user on
 * the master side. Typed bytes go in through the master, and what was drawn comes out there as raw
 * escape sequences and UTF-8 text, which the tests search. Mode changes are checked by reading the
 * tty settings of the slave. Each test gets a fresh pair, 25 by 80 unless it resizes.
 */
#include "platform/terminal.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <string>

#include "platform/cp437.h"

namespace vdx {
namespace {

// A pseudo-terminal of a given size standing in for the sysop's terminal; the test reads
// what the program draws from the master side and types there.
class PtyTerminal : public ::testing::Test {
 protected:
  void SetUp() override {
    winsize ws = {};
    ws.ws_row = 25;
    ws.ws_col = 80;
    ASSERT_EQ(openpty(&master_, &slave_, nullptr, nullptr, &ws), 0);
    // Output reads until nothing is left; on a blocking master that last read would hang the test.
    fcntl(master_, F_SETFL, fcntl(master_, F_GETFL) | O_NONBLOCK);
  }
  void TearDown() override {
    close(master_);
    close(slave_);
  }

  // A failure is recorded here and returned as null, so each caller asserts the pointer before
  // using it. The slave serves as both input and output and stays the fixture's to close.
  std::unique_ptr<Terminal> OpenTerminal() {
    StatusOr<std::unique_ptr<Terminal>> t = Terminal::OpenOn(slave_, slave_, "xterm-256color");
    EXPECT_TRUE(t.ok()) << t.status().message();
    return t.ok() ? std::move(*t) : nullptr;
  }

  // What the terminal was sent since the last call.
  std::string Output() {
    std::string out;
    char buf[8192];
    for (;;) {
      ssize_t n = read(master_, buf, sizeof buf);
      if (n <= 0) break;
      out.append(buf, static_cast<size_t>(n));
    }
    return out;
  }

  // A size set on the master is what the slave reports. Draw and ReadEvent ask for it each time
  // they run, so the tests need no signal.
  void Resize(int rows, int cols) {
    winsize ws = {};
    ws.ws_row = static_cast<unsigned short>(rows);
    ws.ws_col = static_cast<unsigned short>(cols);
    ioctl(master_, TIOCSWINSZ, &ws);
  }

  void Type(std::string_view bytes) {
    ASSERT_EQ(write(master_, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
  }

  int master_ = -1, slave_ = -1;
};

TEST_F(PtyTerminal, DrawsCp437AsUtf8CharactersInPcColoursAndOnlyWhatChanged) {
  auto term = OpenTerminal();
  ASSERT_TRUE(term);
  EXPECT_TRUE(term->LargeEnough());
  // Takes out what opening may have written, before the drawing is looked at.
  Output();

  CellScreen screen;
  screen.PutText(3, 10, "\xC9\xCD\xBB\xB0\xFE", MakeAttr(1, 14));  // ╔═╗░■ yellow on blue
  // The literal is split because B is a hex digit and would otherwise be read as part of the \x01
  // escape.
  screen.PutText(4, 10, "\x01" "Blink", MakeAttr(0, 7, true));
  term->Draw(screen);
  const std::string first = Output();
  EXPECT_NE(first.find("╔═╗░■"), std::string::npos);
  EXPECT_NE(first.find("☺Blink"), std::string::npos);
  EXPECT_EQ(first.find("\x1b(0"), std::string::npos) << "no line-drawing character set";
  EXPECT_EQ(first.find('\x0e'), std::string::npos) << "no shift to the alternate set";
  // PC colour 14 is 6 + 8: entry 6 maps to curses yellow, 3, and the bright half adds 8, giving
  // 11. Background 1 maps to curses blue, 4, hence 44 below.
  EXPECT_NE(first.find("\x1b[93m"), std::string::npos) << "yellow is bright colour 11";
  EXPECT_NE(first.find("\x1b[44m"), std::string::npos) << "on blue";
  EXPECT_TRUE(first.find("\x1b[5m") != std::string::npos ||
              first.find(";5m") != std::string::npos) << "blink";

  // The cells equal the snapshot kept by the first Draw, so none is put again.
  term->Draw(screen);
  const std::string again = Output();
  EXPECT_EQ(again.find("╔"), std::string::npos) << "nothing changed, nothing drawn";

  screen.Put(10, 40, 'Z', 0x07);
  term->Draw(screen);
  const std::string changed = Output();
  EXPECT_NE(changed.find('Z'), std::string::npos);
  EXPECT_EQ(changed.find("╔"), std::string::npos);
}

TEST_F(PtyTerminal, ReadsKeysAsPcKeysAndFollowsTheSize) {
  auto term = OpenTerminal();
  ASSERT_TRUE(term);
  Type("\x1b[A");
  auto e = term->ReadEvent(5000);
  ASSERT_TRUE(e);
  EXPECT_EQ(e->key, ExtKey(scan::kUp));
  // Sent in one write, so all three may be taken in by one read; the decoder then hands them out
  // one per call, in order.
  Type("\r\n\x1b");
  e = term->ReadEvent(5000);
  ASSERT_TRUE(e);
  EXPECT_EQ(e->key, CharKey(13)) << "Enter, not translated to a line feed";
  e = term->ReadEvent(5000);
  ASSERT_TRUE(e);
  EXPECT_EQ(e->key, CharKey(10));
  e = term->ReadEvent(5000);  // the Esc comes once nothing has followed it
  ASSERT_TRUE(e);
  EXPECT_EQ(e->key, CharKey(27));
  EXPECT_FALSE(term->ReadEvent(0));

  // One row short of the 25 needed. ReadEvent compares sizes before it looks at keys, so a timeout
  // of 0 is enough to see the change.
  Resize(24, 80);
  e = term->ReadEvent(0);
  ASSERT_TRUE(e);
  EXPECT_EQ(e->kind, InputEvent::Kind::kResize);
  EXPECT_FALSE(term->LargeEnough());
  Resize(30, 100);
  e = term->ReadEvent(0);
  ASSERT_TRUE(e);
  EXPECT_EQ(e->kind, InputEvent::Kind::kResize);
  EXPECT_TRUE(term->LargeEnough());
}

TEST_F(PtyTerminal, SmallTerminalIsReportedAndDrawnClipped) {
  // Done before opening: the first size found is taken as the starting size and not reported as a
  // change.
  Resize(20, 60);
  auto term = OpenTerminal();
  ASSERT_TRUE(term);
  EXPECT_FALSE(term->LargeEnough());
  CellScreen screen;
  // Only 20 rows and 60 columns are drawn, so row 25 and column 75 both fall outside and must
  // leave no trace.
  screen.PutText(25, 1, "bottom", 0x07);
  screen.PutText(1, 75, "right", 0x07);
  screen.PutText(1, 1, "top", 0x07);
  term->Draw(screen);
  const std::string out = Output();
  EXPECT_NE(out.find("top"), std::string::npos);
  EXPECT_EQ(out.find("bottom"), std::string::npos);
  EXPECT_EQ(out.find("right"), std::string::npos);
}

TEST_F(PtyTerminal, GivesTheTerminalBackWhenSuspendedAndAtTheEnd) {
  // The settings before opening are the yardstick for the end of the test; echo has to be on here,
  // or its return after Suspend would prove nothing.
  termios before;
  tcgetattr(slave_, &before);
  ASSERT_TRUE(before.c_lflag & ECHO);
  auto term = OpenTerminal();
  ASSERT_TRUE(term);
  termios during;
  tcgetattr(slave_, &during);
  EXPECT_FALSE(during.c_lflag & (ECHO | ICANON));
  EXPECT_TRUE(during.c_lflag & ISIG) << "Ctrl-C stays the sysop's break";
  EXPECT_FALSE(during.c_iflag & (IXON | ICRNL));

  CellScreen screen;
  screen.PutText(1, 1, "Session", 0x07);
  term->Draw(screen);
  term->EnableMouse(true);
  EXPECT_NE(Output().find("\x1b[?1006h"), std::string::npos) << "SGR mouse reports";
  term->Suspend();
  termios shell;
  tcgetattr(slave_, &shell);
  EXPECT_TRUE(shell.c_lflag & ECHO);
  EXPECT_NE(Output().find("\x1b[?1000l"), std::string::npos) << "no mouse reports to the shell";
  // While suspended, ReadEvent returns before it reads, so the byte stays in the slave's queue.
  // The flush below removes it, or it could turn up as a key after Resume.
  Type("x");
  EXPECT_FALSE(term->ReadEvent(0)) << "keys typed meanwhile belong to the shell";
  tcflush(slave_, TCIFLUSH);
  term->Resume();
  tcgetattr(slave_, &during);
  EXPECT_FALSE(during.c_lflag & (ECHO | ICANON));
  // The cells are the same as before, but Resume has marked the snapshot as not valid, so every
  // cell is put again.
  term->Draw(screen);
  const std::string redrawn = Output();
  EXPECT_NE(redrawn.find("Session"), std::string::npos) << "everything drawn again";
  EXPECT_NE(redrawn.find("\x1b[?1000h"), std::string::npos) << "the mouse is back";

  // The mouse is on again after Resume, so the destructor has to switch it off as well as restore
  // the modes. The slave can still be queried, as only copies of it were closed.
  term.reset();
  EXPECT_NE(Output().find("\x1b[?1000l"), std::string::npos);
  termios after;
  tcgetattr(slave_, &after);
  EXPECT_EQ(after.c_lflag, before.c_lflag);
  EXPECT_EQ(after.c_iflag, before.c_iflag);
}

TEST_F(PtyTerminal, AReadableWakeDescriptorEndsAWaitWithoutAnEvent) {
  auto term = OpenTerminal();
  ASSERT_TRUE(term);
  int wake[2];
  ASSERT_EQ(pipe(wake), 0);
  term->WakeOn(wake[0]);
  // The byte is in the pipe before the wait starts, so poll returns at once even with no time
  // limit.
  ASSERT_EQ(write(wake[1], "!", 1), 1);
  EXPECT_FALSE(term->ReadEvent(-1));  // would wait for ever without the wake-up
  EXPECT_GE(term->InputFd(), 0) << "the terminal is still there";
  char byte;
  // ReadEvent leaves the byte in the pipe. Unless it is drained here, the descriptor stays
  // readable and would end the next wait too.
  ASSERT_EQ(read(wake[0], &byte, 1), 1);
  Type("k");
  auto e = term->ReadEvent(5000);
  ASSERT_TRUE(e);
  EXPECT_EQ(e->key, CharKey('k'));
  close(wake[0]);
  close(wake[1]);
}

TEST_F(PtyTerminal, DiscardInputDropsEveryKeyTypedSoFar) {
  auto term = OpenTerminal();
  ASSERT_TRUE(term);
  Type("ab\x1b");
  auto e = term->ReadEvent(5000);
  ASSERT_TRUE(e);
  EXPECT_EQ(e->key, CharKey('a'));  // "b" and the Esc are taken in and held
  // Asks the decoder for events at a time far ahead, so even the Esc counts as due and is dropped
  // with the "b".
  term->DiscardInput();
  // Waits instead of polling, since an Esc still held would come only after its delay.
  EXPECT_FALSE(term->ReadEvent(200));
  Type("c");
  e = term->ReadEvent(5000);
  ASSERT_TRUE(e);
  EXPECT_EQ(e->key, CharKey('c'));
}

TEST(Terminal, OpenRefusesWhatIsNotATerminal) {
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  // A pipe fails the isatty check, before the terminal type is looked at.
  StatusOr<std::unique_ptr<Terminal>> piped = Terminal::OpenOn(fds[0], fds[1], "xterm");
  EXPECT_FALSE(piped.ok());
  EXPECT_FALSE(piped.status().message().empty());
  close(fds[0]);
  close(fds[1]);
  int master, slave;
  ASSERT_EQ(openpty(&master, &slave, nullptr, nullptr, nullptr), 0);
  // A real tty this time, so the failure comes from ncurses not knowing the type, and the message
  // must name it.
  StatusOr<std::unique_ptr<Terminal>> unknown =
      Terminal::OpenOn(slave, slave, "no-such-terminal-type");
  EXPECT_FALSE(unknown.ok());
  EXPECT_NE(unknown.status().message().find("no-such-terminal-type"), std::string::npos)
      << unknown.status().message();
  close(master);
  close(slave);
}

}  // namespace
}  // namespace vdx
