// A caller whose line sends seeded noise to the built door: random bytes, control characters,
// escape sequences (the ones terminals send for function and cursor keys among them), telnet
// commands, and orders typed with control characters mixed into what the caller types. For
// the time VDX_SOAK_SECONDS gives (CI: a few seconds; scripts/soak: minutes), session after
// session: the door never crashes or stops answering, the caller never reaches the sysop's
// keys, and no control character lands in VENDAX.TRA, the activity log or a message.
// VDX_SOAK_SEED sets the seed. Also one plain purchase by a raw CP437 client on a socket.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "messages/message_base_reader.h"
#include "tests/testkit/door/caller_script.h"
#include "tests/testkit/door/door_process.h"
#include "tests/testkit/faulty_file_system.h"
#include "tests/testkit/soak_settings.h"
#include "tests/testkit/stored_orders.h"
#include "tests/testkit/temp_dir.h"

namespace vdx {
namespace {

// The first control character of text other than CR and LF (and the ^A that starts a
// message's kludge line, with allow_kludge), as its offset; npos when there is none.
size_t FirstControl(std::string_view text, bool allow_kludge = false) {
  for (size_t i = 0; i < text.size(); ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (c == '\r' || c == '\n') continue;
    if (allow_kludge && c == 1 && (i == 0 || text[i - 1] == '\r')) continue;
    if (c < 0x20 || c == 0x7F) return i;
  }
  return std::string_view::npos;
}

std::string Around(std::string_view text, size_t at) {
  const size_t from = at < 40 ? 0 : at - 40;
  std::string shown;
  for (const char c : text.substr(from, 80)) {
    const auto u = static_cast<unsigned char>(c);
    shown += u < 0x20 || u == 0x7F ? "<" + std::to_string(u) + ">" : std::string(1, c);
  }
  return shown;
}

class Noise {
 public:
  explicit Noise(uint32_t seed) : random_(seed) {}

  uint32_t Pick(uint32_t n) { return static_cast<uint32_t>(random_() % n); }

  // Control characters and escape sequences only: nothing the door could take as text.
  std::string Controls() {
    static const char* const kSequences[] = {
        "\x1b", "\x1b[A", "\x1b[B", "\x1b[C", "\x1b[D", "\x1bOP", "\x1bOQ", "\x1b[11~",
        "\x1b[24~", "\x1b[2J", "\x1b[1;31m", "\x1b[6n", "\x1b[?25l", "\x1b]0;x\x07",
        "\x1b[999;999H", "\x1b[" "12345678901234567890", "\x1bP", "\x9b" "2J"};
    std::string out;
    const uint32_t count = 1 + Pick(4);
    for (uint32_t i = 0; i < count; ++i) {
      if (Pick(2) == 0) {
        out += kSequences[Pick(std::size(kSequences))];
      } else {
        char c = static_cast<char>(Pick(32));
        if (c == '\r' || c == '\n' || c == '\b' || c == 0x15 || c == 0x18 || c == 0x17) c = 1;
        out += c;
      }
    }
    return out;
  }

  // Anything at all, weighted toward the keys the menus and prompts take, without the two
  // that end the call at once (Q, L), which come rarely.
  std::string Bytes(size_t size, bool telnet) {
    static constexpr std::string_view kKeys = "PpYyNnVvMmHhWw0123456789 \r\r\r\x08";
    std::string out;
    while (out.size() < size) {
      switch (Pick(12)) {
        case 0: out += Controls(); break;
        case 1: out += static_cast<char>(0x80 + Pick(128)); break;
        case 2: out += static_cast<char>(0x20 + Pick(95)); break;
        case 3:
          if (telnet) {
            out += '\xFF';
            out += static_cast<char>(0xF1 + Pick(15));
            out += static_cast<char>(Pick(256));
          }
          break;
        case 4:
          if (Pick(40) == 0) out += Pick(2) ? 'Q' : 'L';
          break;
        default: out += kKeys[Pick(kKeys.size())]; break;
      }
    }
    return out;
  }

  // An order's steps with control characters and escape sequences mixed into what the caller
  // types at the text prompts (the holder's name and the phone: no text there is refused).
  std::vector<testing::CallerStep> NoisyOrder() {
    std::vector<testing::CallerStep> steps = testing::SampleOrderSteps("01624 555123");
    for (testing::CallerStep& step : steps) {
      if (step.keys == "Alex Morgan\r") step.keys = "Alex" + Controls() + " Mor" + Controls() + "gan\r";
      if (step.keys == "01624 555123\r") step.keys = Controls() + "01624" + Controls() + " 555123\r";
    }
    return steps;
  }

