#include "platform/telnet_filter.h"

#include <gtest/gtest.h>

#include "tests/testkit/test_text.h"

#include <optional>
#include <string>

namespace vdx {
namespace {

using namespace std::string_literals;

using testing::Printable;

struct FilterCase {
  std::string in;
  std::string want;
};

const FilterCase kFilterCases[] = {
    {"hello", "hello"},
    {"a\xFF\xFF" "b", "a\xFF" "b"},                       // IAC IAC is a data 0xFF
    {"a\xFF\xFB\x01" "b", "ab"},                          // IAC WILL ECHO
    {"\xFF\xFD\x03\xFF\xFE\x22\xFF\xFC\x18x", "x"},       // DO, DONT, WONT
    {"a\xFF\xF1" "b\xFF\xF9", "ab"},                      // NOP, GA
    {"\xFF\xFA\x1F\x00\x50\x00\x19\xFF\xF0Q"s, "Q"},       // NAWS subnegotiation
    {"\xFF\xFA\x18\x00xt\xFF\xFF" "erm\xFF\xF0Z"s, "Z"},      // escaped 0xFF inside SB
    {"\xFF\xFA\x18\x01\xFF\xFB\x01Y", "Y"},               // SB broken off by a command
    {"line\r\nnext\r\0end"s, "line\rnext\rend"},          // CR LF and CR NUL are one CR
    {"\r\r\n", "\r\r"},
    {"\n\0a"s, "\n\0a"s},                                 // LF or NUL alone stay
    {"\r\xFF\xF1\n", "\r"},                               // CR, a command, then LF
    {"\r\xFF\xFF\n", "\r\xFF\n"},                          // a data 0xFF ends the CR pair
};

TEST(TelnetInputFilter, DropsCommandsAndJoinsLineEndsAtEverySplit) {
  for (const auto& c : kFilterCases) {
    // Whole, cut into two at every place, and byte by byte: always the same result.
    for (size_t cut = 0; cut <= c.in.size(); ++cut) {
      TelnetInputFilter filter;
      std::string out;
      filter.Feed(std::string_view(c.in).substr(0, cut), &out);
      filter.Feed(std::string_view(c.in).substr(cut), &out);
      EXPECT_EQ(Printable(out), Printable(c.want)) << "input " << Printable(c.in) << " cut at " << cut;
    }
    TelnetInputFilter filter;
    std::string out;
    for (char ch : c.in) filter.Feed(std::string_view(&ch, 1), &out);
    EXPECT_EQ(Printable(out), Printable(c.want)) << "input " << Printable(c.in) << " byte by byte";
  }
}

struct TerminalTypeCase {
  std::string in;
  TelnetInputFilter::Answer answer;
  std::optional<std::string> type;
  std::string data;
};

const TerminalTypeCase kTerminalTypeCases[] = {
    {"", TelnetInputFilter::Answer::kNone, std::nullopt, ""},
    {"\xFF\xFB\x18" "a", TelnetInputFilter::Answer::kWill, std::nullopt, "a"},
    {"\xFF\xFC\x18", TelnetInputFilter::Answer::kWont, std::nullopt, ""},
    {"\xFF\xFB\x01\xFF\xFD\x18", TelnetInputFilter::Answer::kNone, std::nullopt, ""},  // others
    {"\xFF\xFB\x18\xFF\xFA\x18\x00XTERM-256COLOR\xFF\xF0k"s, TelnetInputFilter::Answer::kWill,
     "XTERM-256COLOR", "k"},
    {"\xFF\xFA\x18\x00" "ansi\xFF\xF0"s, TelnetInputFilter::Answer::kNone, "ansi", ""},
    {"\xFF\xFA\x18\x00" "a\xFF\xFF" "b\xFF\xF0"s, TelnetInputFilter::Answer::kNone, "a\xFF" "b",
     ""},
    {"\xFF\xFA\x18\x00"s + std::string(50, 'x') + "\xFF\xF0"s, TelnetInputFilter::Answer::kNone,
     std::string(TelnetInputFilter::kMaxTerminalType, 'x'), ""},
    {"\xFF\xFA\x18\x01\xFF\xF0"s, TelnetInputFilter::Answer::kNone, std::nullopt, ""},  // SEND
    {"\xFF\xFA\x1F\x00" "P\xFF\xF0"s, TelnetInputFilter::Answer::kNone, std::nullopt, ""},
    {"\xFF\xFA\x18\x00vt1\xFF\xFB\x01" "00"s, TelnetInputFilter::Answer::kNone, std::nullopt,
     "00"},  // broken off: no name
};

TEST(TelnetInputFilter, KeepsTheTerminalTypeAnswersAtEverySplit) {
  for (const TerminalTypeCase& c : kTerminalTypeCases) {
    for (size_t cut = 0; cut <= c.in.size(); ++cut) {
      TelnetInputFilter filter;
      std::string out;
      filter.Feed(std::string_view(c.in).substr(0, cut), &out);
      filter.Feed(std::string_view(c.in).substr(cut), &out);
      const std::string where = "input " + Printable(c.in) + " cut at " + std::to_string(cut);
      EXPECT_EQ(filter.terminal_type_answer(), c.answer) << where;
      EXPECT_EQ(filter.terminal_type(), c.type) << where;
      EXPECT_EQ(Printable(out), Printable(c.data)) << where;
    }
  }
}

}  // namespace
}  // namespace vdx
