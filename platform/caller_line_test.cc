/*
 * These tests run the line against real kernel objects: socket pairs, a loopback TCP connection,
 * pipes in place of standard input and output, and pseudo-terminals. The test holds both ends: it
 * plays the caller with raw reads and writes on one descriptor and drives a CallerLine on the
 * other. Small helpers open the line, write bytes and collect what arrives. The descriptors belong
 * to the test and must outlive the line using them, so a fixture is declared before its line and
 * destroyed after it.
 */
#include "platform/caller_line.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <pty.h>
#include <sys/socket.h>
#include <termios.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <string>
#include <thread>

#include "platform/caller_key_filter.h"
#include "platform/cp437.h"
#include "platform/telnet_filter.h"
#include "tests/testkit/temp_dir.h"
#include "tests/testkit/test_text.h"

namespace vdx {
namespace {

using namespace std::string_literals;
using testing::ScopedEnv;

// Everything the descriptor has now, without waiting.
std::string ReadNow(int fd) {
  std::string out;
  char buf[4096];
  for (;;) {
    pollfd p = {fd, POLLIN, 0};
    // The zero timeout makes this a snapshot: bytes that arrive later are not waited for. A
    // hang-up with data still queued also reports POLLIN, so the remaining bytes are collected
    // first.
    if (poll(&p, 1, 0) <= 0 || !(p.revents & POLLIN)) break;
    ssize_t n = read(fd, buf, sizeof buf);
    // At end of file a socket stays readable and read returns 0, so without this exit the loop
    // would never end.
    if (n <= 0) break;
    out.append(buf, static_cast<size_t>(n));
  }
  return out;
}

// Waits (in poll, up to 5 s) until the line has a character, and reads all it has.
std::string ReadLine(CallerLine& line) {
  pollfd p = {line.PollFd(), POLLIN, 0};
  // InputReady goes first because it may already have taken the bytes from the system, where poll
  // no longer sees them. The result of poll is ignored: after a timeout the loop below finds
  // nothing and the empty string fails the caller's comparison.
  if (!line.InputReady()) poll(&p, 1, 5000);
  std::string out;
  while (line.InputReady()) out += static_cast<char>(line.ReadChar());
  return out;
}

// A short write counts as a failure. ASSERT returns only from this helper, so the calling test
// carries on after it.
void WriteAll(int fd, std::string_view s) {
  ASSERT_EQ(write(fd, s.data(), s.size()), static_cast<ssize_t>(s.size()));
}

// The flag belongs to the open file description, which duplicated and inherited descriptors share.
// A door that left it set would change the descriptor for the BBS too.
bool NonBlocking(int fd) { return fcntl(fd, F_GETFL) & O_NONBLOCK; }

// A connected pair: the door's end and the caller's.
struct SocketPair {
  // A Unix-domain pair is not TCP, so tests that need telnet on it must ask for kTelnet. EXPECT is
  // used because a fatal assertion cannot return from a constructor.
  SocketPair() { EXPECT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, fds), 0); }
  ~SocketPair() {
    for (int fd : fds) if (fd >= 0) close(fd);
  }
  void CloseCaller() {
    close(fds[1]);
    // The -1 keeps the destructor from closing the number again, when it may already belong to
    // another descriptor.
    fds[1] = -1;
  }
  int door() const { return fds[0]; }
  int caller() const { return fds[1]; }
  int fds[2] = {-1, -1};
};

// A fatal assertion cannot be used in a function that returns a value, so failure is recorded here
// and returned as null. Each test then stops on ASSERT_TRUE before using the line.
std::unique_ptr<CallerLine> Open(int fd, LineEncoding enc, LineProtocol protocol) {
  OpenedLine line = OpenDescriptorLine(fd, enc, protocol);
  EXPECT_TRUE(line.ok()) << line.status().message();
  return line.ok() ? std::move(*line) : nullptr;
}