 private:
  std::mt19937 random_;
};

// What a session left in the door directory and the message base.
void ExpectNoControlCharacters(const testing::TempDir& dir) {
  for (const char* name : {"door/VENDAX.TRA", "door/VENDAX.LOG"}) {
    const std::string text = dir.Read(name);
    const size_t at = FirstControl(text);
    EXPECT_EQ(at, std::string::npos) << name << ": " << Around(text, at);
  }
  MessageBaseContents base;
  ASSERT_TRUE(ReadMessageBase(testing::Disk(), dir.File("node/MSGBASE/"), &base).ok());
  EXPECT_EQ(MessageBaseFaults(base), std::vector<std::string>{});
  for (const StoredMessage& message : base.messages) {
    const size_t at = FirstControl(message.text, /*allow_kludge=*/true);
    EXPECT_EQ(at, std::string::npos) << Around(message.text, at);
    for (const std::string& field :
         {message.header.WhoTo, message.header.WhoFrom, message.header.Subject}) {
      EXPECT_EQ(FirstControl(field), std::string::npos) << Around(field, FirstControl(field));
    }
  }
}

TEST(SystemCallerNoise, NoiseNeverCrashesTheDoorReachesSysopKeysOrLandsInFiles) {
  const int64_t seconds = testing::SoakSetting("VDX_SOAK_SECONDS", 4);
  const auto seed = static_cast<uint32_t>(testing::SoakSetting("VDX_SOAK_SEED", 13));
  Noise noise(seed);
  testing::TempDir dir;
  std::string failed;
  ASSERT_TRUE(testing::MakeRemoteSampleNode(dir, &failed)) << failed;

  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
  int sessions = 0;
  int orders = 0;
  while (sessions < 2 || std::chrono::steady_clock::now() < until) {
    SCOPED_TRACE("seed " + std::to_string(seed) + ", session " + std::to_string(sessions));
    const bool telnet = sessions % 2 == 1;
    testing::DoorProcess door(dir, telnet);
    if (sessions % 3 == 0) {
      // An order with noise in the caller's text.
      const std::vector<testing::CallerStep> steps = noise.NoisyOrder();
      ASSERT_TRUE(testing::PlaySteps(door, steps, 0, steps.size(), &failed)) << failed;
      ++orders;
    }
    // Noise until the door ends the call or the session's share of time is used.
    const auto session_end = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    while (std::chrono::steady_clock::now() < session_end &&
           door.Send(noise.Bytes(16 + noise.Pick(240), telnet))) {
    }
    door.Close();
    const int code = door.Wait();
    EXPECT_TRUE(code == 0 || code == 1 || code == 10)
        << "exit code " << code << "\n" << door.Stderr() << door.ErrorLog();
    EXPECT_EQ(door.output().find("SysOp Breaking In"), std::string::npos);
    EXPECT_EQ(door.Stderr().find("Sanitizer"), std::string::npos) << door.Stderr();
    ExpectNoControlCharacters(dir);
    if (::testing::Test::HasFailure()) break;
    ++sessions;
  }
  std::vector<std::vector<std::string>> blocks;
  ASSERT_TRUE(testing::TransactionBlocks(dir.Read("door/VENDAX.TRA"), &blocks, &failed)) << failed;
  EXPECT_GE(blocks.size(), static_cast<size_t>(orders));
}

TEST(SystemCallerNoise, RawCp437ClientBuysOverASocket) {
  testing::TempDir dir;
  std::string failed;
  ASSERT_TRUE(testing::MakeRemoteSampleNode(dir, &failed)) << failed;
  testing::DoorProcess door(dir, /*tcp=*/false);
  const std::vector<testing::CallerStep> steps = testing::SampleOrderSteps("01624 555123");
  ASSERT_TRUE(testing::PlaySteps(door, steps, 0, steps.size(), &failed)) << failed;
  ASSERT_TRUE(door.WaitFor("Your choice: "));
  ASSERT_TRUE(door.Send("Q"));
  EXPECT_EQ(door.Wait(), 0);
  // The screens arrive in code page 437 as they are: no telnet commands, no UTF-8.
  const std::string& seen = door.output();
  EXPECT_EQ(seen.find('\xFF'), std::string::npos) << "a telnet command on a raw line";
  EXPECT_EQ(seen.find("\xE2\x95"), std::string::npos) << "UTF-8 on a CP437 line";
  EXPECT_NE(seen.find('\xCD'), std::string::npos) << "no double-line frame in CP437";
  std::vector<std::vector<std::string>> blocks;
  ASSERT_TRUE(testing::TransactionBlocks(dir.Read("door/VENDAX.TRA"), &blocks, &failed)) << failed;
  ASSERT_EQ(blocks.size(), 1u);
  EXPECT_EQ(blocks[0][testing::kItemLine], "Full Membership (one year)");
}

}  // namespace
}  // namespace vdx
