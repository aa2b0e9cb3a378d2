/*
 * Builds DOOR32.SYS texts in memory, parses them and checks either the values or the report.
 * Standard() supplies a good file as a list of values; JoinedLines turns it into text, and
 * WithLine gives a text with one line replaced, counted from 1. The two table tests parse each
 * case into a fresh Door32Sys, then run the case's check or compare the error number and a piece
 * of the message.
 */
#include "records/door32_sys.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "tests/testkit/drop_file_lines.h"

namespace vdx {
namespace {

using testing::JoinedLines;
using testing::WithLine;

// The numbers differ from one another, so a field taken from the wrong line fails its check in
// ReadsEveryLine.
std::vector<std::string> Standard() {
  return {"2", "5", "38400", "Mystic BBS v1.12", "7", "Alex Morgan", "Skipper", "100", "60",
          "1", "3"};
}

TEST(Door32Sys, ReadsEveryLine) {
  Door32Sys v;
  ASSERT_TRUE(ParseDoor32Sys("DOOR32.SYS", JoinedLines(Standard()), &v).ok());
  EXPECT_EQ(v.comm_type, 2);
  EXPECT_EQ(v.handle, 5);
  EXPECT_EQ(v.baud, "38400");
  EXPECT_EQ(v.bbs_name, "Mystic BBS v1.12");
  EXPECT_EQ(v.user_record, 7);
  EXPECT_EQ(v.real_name, "Alex Morgan");
  EXPECT_EQ(v.alias, "Skipper");
  EXPECT_EQ(v.security, 100);
  EXPECT_EQ(v.minutes_left, 60);
  EXPECT_EQ(v.emulation, 1);
  EXPECT_EQ(v.node, 3);
}

// What BBS programs write that must still read: LF alone, trailing blank lines, blanks
// round the values, over-long lines, no line end at the end, optional numbers that are not.
TEST(Door32Sys, FileVariantsThatRead) {
  struct Case {
    const char* name;
    std::string text;
    std::function<void(const Door32Sys&)> check;
  };
  std::vector<std::string> lines = Standard();
  auto with = [&](int line, std::string text) { return WithLine(lines, line, text); };
  // The expected values follow from the edits: 600 letters come back as 255, "n/a" as record 0,
  // and 3600 minutes unchanged, so the parser itself does not hold the time at a day. The case
  // without a last line end drops two characters, the CR and LF that JoinedLines puts there by
  // default.
  const Case cases[] = {
      {"LF line ends", JoinedLines(lines, "\n"), [](const Door32Sys& v) { EXPECT_EQ(v.node, 3); }},
      {"trailing blank lines", JoinedLines(lines) + "\r\n\r\n\n",
       [](const Door32Sys& v) { EXPECT_EQ(v.node, 3); }},
      {"no last line end", JoinedLines(lines).substr(0, JoinedLines(lines).size() - 2),
       [](const Door32Sys& v) { EXPECT_EQ(v.node, 3); }},
      {"blanks round values", with(8, "  100  "),
       [](const Door32Sys& v) { EXPECT_EQ(v.security, 100); }},
      {"over-long name", with(6, std::string(600, 'n')),
       [](const Door32Sys& v) { EXPECT_EQ(v.real_name, std::string(255, 'n')); }},
      {"no handle", with(2, "-1"), [](const Door32Sys& v) { EXPECT_EQ(v.handle, -1); }},
      {"seconds on the minutes line", with(9, "3600"),
       [](const Door32Sys& v) { EXPECT_EQ(v.minutes_left, 3600); }},
      {"record not a number", with(5, "n/a"),
       [](const Door32Sys& v) { EXPECT_EQ(v.user_record, 0); }},
      {"node not a number", with(11, ""), [](const Door32Sys& v) { EXPECT_EQ(v.node, 0); }},
      {"later lines ignored", JoinedLines(lines) + "extra\r\nmore\r\n",
       [](const Door32Sys& v) { EXPECT_EQ(v.node, 3); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Door32Sys v;
    const Status s = ParseDoor32Sys("DOOR32.SYS", c.text, &v);
    // An ASSERT leaves the whole test, so a failed parse also stops the later cases.
    ASSERT_TRUE(s.ok()) << s.message();
    c.check(v);
  }
}

TEST(Door32Sys, DamagedFilesSayWhichLine) {
  std::vector<std::string> lines = Standard();
  auto with = [&](int line, std::string text) { return WithLine(lines, line, text); };
  struct Case {
    const char* name;
    std::string text;
    int error;
    const char* detail;
  } cases[] = {
      {"empty", "", 100, "/n/DOOR32.SYS holds 0 of its 11 lines"},
      {"ten lines", JoinedLines({lines.begin(), lines.begin() + 10}), 100, "holds 10 of its 11"},
      {"comm type", with(1, "telnet"), 106, "DOOR32.SYS line 1 (comm type): \"telnet\" is not"},
      {"handle", with(2, ""), 106, "line 2 (handle): \"\" is not a number"},
      {"security", with(8, "lots"), 106, "line 8 (security level): \"lots\" is not a number"},
      {"security too big", with(8, "70000"), 106, "line 8 (security level): \"70000\" is out"},
      {"time", with(9, "1h"), 106, "line 9 (time left): \"1h\" is not a number"},
      {"emulation", with(10, "ANSI"), 106, "line 10 (emulation)"},
      {"binary", std::string("\x01\x02\xff\r\n\x80\x81", 7) + std::string(20, '\n'), 106,
       "line 1 (comm type)"},
      {"end of file mark early", JoinedLines({lines.begin(), lines.begin() + 4}) + "\x1a" +
                                     JoinedLines(lines), 100, "holds 4 of its 11"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Door32Sys v;
    const Status s = ParseDoor32Sys("/n/DOOR32.SYS", c.text, &v);
    EXPECT_FALSE(s.ok());
    EXPECT_EQ(s.io_error(), c.error);
    EXPECT_NE(s.message().find(c.detail), std::string::npos) << s.message();
  }
}

}  // namespace
}  // namespace vdx
