// The console over the real caller lines: a socket pair stands in for a telnet caller and a
// pseudo-terminal for a serial one. The door runs on its own thread with the real poll waiter;
// the clock is virtual, so no minute passes.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/socket.h>
#include <termios.h>
#include <unistd.h>

#include <cstdlib>
#include <thread>

#include "console/door_services.h"
#include "platform/caller_line.h"
#include "platform/clock.h"
#include "platform/file_system.h"
#include "platform/local_console.h"
#include "tests/testkit/temp_dir.h"

namespace vdx {
namespace {

// Reads from fd until the text has arrived (or 10 seconds pass); returns what was read.
std::string ReadUntil(int fd, std::string_view text) {
  std::string got;
  for (int rounds = 0; rounds < 100 && got.find(text) == std::string::npos; ++rounds) {
    pollfd p{fd, POLLIN, 0};
    if (poll(&p, 1, 100) <= 0) continue;
    char buf[512];
    const ssize_t n = read(fd, buf, sizeof buf);
    if (n <= 0) break;
    got.append(buf, static_cast<size_t>(n));
  }
  return got;
}

void WriteAll(int fd, std::string_view bytes) {
  ASSERT_EQ(write(fd, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
}

// A door run over the descriptor door_fd, on its own thread.
class LineRun {
 public:
  LineRun(int door_fd, std::function<void(DoorServices&)> body)
      : local_(OpenLocalConsole(false)) {
    DoorPlatform p;
    p.clock = &clock_;
    p.local = local_.get();
    p.open_line = [door_fd](const DoorSwitches&, int) {
      return OpenDescriptorLine(door_fd, LineEncoding::kCp437);
    };
    p.files = &files_;
    p.hangup_received = [] { return false; };
    p.break_received = [] { return false; };
    p.door_directory = dir_.path();
    p.os_text = "Linux";
    p.banner_pauses = false;
    services_ = std::make_unique<DoorServices>(std::move(p));
    thread_ = std::thread([this, body = std::move(body)] {
      code_ = services_->Run({}, [&](DoorServices& s) {
        s.console().SetLocalMode(false);
        s.console().SetMinutesLeft(60);
        if (!s.console().OpenComm()) EndSession(99);
        body(s);
      });
    });
  }
  int Join() {
    thread_.join();
    return code_;
  }

 private:
  testing::TempDir dir_;
  VirtualClock clock_;
  RealFileSystem files_{
      [](std::string_view) -> std::optional<std::string> { return std::nullopt; }};
  std::unique_ptr<LocalConsole> local_;
  std::unique_ptr<DoorServices> services_;
  std::thread thread_;
  int code_ = -1;
};

void AskName(DoorServices& s) {
  Console& c = s.console();
  c.Print(0, 7, false, "Name? ");
  const std::string name = c.InputLine("", kInputAny, 20);
  c.PrintLn(0, 7, false, "Hello " + name + "!");
}

TEST(RealLineTest, TelnetCallerOverASocket) {
  int fds[2];
  ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, fds), 0);
  LineRun run(fds[0], AskName);
  EXPECT_NE(ReadUntil(fds[1], "Name? ").find("Name? "), std::string::npos);
  WriteAll(fds[1], "Jo\r\n");  // a telnet Enter: CR LF is one CR
  const std::string got = ReadUntil(fds[1], "!\r\n");
  EXPECT_NE(got.find("Jo\r\nHello Jo!\r\n"), std::string::npos) << got;
  EXPECT_EQ(run.Join(), 0);
  // The socket was left to the BBS as it was: still open and blocking, not shut down.
  EXPECT_EQ(fcntl(fds[0], F_GETFL) & O_NONBLOCK, 0);
  WriteAll(fds[0], "back to the BBS");
  EXPECT_EQ(ReadUntil(fds[1], "BBS"), "back to the BBS");
  close(fds[0]);
  close(fds[1]);
}

// A caller's terminal clears only on what it understands: in ANSI mode the clear and home
// sequence (a plain terminal takes a form feed for a line feed), whether or not the sysop's
// screen keeps its status rows; otherwise the form feed.
TEST(RealLineTest, ClearScreenReachesTheCallerAsItsTerminalClears) {
  struct Case {
    bool ansi;
    bool status_line;
    const char* want;
  } cases[] = {{true, false, "\x1b[2J\x1b[H"}, {true, true, "\x1b[2J\x1b[H"}, {false, false, "\f"},
               {false, true, "\f"}};
  for (const Case& c : cases) {
    int fds[2];
    ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, fds), 0);
    LineRun run(fds[0], [&](DoorServices& s) {
      s.console().SetAnsiMode(c.ansi);
      s.console().ShowStatusLine(c.status_line);
      s.console().Print(0, 7, false, "old");
      s.console().ClearScreen();
      s.console().Print(0, 7, false, "new");
    });
    const std::string got = ReadUntil(fds[1], "new");
    EXPECT_EQ(run.Join(), 0);
    const std::string between = got.substr(got.find("old") + 3);
    EXPECT_NE(between.find(c.want), std::string::npos) << c.ansi << c.status_line;
    EXPECT_EQ(between.find('\f') != std::string::npos, !c.ansi) << c.ansi << c.status_line;
    close(fds[0]);
    close(fds[1]);
  }
}