TEST(SocketLine, TelnetInputIsFilteredAndIacDoubledOnOutput) {
  SocketPair s;
  auto line = Open(s.door(), LineEncoding::kCp437, LineProtocol::kTelnet);
  ASSERT_TRUE(line);
  // The two three-byte IAC commands vanish, CR LF and CR NUL each become one CR, and FF FF becomes
  // a single FF. The last NUL follows no CR, so it stays. The s suffix keeps the NULs that a plain
  // C string would end at.
  WriteAll(s.caller(), "\xFF\xFD\x01\xFF\xFB\x03hi\r\nx\r\0\xFF\xFF\0"s);
  EXPECT_EQ(ReadLine(*line), "hi\rx\r\xFF\0"s);  // a NUL of the caller's is a character
  // Send counts the door's bytes, not those on the wire: 3 are taken while 4 go out. The literal
  // is split because b would otherwise be read as part of the hex escape.
  EXPECT_EQ(line->Send("a\xFF" "b"), 3u);
  EXPECT_EQ(ReadNow(s.caller()), "a\xFF\xFF" "b");
}

TEST(SocketLine, PlainLinePassesEveryByte) {
  SocketPair s;
  auto line = Open(s.door(), LineEncoding::kCp437, LineProtocol::kAuto);  // not TCP: plain
  ASSERT_TRUE(line);
  WriteAll(s.caller(), "\xFF\xFB\x01\r\n\0"s);
  EXPECT_EQ(ReadLine(*line), "\xFF\xFB\x01\r\n\0"s);
  EXPECT_EQ(line->Send("\xFF\xCD"), 2u);
  EXPECT_EQ(ReadNow(s.caller()), "\xFF\xCD");
}

