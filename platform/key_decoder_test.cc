#include "platform/key_decoder.h"

#include <gtest/gtest.h>

#include "tests/testkit/test_text.h"

#include <cstdio>
#include <map>
#include <string>

namespace vdx {
namespace {

using namespace std::string_literals;

using testing::Printable;

// "c65" a character, "x72" a two-byte key, "m5,10 b1 down" a mouse report.
std::string Describe(const InputEvent& e) {
  char buf[64];
  if (e.kind == InputEvent::Kind::kMouse) {
    snprintf(buf, sizeof buf, "m%d,%d b%d %s", e.row, e.col, e.buttons, e.pressed ? "down" : "up");
  } else if (e.key.extended()) {
    snprintf(buf, sizeof buf, "x%d", e.key.scan);
  } else {
    snprintf(buf, sizeof buf, "c%d", e.key.ch);
  }
  return buf;
}

// Feeds the bytes at time 0 and collects everything decoded, first at once and then after
// the Esc delay has passed.
std::string DecodeAll(KeyDecoder& d, std::string_view bytes) {
  d.Feed(bytes, 0);
  std::string out;
  for (int64_t now : {int64_t{0}, int64_t{1000}}) {
    while (auto e = d.Next(now)) out += (out.empty() ? "" : " ") + Describe(*e);
  }
  return out;
}

struct Case {
  std::string in;
  std::string want;
};

TEST(KeyDecoder, DecodesTerminalBytesToPcKeys) {
  const Case kCases[] = {
      // Characters and control keys.
      {"aZ", "c97 c90"},
      {"\r", "c13"},
      {"\n", "c10"},  // Ctrl-Enter (Ctrl-J) as the PC gives it
      {"\x7f\b", "c8 c8"},
      {"\t", "c9"},
      {"\x01", "c1"},
      // Function keys: VT100/xterm, VT220, Linux console, modified.
      {"\x1bOP\x1bOS", "x59 x62"},
      {"\x1b[11~\x1b[15~\x1b[17~\x1b[21~", "x59 x63 x64 x68"},
      {"\x1b[[A\x1b[[E", "x59 x63"},
      {"\x1b[23~\x1b[24~", "x133 x134"},
      {"\x1b[15;2~\x1b[1;5P\x1b[1;3Q", "x88 x94 x105"},
      // The cursor block, in normal and application mode.
      {"\x1b[A\x1b[B\x1b[C\x1b[D", "x72 x80 x77 x75"},
      {"\x1bOA\x1bOB\x1bOC\x1bOD", "x72 x80 x77 x75"},
      {"\x1b[H\x1b[1~\x1b[7~\x1bOH", "x71 x71 x71 x71"},
      {"\x1b[F\x1b[4~\x1b[8~\x1bOF", "x79 x79 x79 x79"},
      {"\x1b[5~\x1b[6~\x1b[2~\x1b[3~", "x73 x81 x82 x83"},
      {"\x1b[1;5D\x1b[1;5C\x1b[1;3A\x1b[1;2B\x1b[5^", "x115 x116 x152 x80 x132"},
      {"\x1b[Z", "x15"},
      {"\x1bOM", "c13"},
      // Alt + letter or digit.
      {"\x1b" "c\x1b" "D\x1b" "d\x1b" "1", "x46 x32 x32 x120"},
      // Ctrl-Enter reported by xterm's modifyOtherKeys and by kitty.
      {"\x1b[27;5;13~\x1b[13;5u", "c10 c10"},
      {"\x1b[9;2u\x1b[99;3u", "x15 x46"},
      // UTF-8 characters as CP437.
      {"\xC3\xA9\xE2\x95\x90\xE2\x96\x91", "c130 c205 c176"},
      {"\xE2\x82\xAC", "c63"},          // the euro sign has no CP437 byte
      {"\xFF" "a", "c63 c97"},          // not UTF-8 at all
      {"\xC3" "a", "c63 c97"},          // cut short by an ASCII byte
      {"\xE2\x95", "c63"},              // cut short for good
      // Mouse reports.
      {"\x1b[<0;10;5M\x1b[<0;10;5m", "m5,10 b1 down m5,10 b1 up"},
      {"\x1b[<2;80;25M", "m25,80 b2 down"},
      {"\x1b[<35;4;3M", "m3,4 b0 up"},  // movement, no button
      {"\x1b[<64;1;1M\x1b[<65;1;1M", "x72 x80"},
      {"\x1b[M !!\x1b[M#!!", "m1,1 b1 down m1,1 b0 up"},
      {"\x1b[<0;0;5M\x1b[<0;10;0m\x1b[<:41;0Mx", "c120"},  // outside the screen: dropped
      // Esc on its own, and Esc before what makes no sequence.
      {"\x1b", "c27"},
      {"\x1b\x1b[A", "c27 x72"},
      {"\x1b\r", "c27 c13"},
      {"\x1b[", "c27 c91"},
      {"\x1bO", "x24"},
      // Unknown and broken sequences are dropped; what follows is kept.
      {"\x1b[200~x", "c120"},
      {"\x1b[?1;2cX", "c88"},
      {"\x1b[1;", ""},
      {"\x1b[1\rq", "c13 c113"},
      {"\x1b[99~\x1bOz", ""},
  };
  for (const Case& c : kCases) {
    KeyDecoder d(FallbackKeyBindings());
    EXPECT_EQ(DecodeAll(d, c.in), c.want) << "input " << Printable(c.in);
  }
}

TEST(KeyDecoder, TerminalDescriptionComesBeforeGeneralRules) {
  // A VT52-like terminal: its cursor keys would otherwise read as Alt + letter.
  std::map<std::string, std::string> caps = {
      {"kcuu1", "\x1b" "A"}, {"kf1", "\x1b!1"}, {"kf2", "\x1b!12"}, {"kbs", "\b"}};
  auto bindings = TerminfoKeyBindings([&](const char* name) -> const char* {
    auto it = caps.find(name);
    return it == caps.end() ? nullptr : it->second.c_str();
  });
  EXPECT_EQ(bindings.size(), 3u) << "only sequences starting with Esc are kept";
  const Case kCases[] = {
      {"\x1b" "A", "x72"},
      {"\x1b" "B", "x48"},           // not in the description: Alt-B
      {"\x1b!12", "x60"},            // the longest sequence wins
      {"\x1b!1", "x59"},             // a prefix that nothing extends in time
      {"\x1b[A", "x72"},             // general rules still apply
  };
  for (const Case& c : kCases) {
    KeyDecoder d(bindings);
    EXPECT_EQ(DecodeAll(d, c.in), c.want) << "input " << Printable(c.in);
  }
}

TEST(KeyDecoder, NonUtf8TerminalGivesBytesAsTheyAre) {
  KeyDecoder d({}, /*utf8=*/false);
  EXPECT_EQ(DecodeAll(d, "\x82\xCD"), "c130 c205");
}

TEST(KeyDecoder, LoneEscIsReportedAfterTheDelayWithoutTakingTheNextKey) {
  {
    KeyDecoder d(FallbackKeyBindings());
    d.Feed("\x1b", 1000);
    EXPECT_FALSE(d.Next(1000));
    EXPECT_EQ(d.MsUntilDue(1000), KeyDecoder::kEscDelayMs);
    EXPECT_FALSE(d.Next(1000 + KeyDecoder::kEscDelayMs - 1));
    auto e = d.Next(1000 + KeyDecoder::kEscDelayMs);
    ASSERT_TRUE(e);
    EXPECT_EQ(Describe(*e), "c27");
    EXPECT_EQ(d.MsUntilDue(2000), -1);
  }
  {
    // Esc, then a letter after a pause, both read late in one go: two keys, not Alt-X.
    KeyDecoder d(FallbackKeyBindings());
    d.Feed("\x1b", 0);
    d.Feed("x", 200);
    std::string got;
    while (auto e = d.Next(200)) got += Describe(*e) + " ";
    EXPECT_EQ(got, "c27 c120 ");
  }
  {
    // A sequence cut across two reads close together is one key.
    KeyDecoder d(FallbackKeyBindings());
    d.Feed("\x1b[1;", 0);
    EXPECT_FALSE(d.Next(5));
    d.Feed("5A", 10);
    auto e = d.Next(10);
    ASSERT_TRUE(e);
    EXPECT_EQ(Describe(*e), "x141");
  }
}

TEST(KeyDecoder, OverlongSequenceIsCutAtTheSameByteHoweverItArrives) {
  // Esc "[" and 30 digits make the longest sequence kept; it is dropped and what follows is
  // typed, whether the bytes come in one read or in several at once.
  const std::string in = "\x1b[" + std::string(30, '7') + "88;0,x";
  const std::string want = "c56 c56 c59 c48 c44 c120";
  for (size_t piece : {in.size(), size_t{1}, size_t{20}}) {
    KeyDecoder d(FallbackKeyBindings());
    std::string got;
    auto take = [&](int64_t now) {
      while (auto e = d.Next(now)) got += (got.empty() ? "" : " ") + Describe(*e);
    };
    for (size_t at = 0; at < in.size(); at += piece) {
      d.Feed(in.substr(at, piece), 0);
      take(0);
    }
    take(1000);
    EXPECT_EQ(got, want) << "in reads of " << piece;
  }
}

TEST(Utf8InputDecoder, DecodesAcrossCallsAndMarksBadBytes) {
  const Case kCases[] = {
      {"abc", "abc"},
      {"\xC3\xA9\xE2\x95\x90", "\x82\xCD"},
      {"\xE2\x82\xAC!", "?!"},
      {"\x80\xFFx", "??x"},
      {"\xC3x", "?x"},
  };
  for (const Case& c : kCases) {
    for (size_t cut = 0; cut <= c.in.size(); ++cut) {
      Utf8InputDecoder dec;
      std::string out;
      dec.Feed(std::string_view(c.in).substr(0, cut), &out);
      dec.Feed(std::string_view(c.in).substr(cut), &out);
      EXPECT_EQ(Printable(out), Printable(c.want)) << "input " << Printable(c.in) << " cut at " << cut;
    }
  }
}

}  // namespace
}  // namespace vdx