// What a telnet caller types into a name keeps only its text: no bell, line feed, colour-code
// mark or escape enters the line or comes back as an echo.
TEST(RealLineTest, ControlBytesFromATelnetCallerNeverEnterALine) {
  int fds[2];
  ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, fds), 0);
  std::string name;
  LineRun run(fds[0], [&](DoorServices& s) {
    s.console().Print(0, 7, false, "Name? ");
    name = s.console().InputLine("", kInputAny, 30);
  });
  EXPECT_NE(ReadUntil(fds[1], "Name? ").find("Name? "), std::string::npos);
  WriteAll(fds[1], std::string("J\x07o\x0b[1E\n\x1b\x1dNg\0\r\n", 15));
  const std::string echo = ReadUntil(fds[1], "\r\n");
  EXPECT_EQ(run.Join(), 0);
  EXPECT_EQ(name, "Jo[1ENg");
  EXPECT_EQ(echo, "Jo[1ENg\r\n");
  close(fds[0]);
  close(fds[1]);
}

TEST(RealLineTest, ClosedSocketIsCarrierLoss) {
  int fds[2];
  ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, fds), 0);
  LineRun run(fds[0], [](DoorServices& s) { s.console().GetKey(); });
  close(fds[1]);
  EXPECT_EQ(run.Join(), 1);
  close(fds[0]);
}

TEST(RealLineTest, SerialCallerOverAPseudoTerminal) {
  const int master = posix_openpt(O_RDWR | O_NOCTTY);
  ASSERT_GE(master, 0);
  ASSERT_EQ(grantpt(master), 0);
  ASSERT_EQ(unlockpt(master), 0);
  const int slave = open(ptsname(master), O_RDWR | O_NOCTTY);
  ASSERT_GE(slave, 0);
  termios before{};
  ASSERT_EQ(tcgetattr(slave, &before), 0);

  LineRun run(slave, AskName);
  EXPECT_NE(ReadUntil(master, "Name? ").find("Name? "), std::string::npos);
  WriteAll(master, "Ann\r");
  const std::string got = ReadUntil(master, "!\r\n");
  EXPECT_NE(got.find("Hello Ann!\r\n"), std::string::npos) << got;
  EXPECT_EQ(run.Join(), 0);

  // The terminal settings are given back as they were.
  termios after{};
  ASSERT_EQ(tcgetattr(slave, &after), 0);
  EXPECT_EQ(after.c_lflag, before.c_lflag);
  EXPECT_EQ(after.c_iflag, before.c_iflag);
  EXPECT_EQ(after.c_oflag, before.c_oflag);
  close(slave);
  close(master);
}

}  // namespace
}  // namespace vdx
