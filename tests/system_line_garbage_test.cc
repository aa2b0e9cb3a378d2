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

#include "platform/files.h"
#include "tests/testkit/door/door_process.h"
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
    std::string failed;
    ASSERT_TRUE(testing::MakeRemoteSampleNode(dir, &failed)) << failed;
    Garbage garbage(line.seed);

    testing::DoorProcess door(dir, line.tcp);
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
