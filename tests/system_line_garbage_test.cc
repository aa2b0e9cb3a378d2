// The real door program on the sample node with a caller's line that sends garbage: NULs,
// telnet commands and subnegotiations, escape sequences, 8-bit bytes, CR/LF mixtures and long
// runs without Enter, at the opening screen and at the menu. The door must ignore every key
// it does not accept (no echo, no action), stay responsive, and end with "Carrier Lost" when
// the line closes. The garbage is seeded, so a failure repeats.

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <random>
#include <string>
#include <string_view>

#include "door/sample_node.h"
#include "platform/files.h"
#include "tests/testkit/temp_dir.h"

namespace vdx {
namespace {

constexpr int kSafetyMs = 30000;  // no progress for this long: the door hangs

// The keys the opening screen and the menu of the sample node accept, either case; garbage
// never holds them, so it must change nothing.
constexpr std::string_view kAcceptedKeys = "\rLPQM12HWYlpqmhwy";

bool Accepted(unsigned char c) {
  return kAcceptedKeys.find(static_cast<char>(c)) != std::string_view::npos;
}

// Builds seeded garbage of about `size` bytes. Every byte the door would take as a key is
// moved to the upper half (where no accepted key lies), leaving the telnet structure intact;
// with enter, CR/LF mixtures are mixed in and their CRs kept.
class Garbage {
 public:
  explicit Garbage(uint32_t seed) : random_(seed) {}

  std::string Make(size_t size, bool enter) {
    std::string out;
    while (out.size() < size) {
      switch (Pick(enter ? 10 : 9)) {
        case 0:  // a run of NULs
          out.append(1 + Pick(64), '\0');
          break;
        case 1:  // option negotiation
          out += '\xFF';
          out += static_cast<char>(0xFB + Pick(4));  // WILL, WONT, DO, DONT
          out += static_cast<char>(Pick(255));
          break;
        case 2: {  // a two-byte command: NOP, DM, BRK, IP, AO, AYT, EC, EL, GA, a stray SE
          static const unsigned char kCommands[] = {241, 242, 243, 244, 245,
                                                    246, 247, 248, 249, 240};
          out += '\xFF';
          out += static_cast<char>(kCommands[Pick(sizeof kCommands)]);
          break;
        }
        case 3: {  // a subnegotiation, with escaped 0xFF inside
          out += "\xFF\xFA";
          out += static_cast<char>(Pick(255));
          for (size_t n = Pick(200); n > 0; --n) {
            const unsigned char b = static_cast<unsigned char>(Pick(256));
            out += static_cast<char>(b);
            if (b == 0xFF) out += '\xFF';
          }
          out += "\xFF\xF0";
          break;
        }
        case 4:  // IAC IAC: a data byte 0xFF
          out += "\xFF\xFF";
          break;
        case 5: {  // an escape sequence: cursor keys, function keys, reports
          out += '\x1b';
          out += Pick(2) == 0 ? '[' : 'O';
          for (size_t n = Pick(6); n > 0; --n) out += "0123456789;?"[Pick(12)];
          out += "ABCDEFGJKRSTZ~@`nrsuc"[Pick(21)];
          break;
        }
        case 6:  // 8-bit bytes
          for (size_t n = 1 + Pick(128); n > 0; --n) out += static_cast<char>(0x80 + Pick(127));
          break;
        case 7:  // control characters (not CR)
          for (size_t n = 1 + Pick(32); n > 0; --n) {
            const char c = static_cast<char>(Pick(32));
            out += c == '\r' ? '\n' : c;
          }
          break;
        case 8:  // a long run of text without Enter
          for (size_t n = 1000 + Pick(20000); n > 0; --n) out += static_cast<char>(' ' + Pick(95));
          break;
        case 9: {  // CR/LF mixtures
          static const std::string_view kEnds[] = {
              "\r", "\n", "\r\n", "\n\r", std::string_view("\r\0", 2), "\r\r\n"};
          out += kEnds[Pick(std::size(kEnds))];
          break;
        }
      }
    }
    for (char& c : out) {
      if (Accepted(static_cast<unsigned char>(c)) && !(enter && c == '\r')) {
        c = static_cast<char>(c ^ 0x80);
      }
    }
    return out;
  }

