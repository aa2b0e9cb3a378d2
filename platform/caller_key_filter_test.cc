#include "platform/caller_key_filter.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/testkit/test_text.h"

namespace vdx {
namespace {

using namespace std::string_literals;

using testing::Printable;

constexpr int64_t kLate = CallerKeyFilter::kLoneEscMs;

struct KeyCase {
  std::string in;
  std::string want;  // the keys once everything held is settled
};

const KeyCase kKeyCases[] = {
    {"P", "P"},
    {"\x1bOP", ""},                      // xterm F1
    {"\x1b[11~", ""},                    // PuTTY F1
    {"\x1b[A\x1b[B\x1b[C\x1b[D", ""},    // cursor keys
    {"\x1b[1;5P", ""},                   // Ctrl-F1 with xterm modifiers
    {"\x1b[<0;12;5M", ""},               // an SGR mouse report
    {"a\x1bOQb\x1b[24~c", "abc"},        // keys around function keys
    {"\x1b", "\x1b"},                    // a lone Esc, once its time is up
    {"\x1bx", "\x1bx"},                  // Esc, then a key of its own
    {"\x1b\x1b[A", "\x1b"},              // Esc, then a cursor key
    {"\x1b[1\r", "\r"},                  // a sequence broken off by Enter
    {"\x1b[12\x1bOPq", "q"},             // one broken off by another sequence
    {"\x1bO\r", "\r"},                   // ESC O broken off by Enter
    {"\x1b[" + std::string(40, '1') + "~Q", std::string(7, '1') + "~Q"},  // overlong
    {"\x1b[\xC4x", "\xC4x"},             // broken off by an 8-bit byte
    {"\0\r\n\x7f"s, "\0\r\n\x7f"s},     // other bytes pass as they are
};

std::string FeedInPieces(const std::string& in, size_t cut) {
  CallerKeyFilter filter;
  std::string out;
  filter.Feed(std::string_view(in).substr(0, cut), 0, &out);
  filter.Feed(std::string_view(in).substr(cut), 1, &out);
  filter.Settle(1 + kLate, &out);
  return out;
}

TEST(CallerKeyFilter, DropsSequencesWholeAtEverySplit) {
  for (const KeyCase& c : kKeyCases) {
    for (size_t cut = 0; cut <= c.in.size(); ++cut) {
      EXPECT_EQ(Printable(FeedInPieces(c.in, cut)), Printable(c.want))
          << Printable(c.in) << " cut at " << cut;
    }
  }
}

TEST(CallerKeyFilter, ALoneEscIsHeldUntilItsTimeIsUp) {
  CallerKeyFilter filter;
  std::string out;
  EXPECT_EQ(filter.MsUntilDue(0), -1);
  filter.Feed("a\x1b", 1000, &out);
  EXPECT_EQ(out, "a");
  EXPECT_EQ(filter.MsUntilDue(1000), kLate);
  EXPECT_EQ(filter.MsUntilDue(1000 + kLate - 1), 1);
  filter.Settle(1000 + kLate - 1, &out);
  EXPECT_EQ(out, "a") << "decided too early";
  filter.Settle(1000 + kLate, &out);
  EXPECT_EQ(out, "a\x1b");
  EXPECT_EQ(filter.MsUntilDue(1000 + kLate), -1);
  // A key typed after the pause is a key, not the end of a sequence.
  filter.Feed("\x1b", 5000, &out);
  filter.Feed("P", 5000 + kLate, &out);
  EXPECT_EQ(out, "a\x1b\x1bP");
}

TEST(CallerKeyFilter, ASequenceCutOffForTooLongIsDroppedNotReleased) {
  CallerKeyFilter filter;
  std::string out;
  filter.Feed("\x1b[1", 0, &out);
  filter.Feed("1", kLate - 1, &out);  // still coming: the time counts from the last byte
  filter.Settle(2 * kLate - 2, &out);
  EXPECT_EQ(filter.MsUntilDue(2 * kLate - 2), 1);
  filter.Settle(2 * kLate, &out);
  EXPECT_EQ(out, "");
  EXPECT_EQ(filter.MsUntilDue(2 * kLate), -1);
  filter.Feed("~H", 3 * kLate, &out);
  EXPECT_EQ(out, "~H");
}

}  // namespace
}  // namespace vdx