TEST(SocketLine, TcpConnectionIsSpokenAsTelnet) {
  int listener = socket(AF_INET, SOCK_STREAM, 0);
  ASSERT_GE(listener, 0);
  sockaddr_in addr = {};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ASSERT_EQ(bind(listener, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
  socklen_t len = sizeof addr;
  // The address was bound with port 0, so the kernel picked a free port; it must be read back
  // before connect can use it.
  getsockname(listener, reinterpret_cast<sockaddr*>(&addr), &len);
  ASSERT_EQ(listen(listener, 1), 0);
  int client = socket(AF_INET, SOCK_STREAM, 0);
  // The backlog lets this connect complete before accept is called, so one thread can play both
  // sides.
  ASSERT_EQ(connect(client, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
  int door = accept(listener, nullptr, nullptr);
  ASSERT_GE(door, 0);
  {
    auto line = Open(door, LineEncoding::kCp437, LineProtocol::kAuto);
    ASSERT_TRUE(line);
    // Only a telnet line drops the IAC command and the LF after CR, so reading "ok" and one CR
    // shows that kAuto recognised the TCP socket.
    WriteAll(client, "\xFF\xFB\x1F" "ok\r\n");
    EXPECT_EQ(ReadLine(*line), "ok\r");
  }
  close(door);
  close(client);
  close(listener);
}

TEST(SocketLine, Utf8LineTranslatesBothWays) {
  SocketPair s;
  auto line = Open(s.door(), LineEncoding::kUtf8, LineProtocol::kTelnet);
  ASSERT_TRUE(line);
  // The count is in CP437 bytes: 6 are taken although 13 leave, three box characters of 3 bytes,
  // CR LF, and 2 bytes for the no-break space.
  EXPECT_EQ(line->Send("\xC9\xCD\xBB\r\n\xFF"), 6u);
  EXPECT_EQ(ReadNow(s.caller()), "╔═╗\r\n\u00A0");  // 0xFF is a blank, not IAC
  WriteAll(s.caller(), "é\xE2\x95");                // the last character cut in two
  EXPECT_EQ(ReadLine(*line), "\x82");
  // The 0x90 completes the E2 95 held from the previous write, giving the double horizontal bar,
  // 0xCD. The euro sign has no CP437 character and arrives as a question mark.
  WriteAll(s.caller(), "\x90€");
  EXPECT_EQ(ReadLine(*line), "\xCD?");
}

TEST(SocketLine, CallerClosingIsCarrierLossOnceItsKeysAreRead) {
  SocketPair s;
  auto line = Open(s.door(), LineEncoding::kCp437, LineProtocol::kTelnet);
  ASSERT_TRUE(line);
  EXPECT_TRUE(line->Carrier());
  WriteAll(s.caller(), "Q");
  s.CloseCaller();
  EXPECT_TRUE(line->Carrier()) << "a key typed before leaving is still to be read";
  ASSERT_TRUE(line->InputReady());
  EXPECT_EQ(line->ReadChar(), 'Q');
  EXPECT_FALSE(line->InputReady());
  // Carrier falls only now, after InputReady has found nothing behind the Q. Checking it earlier
  // must not cost the door a key that is still waiting.
  EXPECT_FALSE(line->Carrier());
  // A descriptor at end of file always polls as readable, so a wait that still included it would
  // return at once every time.
  EXPECT_EQ(line->PollFd(), -1) << "a closed input is not polled";
  // Output to a caller who is gone is taken and dropped; no SIGPIPE ends the test.
  for (int i = 0; i < 3; ++i) EXPECT_EQ(line->Send("bye"), 3u);
  // A loop that waits for output to drain must end even though nobody will read it.
  EXPECT_TRUE(line->OutputEmpty());
}

TEST(SocketLine, ReleaseGivesTheSocketBackAsItWasAndDisconnectShutsItDown) {
  SocketPair s;
  ASSERT_FALSE(NonBlocking(s.door()));
  {
    auto line = Open(s.door(), LineEncoding::kCp437, LineProtocol::kTelnet);
    ASSERT_TRUE(line);
    EXPECT_TRUE(NonBlocking(s.door())) << "used non-blocking while the door runs";
    EXPECT_EQ(fcntl(s.door(), F_GETFD) & FD_CLOEXEC, 0) << "a child program inherits the line";
    line->Release();
    EXPECT_FALSE(NonBlocking(s.door()));
    // Carrier is false after Release although the connection is still up: the line is finished,
    // not the caller.
    EXPECT_FALSE(line->Carrier());
  }
  // Still connected both ways: the BBS carries on with the caller.
  WriteAll(s.door(), "back");
  EXPECT_EQ(ReadNow(s.caller()), "back");
  WriteAll(s.caller(), "k");
  EXPECT_EQ(ReadNow(s.door()), "k");

  // A released descriptor can be opened again as a new line.
  auto line = Open(s.door(), LineEncoding::kCp437, LineProtocol::kTelnet);
  ASSERT_TRUE(line);
  line->Send("farewell");
  line->Disconnect();
  EXPECT_FALSE(line->Carrier());
  // Shutting down does not discard what was already sent: the caller reads the farewell first and
  // the end of file after it.
  EXPECT_EQ(ReadNow(s.caller()), "farewell");
  char c;
  EXPECT_EQ(read(s.caller(), &c, 1), 0) << "the caller sees the end of the connection";
  // Release still restores blocking mode after a Disconnect.
  line->Release();
  EXPECT_FALSE(NonBlocking(s.door()));
}

// Standard input and output replaced by pipes for one test, and put back.
class StdioSwap {
 public:
  // The originals are duplicated before dup2 replaces them; otherwise nothing would be left to put
  // back.
  StdioSwap(int in, int out) : saved_in_(dup(0)), saved_out_(dup(1)) {
    dup2(in, 0);
    dup2(out, 1);
  }
  ~StdioSwap() {
    dup2(saved_in_, 0);
    dup2(saved_out_, 1);
    close(saved_in_);
    close(saved_out_);
  }

 private:
  int saved_in_, saved_out_;
};

TEST(StdioLine, ScriptedInputIsReadToTheEndBeforeCarrierIsLost) {
  int in[2], out[2];
  ASSERT_EQ(pipe(in), 0);
  ASSERT_EQ(pipe(out), 0);
  WriteAll(in[1], "PQ");
  close(in[1]);  // the script is all there is
  // Results are kept in locals and checked after the swap ends. While descriptor 1 is the pipe, a
  // failure message printed by the test framework would go into it instead of the test's output.
  std::string got, sent, error;
  bool carrier_before = false, carrier_after = true, nonblocking = false, restored = false;
  size_t sent_after_close = 0;
  {
    StdioSwap swap(in[0], out[1]);
    OpenedLine opened = OpenStdioLine(LineEncoding::kCp437);
    error = opened.status().message();
    if (opened.ok()) {
      std::unique_ptr<CallerLine> line = std::move(*opened);
      nonblocking = NonBlocking(1);
      carrier_before = line->Carrier();
      while (line->InputReady()) got += static_cast<char>(line->ReadChar());
      line->Send("ok");
      // Here the output pipe still has a reader; the end of the input alone is the hang-up.
      carrier_after = line->Carrier();
      close(out[0]);  // nobody reads the output any more: no SIGPIPE, the caller is gone
      // All 4 bytes are reported as taken and then dropped, so a door that loops until its text is
      // accepted does not hang.
      sent_after_close = line->Send("more");
      line->Release();
      restored = !NonBlocking(0) && !NonBlocking(1);
    }
  }
  close(in[0]);
  close(out[1]);
  ASSERT_TRUE(error.empty()) << error;
  EXPECT_TRUE(nonblocking);
  EXPECT_TRUE(carrier_before) << "input still waiting is not a hang-up";
  EXPECT_EQ(got, "PQ");
  EXPECT_FALSE(carrier_after) << "end of the input";
  EXPECT_EQ(sent_after_close, 4u);
  EXPECT_TRUE(restored);
}

TEST(DescriptorLine, RefusesWhatCannotCarryACaller) {
  testing::TempDir dir;
  const int file = open(dir.Write("f", "x").c_str(), O_RDWR);
  int pipe_fds[2];
  ASSERT_EQ(pipe(pipe_fds), 0);
  // Duplicating and closing yields a number that is known not to be open, as long as nothing opens
  // another descriptor before it is used.
  int unused = dup(0);
  close(unused);
  struct Case {
    int fd;
    const char* want;
  } cases[] = {
      {-1, "No descriptor"},
      {unused, "not open"},
      {file, "neither a socket nor a terminal"},
      {pipe_fds[0], "neither a socket nor a terminal"},
  };
  // A pipe is refused here although standard input and output may be pipes: an inherited
  // descriptor has to work in both directions.
  for (const Case& c : cases) {
    OpenedLine line = OpenDescriptorLine(c.fd, LineEncoding::kCp437);
    ASSERT_FALSE(line.ok()) << c.fd;
    const std::string& error = line.status().message();
    EXPECT_NE(error.find(c.want), std::string::npos) << "fd " << c.fd << ": " << error;
    EXPECT_EQ(line.status().io_error(), kIoBadHandle) << "fd " << c.fd;
  }
  close(file);
  close(pipe_fds[0]);
  close(pipe_fds[1]);
}

struct Pty {
  Pty() {
    // The slave is the door's end and the master plays the caller. openpty also fills in the
    // slave's device path, which the serial tests open by name.
    EXPECT_EQ(openpty(&master, &slave, name, nullptr, nullptr), 0);
    // A tty as a BBS might hand it over: cooked, echoing.
    termios t;
    tcgetattr(slave, &t);
    // The modes are set explicitly so that they differ from raw mode; otherwise the check that
    // Release restores them could pass without anything being restored.
    t.c_lflag |= ICANON | ECHO;
    t.c_oflag |= OPOST | ONLCR;
    tcsetattr(slave, TCSANOW, &t);
  }
  ~Pty() {
    if (master >= 0) close(master);
    if (slave >= 0) close(slave);
  }
  void CloseMaster() {
    close(master);
    master = -1;
  }
  int master = -1, slave = -1;
  char name[256] = {};
};

TEST(TtyLine, RawWhileUsedRestoredOnReleaseAndHangupIsCarrierLoss) {
  Pty pty;
  termios before;
  tcgetattr(pty.slave, &before);
  auto line = Open(pty.slave, LineEncoding::kCp437, LineProtocol::kAuto);
  ASSERT_TRUE(line);
  termios raw;
  tcgetattr(pty.slave, &raw);
  EXPECT_FALSE(raw.c_lflag & (ICANON | ECHO | ISIG));
  EXPECT_FALSE(raw.c_oflag & OPOST);
  EXPECT_FALSE(raw.c_iflag & ICRNL);
  EXPECT_TRUE(NonBlocking(pty.slave));

  // Each byte tests one setting: with ICRNL on, CR would turn into LF, and with ISIG on, 0x03
  // would raise a signal instead of arriving.
  WriteAll(pty.master, "a\r\n\x03\xFF");  // every byte as it is: no telnet on a tty
  EXPECT_EQ(ReadLine(*line), "a\r\n\x03\xFF");
  // With OPOST and ONLCR still on, the LF would reach the caller as CR LF.
  EXPECT_EQ(line->Send("x\n"), 2u);
  EXPECT_EQ(ReadNow(pty.master), "x\n");
  EXPECT_TRUE(line->Carrier());

  line->Release();
  termios after;
  tcgetattr(pty.slave, &after);
  EXPECT_EQ(after.c_lflag, before.c_lflag);
  EXPECT_EQ(after.c_oflag, before.c_oflag);
  EXPECT_EQ(after.c_iflag, before.c_iflag);
  EXPECT_FALSE(NonBlocking(pty.slave));

  auto again = Open(pty.slave, LineEncoding::kCp437, LineProtocol::kAuto);
  ASSERT_TRUE(again);
  pty.CloseMaster();  // the other end hangs up
  EXPECT_FALSE(again->Carrier());
  EXPECT_EQ(again->Send("lost"), 4u);
}

TEST(TtyLine, Utf8OutputIsNeverSplitOrLostWhenTheCallerIsSlow) {
  Pty pty;
  auto line = Open(pty.slave, LineEncoding::kUtf8, LineProtocol::kAuto);
  ASSERT_TRUE(line);
  // Box characters, three UTF-8 bytes each, until the line takes no more: the tty takes a
  // count of bytes that need not end on a character.
  const std::string text(3000, '\xCD');
  size_t taken = 0;
  for (int round = 0; round < 1000; ++round) {
    const size_t n = line->Send(text);
    // Zero means the line takes nothing more, which is the state this test needs. The limit of
    // 1000 rounds only keeps a terminal that never fills from looping forever.
    if (n == 0) break;
    taken += n;
  }
  ASSERT_GT(taken, 0u);
  ASSERT_LT(taken, 1000 * text.size()) << "the tty never filled";
  std::string got;
  // Send is not called again, so bytes the line still holds can leave only while OutputEmpty is
  // called. Each round reads the master to make room for them.
  for (int round = 0; round < 10000 && !(line->OutputEmpty() && got.size() >= 3 * taken); ++round) {
    got += ReadNow(pty.master);
  }
  got += ReadNow(pty.master);
  EXPECT_TRUE(line->OutputEmpty());
  EXPECT_EQ(got.size(), 3 * taken);
  // The size shows that nothing was lost or doubled, at 3 bytes for each character taken: 4000
  // taken would give 12000. Decoding shows that no character was broken where the terminal stopped
  // accepting bytes.
  EXPECT_EQ(Cp437FromUtf8(got), std::string(taken, '\xCD'));
}

TEST(SerialLine, DeviceFromTheEnvironmentIsSetTo8N1WithCarrierAndFlowControl) {
  {
    // Without flow control (OUTBUFF=ON) CTS/RTS stays off.
    Pty pty;
    termios t;
    tcgetattr(pty.slave, &t);
    // Flow control is switched on first, so finding it off later shows that opening the line
    // cleared it.
    t.c_cflag |= CRTSCTS;
    tcsetattr(pty.slave, TCSANOW, &t);
    const ScopedEnv port("VENDAX_COM7", pty.name);
    OpenedLine opened = OpenSerialLine(7, LineEncoding::kCp437, /*hardware_flow_control=*/false);
    ASSERT_TRUE(opened.ok()) << opened.status().message();
    std::unique_ptr<CallerLine> line = std::move(*opened);
    // Terminal settings belong to the device, not to one descriptor, so what the line set through
    // its own open is visible through the test's slave.
    tcgetattr(pty.slave, &t);
    EXPECT_FALSE(t.c_cflag & CRTSCTS);
    line->Release();
  }
  Pty pty;
  const ScopedEnv port("VENDAX_COM7", pty.name);
  OpenedLine opened = OpenSerialLine(7, LineEncoding::kCp437);
  ASSERT_TRUE(opened.ok()) << opened.status().message();
  std::unique_ptr<CallerLine> line = std::move(*opened);
  termios t;
  tcgetattr(pty.slave, &t);
  EXPECT_EQ(t.c_cflag & CSIZE, static_cast<tcflag_t>(CS8));
  // CLOCAL must be off, because with it set the system ignores the modem's carrier signal and a
  // hang-up would go unnoticed.
  EXPECT_FALSE(t.c_cflag & (PARENB | CSTOPB | CLOCAL));
  EXPECT_TRUE(t.c_cflag & CRTSCTS);
  EXPECT_FALSE(t.c_lflag & (ICANON | ECHO));
  WriteAll(pty.master, "ok");
  EXPECT_EQ(ReadLine(*line), "ok");
  line->Release();
  tcgetattr(pty.slave, &t);
  EXPECT_TRUE(t.c_lflag & ICANON) << "the port's settings are put back";
}

TEST(SerialLine, MissingPortsAreReported) {
  testing::TempDir dir;
  const ScopedEnv com8("VENDAX_COM8", dir.File("nothing").c_str());
  // An ordinary file opens without error but is no terminal, so it is reported as not ready (152)
  // rather than as not found (2).
  const ScopedEnv com9("VENDAX_COM9", dir.Write("plain", "").c_str());
  struct Case {
    int port;
    const char* want;
    IoError io_error;
  } cases[] = {{0, "COM0", kIoDriveNotReady},
               {8, "nothing", kIoFileNotFound},
               {9, "not a serial port", kIoDriveNotReady}};
  for (const Case& c : cases) {
    OpenedLine line = OpenSerialLine(c.port, LineEncoding::kCp437);
    ASSERT_FALSE(line.ok()) << "COM" << c.port;
    const std::string& error = line.status().message();
    EXPECT_NE(error.find(c.want), std::string::npos) << "COM" << c.port << ": " << error;
    EXPECT_EQ(line.status().io_error(), c.io_error) << "COM" << c.port;
  }
}

}  // namespace
}  // namespace vdx

namespace vdx {
namespace {

// The caller's function and cursor keys are dropped whole on every kind of line; a lone Esc
// reaches the door once its time is up, and the line's wait knows when that is.
TEST(SocketLine, FunctionKeySequencesAreDroppedAndALoneEscArrivesLate) {
  for (const LineProtocol protocol : {LineProtocol::kPlain, LineProtocol::kTelnet}) {
    for (const LineEncoding encoding : {LineEncoding::kCp437, LineEncoding::kUtf8}) {
      SCOPED_TRACE(::testing::Message() << (protocol == LineProtocol::kTelnet ? "telnet" : "plain")
                                        << (encoding == LineEncoding::kUtf8 ? " UTF-8" : ""));
      SocketPair s;
      auto line = Open(s.door(), encoding, protocol);
      ASSERT_TRUE(line);
      WriteAll(s.caller(), "\x1bOP\x1b[11~\x1b[A" "1");
      EXPECT_EQ(ReadLine(*line), "1");
      WriteAll(s.caller(), "\x1b");
      pollfd p = {line->PollFd(), POLLIN, 0};
      // Waiting until the Esc has arrived makes the next check meaningful: a false InputReady then
      // means it is held, not that it is still on its way.
      ASSERT_EQ(poll(&p, 1, 5000), 1);
      EXPECT_FALSE(line->InputReady()) << "an Esc that may start a sequence is held";
      const int due = line->HeldInputDueMs();
      EXPECT_GT(due, 0);
      EXPECT_LE(due, CallerKeyFilter::kLoneEscMs);
      // With no descriptors poll is a plain sleep. The Esc must come out through time alone, with
      // no further byte from the caller; the extra 5 ms allows for rounding.
      poll(nullptr, 0, due + 5);
      ASSERT_TRUE(line->InputReady());
      EXPECT_EQ(line->ReadChar(), 27);
      EXPECT_EQ(line->HeldInputDueMs(), -1);
    }
  }
}

}  // namespace
}  // namespace vdx

namespace vdx {
namespace {

// What a telnet client does when asked for its terminal type.
struct Client {
  const char* name;
  std::string answer_to_do;    // sent once DO TERMINAL-TYPE arrives
  std::string answer_to_send;  // sent once SB TERMINAL-TYPE SEND arrives
  bool want_utf8;
};

// Plays the client on its end of the pair until the line is open: answers what it is asked.
void PlayClient(int fd, const Client& client, std::string* received) {
  bool answered_do = false, answered_send = false;
  // At most 50 waits of 100 ms, so the thread ends after about 5 s even if nothing is asked, well
  // beyond the 1.5 s the line waits for an answer.
  for (int rounds = 0; rounds < 50; ++rounds) {
    pollfd p = {fd, POLLIN, 0};
    if (poll(&p, 1, 100) <= 0) continue;
    char buf[256];
    const ssize_t n = read(fd, buf, sizeof buf);
    if (n <= 0) return;
    // Requests are searched for in everything received so far, because one may be split over two
    // reads or two may arrive in one.
    received->append(buf, static_cast<size_t>(n));
    if (!answered_do && received->find(kDoTerminalType) != std::string::npos) {
      answered_do = true;
      if (!client.answer_to_do.empty()) WriteAll(fd, client.answer_to_do);
      if (client.answer_to_send.empty()) return;  // nothing more is asked of it
    }
    if (!answered_send && received->find(kSendTerminalType) != std::string::npos) {
      answered_send = true;
      if (!client.answer_to_send.empty()) WriteAll(fd, client.answer_to_send);
      return;
    }
  }
}

TEST(SocketLine, ATelnetCallerIsAskedItsTerminalTypeForTheCharacterSet) {
  const std::string will = "\xFF\xFB\x18";
  // The full answers are IAC SB, option 0x18, a zero byte, the name, then IAC SE. "ANSI" stands in
  // a literal of its own because its A would be read as part of the hex escape.
  const Client clients[] = {
      {"xterm", will, "\xFF\xFA\x18\x00XTERM-256COLOR\xFF\xF0"s, true},
      {"tmux", will, "\xFF\xFA\x18\x00tmux-256color\xFF\xF0"s, true},
      {"putty", will, "\xFF\xFA\x18\x00xterm\xFF\xF0"s, true},
      {"syncterm", will, "\xFF\xFA\x18\x00syncterm\xFF\xF0"s, false},
      {"ansi", will, "\xFF\xFA\x18\x00" "ANSI\xFF\xF0"s, false},
      {"refuses", "\xFF\xFC\x18", "", false},
      {"silent", "", "", false},
  };
  for (const Client& client : clients) {
    SCOPED_TRACE(client.name);
    SocketPair s;
    std::string received;
    // The client needs its own thread because opening the line blocks until the answer comes or
    // the wait runs out.
    std::thread caller([&] { PlayClient(s.caller(), client, &received); });
    // A key typed while the door asks is kept, in the character set chosen.
    WriteAll(s.caller(), "\xC3\xA9");  // "é" in UTF-8
    auto line = Open(s.door(), LineEncoding::kAuto, LineProtocol::kTelnet);
    // The join comes before any assertion that can leave the scope, since destroying a running
    // thread ends the process. It also makes it safe to read what the thread collected.
    caller.join();
    ASSERT_TRUE(line);
    EXPECT_EQ(received.substr(0, 3), kDoTerminalType);
    // The name is requested only from a client that agreed with WILL; after a refusal or silence
    // no second request may go out.
    EXPECT_EQ(received.find(kSendTerminalType) != std::string::npos,
              client.answer_to_do == will);
    // The same two bytes are one key, 0x82, for a UTF-8 caller and two separate CP437 characters
    // for any other.
    EXPECT_EQ(ReadLine(*line), client.want_utf8 ? "\x82" : "\xC3\xA9");
    EXPECT_EQ(line->Send("\xFE"), 1u);
    EXPECT_EQ(ReadNow(s.caller()), client.want_utf8 ? "■" : "\xFE");
  }
}

TEST(SocketLine, OnlyATelnetLineIsAskedItsTerminalType) {
  SocketPair s;
  auto line = Open(s.door(), LineEncoding::kAuto, LineProtocol::kPlain);
  ASSERT_TRUE(line);
  EXPECT_EQ(ReadNow(s.caller()), "") << "nothing asked, so nothing waited for";
  // With nothing asked, kAuto settles on CP437, so the byte goes out untranslated.
  EXPECT_EQ(line->Send("\xFE"), 1u);
  EXPECT_EQ(ReadNow(s.caller()), "\xFE");
}

}  // namespace
}  // namespace vdx