 private:
  size_t Pick(size_t n) { return std::uniform_int_distribution<size_t>(0, n - 1)(random_); }
  std::mt19937 random_;
};

// The caller's end of a connected pair: a Unix socket pair (plain bytes) or a loopback TCP
// connection (spoken as telnet). *door gets the door's end.
bool Connect(bool tcp, int* caller, int* door) {
  if (!tcp) {
    int fds[2];
    if (socketpair(AF_UNIX, SOCK_STREAM, 0, fds) != 0) return false;
    *caller = fds[0];
    *door = fds[1];
    return true;
  }
  const int listener = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t len = sizeof addr;
  bool ok = listener >= 0 && bind(listener, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0 &&
            listen(listener, 1) == 0 &&
            getsockname(listener, reinterpret_cast<sockaddr*>(&addr), &len) == 0;
  *caller = ok ? socket(AF_INET, SOCK_STREAM, 0) : -1;
  ok = ok && *caller >= 0 && connect(*caller, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0;
  *door = ok ? accept(listener, nullptr, nullptr) : -1;
  if (listener >= 0) close(listener);
  return ok && *door >= 0;
}

// vendax run as a BBS runs it, from a copy of the program in its own directory (so its error
// log lands there), with the caller's line as descriptor 3.
class DoorProcess {
 public:
  DoorProcess(const testing::TempDir& dir, bool tcp) : dir_(dir) {
    int door = -1;
    EXPECT_TRUE(Connect(tcp, &caller_, &door));
    const std::string program = dir.File("bin/vendax");
    std::error_code error;
    std::filesystem::create_directories(dir.File("bin"), error);
    EXPECT_TRUE(std::filesystem::copy_file(std::string(VDX_BINARY_DIR) + "/vendax", program, error))
        << error.message();
    const std::string node = dir.File("node");
    const std::string door_dir = dir.File("door");
    pid_ = fork();
    if (pid_ == 0) {
      dup2(door, 3);
      const int null = open("/dev/null", O_RDWR);
      dup2(null, 0);
      dup2(null, 1);
      dup2(null, 2);
      for (int fd = 4; fd < 64; ++fd) close(fd);
      if (chdir(door_dir.c_str()) != 0) _exit(120);
      setenv("RA", node.c_str(), 1);
      execl(program.c_str(), program.c_str(), node.c_str(), "1", "/H3",
            static_cast<char*>(nullptr));
      _exit(121);
    }
    close(door);
    fcntl(caller_, F_SETFL, fcntl(caller_, F_GETFL) | O_NONBLOCK);
  }

  ~DoorProcess() {
    if (pid_ > 0 && !reaped_) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
    if (caller_ >= 0) close(caller_);
  }

  // Sends bytes while taking what the door sends, so neither side stalls the other. False
  // when the door stopped reading or closed the line.
  bool Send(std::string_view bytes) {
    while (!bytes.empty()) {
      pollfd p{caller_, POLLIN | POLLOUT, 0};
      if (poll(&p, 1, kSafetyMs) <= 0) return false;
      if ((p.revents & POLLIN) && !ReadSome()) return false;
      if (p.revents & POLLOUT) {
        const ssize_t n = send(caller_, bytes.data(), bytes.size(), MSG_NOSIGNAL);
        if (n < 0 && errno != EAGAIN) return false;
        if (n > 0) bytes.remove_prefix(static_cast<size_t>(n));
      }
    }
    return true;
  }

  // Reads until the output since the last match holds text; *before gets what came between
  // the last match and this one. False when the door stops sending or closes the line.
  bool WaitFor(std::string_view text, std::string* before = nullptr) {
    for (;;) {
      if (size_t at = output_.find(text, mark_); at != std::string::npos) {
        if (before) *before = output_.substr(mark_, at - mark_);
        mark_ = at + text.size();
        return true;
      }
      pollfd p{caller_, POLLIN, 0};
      if (poll(&p, 1, kSafetyMs) <= 0 || !ReadSome()) return false;
    }
  }

  // The caller hangs up.
  void Close() {
    close(caller_);
    caller_ = -1;
  }

  // The exit code once the program ended; -1 when it did not end by itself (or crashed).
  int Wait() {
    const int process = static_cast<int>(syscall(SYS_pidfd_open, pid_, 0));
    if (process < 0) return -1;
    pollfd p{process, POLLIN, 0};
    const bool ended = poll(&p, 1, kSafetyMs) == 1;
    close(process);
    int status = 0;
    if (!ended || waitpid(pid_, &status, 0) != pid_) return -1;
    reaped_ = true;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

  std::string ErrorLog() const { return dir_.Read("bin/VDX-001.ERR"); }
  const std::string& output() const { return output_; }

 private:
  bool ReadSome() {
    char buf[65536];
    const ssize_t n = read(caller_, buf, sizeof buf);
    if (n > 0) output_.append(buf, static_cast<size_t>(n));
    return n > 0 || (n < 0 && errno == EAGAIN);
  }

  const testing::TempDir& dir_;
  int caller_ = -1;
  pid_t pid_ = -1;
  bool reaped_ = false;
  std::string output_;
  size_t mark_ = 0;
};

// One pass of the main screen as the caller got it, with the minutes left (which the screen
// shows and the clock may change) taken out.
std::string MenuPass(std::string pass) {
  const std::string before = "you have \x1b[0;1;33m";
  if (size_t at = pass.find(before); at != std::string::npos) {
    at += before.size();
    size_t end = at;
    while (end < pass.size() && pass[end] >= '0' && pass[end] <= '9') ++end;
    pass.replace(at, end - at, "#");
  }
  return pass;
}

TEST(SystemLineGarbage, IgnoredAtOpeningScreenAndMenuThenCarrierLost) {
  struct Line {
    const char* name;
    bool tcp;
    uint32_t seed;
  };
  const Line lines[] = {{"plain socket", false, 1994}, {"telnet over TCP", true, 2363}};
  for (const Line& line : lines) {
    SCOPED_TRACE(line.name);
    testing::TempDir dir;
    SampleNodeOptions options;
    options.directory = dir.path();
    options.dist_directory = std::string(VDX_SOURCE_DIR) + "/dist/";
    options.remote = true;
    std::string failed;
    ASSERT_EQ(MakeSampleNode(options, &failed), kIoOk) << failed;
    Garbage garbage(line.seed);

    DoorProcess door(dir, line.tcp);
    ASSERT_TRUE(door.WaitFor("< Press any key to continue >")) << door.output();
    // At the opening screen: its first byte is the key that goes on, the rest reaches the
    // menu while it is shown and while it waits. Enter afterwards shows the menu once more.
    ASSERT_TRUE(door.Send(garbage.Make(128 * 1024, false) + "\r"));
    ASSERT_TRUE(door.WaitFor("Your choice: ")) << door.output().substr(0, 4096);
    std::string after_opening;
    ASSERT_TRUE(door.WaitFor("Your choice: ", &after_opening));
    // The same Enter with nothing before it.
    ASSERT_TRUE(door.Send("\r"));
    std::string plain_enter;
    ASSERT_TRUE(door.WaitFor("Your choice: ", &plain_enter));
    // At the menu.
    ASSERT_TRUE(door.Send(garbage.Make(128 * 1024, false) + "\r"));
    std::string after_menu;
    ASSERT_TRUE(door.WaitFor("Your choice: ", &after_menu));
    EXPECT_EQ(MenuPass(after_opening), MenuPass(plain_enter)) << "garbage was echoed or acted on";
    EXPECT_EQ(MenuPass(after_menu), MenuPass(plain_enter)) << "garbage was echoed or acted on";

    // Garbage with Enters in it: the menu comes again and again, and a real key still works.
    ASSERT_TRUE(door.Send(garbage.Make(64 * 1024, true)));
    ASSERT_TRUE(door.Send("H"));
    ASSERT_TRUE(door.WaitFor("More? (Y,n) "))
        << door.output().substr(door.output().size() - 2048);
    ASSERT_TRUE(door.Send("n"));
    ASSERT_TRUE(door.WaitFor("-- Press a key to go on --"));

    door.Close();
    EXPECT_EQ(door.Wait(), 1);
    EXPECT_NE(door.ErrorLog().find("Carrier Lost"), std::string::npos) << door.ErrorLog();
  }
}

}  // namespace
}  // namespace vdx
