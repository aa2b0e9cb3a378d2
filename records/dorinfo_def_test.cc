/*
 * Runs DORINFO1.DEF texts through both reading steps and checks the session values or the Damaged
 * report. Read() chains DorinfoLines and DorinfoValues, and the table tests call it once per case
 * with a fresh SessionValues. The last test skips the first step and hands DorinfoValues a list
 * that is too short.
 */
#include "records/dorinfo_def.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "tests/testkit/drop_file_lines.h"

namespace vdx {
namespace {

using testing::JoinedLines;
using testing::WithLine;

// Mixed letter case lets the checks tell text kept as written from text that is changed: the BBS
// name is raised, the name parts stay, and the whole names are recased.
std::vector<std::string> Standard() {
  return {"harbour light bbs", "ORLA", "PENWICK", "COM2", "38400 BAUD,N,8,1", "0",
          "JOHN", "o'NEIL-SMITH", "New York", "1", "100", "60"};
}

// Both steps, as the door takes them.
Status Read(std::string_view name, std::string_view text, SessionValues* values) {
  std::vector<std::string> lines;
  // When the first step fails, values is left as it was and the second step does not run.
  if (Status s = DorinfoLines(name, text, &lines); !s.ok()) return s;
  return DorinfoValues(name, lines, values);
}

TEST(Dorinfo, ReadsEveryLine) {
  SessionValues v;
  ASSERT_TRUE(Read("DORINFO1.DEF", JoinedLines(Standard()), &v).ok());
  EXPECT_EQ(v.bbs_name, "HARBOUR LIGHT BBS");
  EXPECT_EQ(v.sysop_first, "ORLA");
  EXPECT_EQ(v.sysop_last, "PENWICK");
  EXPECT_EQ(v.sysop_name, "Orla Penwick");
  EXPECT_FALSE(v.local_mode);
  // COM2 is port 2 - 1 = 1.
  EXPECT_EQ(v.port, 1);
  EXPECT_EQ(v.baud_text, "38400 BAUD,N,8,1");
  EXPECT_EQ(v.caller_first, "JOHN");
  EXPECT_EQ(v.caller_last, "o'NEIL-SMITH");
  // ProperCase raises the letter after a space or a hyphen but not the one after the apostrophe,
  // hence "O'neil".
  EXPECT_EQ(v.caller_name, "John O'neil-Smith");
  EXPECT_EQ(v.caller_location, "New York");
  EXPECT_TRUE(v.ansi);
  EXPECT_EQ(v.caller_security, 100);
  EXPECT_EQ(v.minutes_left, 60);
}

TEST(Dorinfo, LineVariantsThatRead) {
  struct Case {
    const char* name;
    std::string text;
    std::function<void(const SessionValues&)> check;
  };
  const std::vector<std::string> lines = Standard();
  auto with = [&](int line, std::string text) { return WithLine(lines, line, text); };
  // Several cases sit on or past a limit: 65535 is the highest security level, 40 letters are cut
  // to 35, and 255 characters still pass as a location. The 300-character line comes after the
  // twelfth, so the length rule does not reach it.
  const Case cases[] = {
      {"no sysop last name", with(3, ""),
       [](const SessionValues& v) { EXPECT_EQ(v.sysop_name, "Orla"); }},
      {"COM0 is local", with(4, "COM0"),
       [](const SessionValues& v) {
         EXPECT_TRUE(v.local_mode);
         EXPECT_EQ(v.port, 0);
       }},
      {"blanks round the port", with(4, "  COM1  "),
       [](const SessionValues& v) {
         EXPECT_FALSE(v.local_mode);
         // The first step strips the blanks; without that, dropping three characters from "  COM1
         // " would leave "OM1" and the line would fail.
         EXPECT_EQ(v.port, 0);
       }},
      {"ANSI off", with(10, "0"), [](const SessionValues& v) { EXPECT_FALSE(v.ansi); }},
      {"ANSI 2", with(10, "2"), [](const SessionValues& v) { EXPECT_TRUE(v.ansi); }},
      {"highest security", with(11, "65535"),
       [](const SessionValues& v) { EXPECT_EQ(v.caller_security, 65535); }},
      {"minutes below 0", with(12, "-5"),
       [](const SessionValues& v) { EXPECT_EQ(v.minutes_left, -5); }},
      {"long first name cut to 35", with(7, std::string(40, 'a')),
       [](const SessionValues& v) { EXPECT_EQ(v.caller_first, std::string(35, 'a')); }},
      {"a line of 255 characters", with(9, std::string(255, 'x')),
       [](const SessionValues& v) { EXPECT_EQ(v.caller_location, std::string(255, 'x')); }},
      {"LF line ends", JoinedLines(lines, "\n"),
       [](const SessionValues& v) { EXPECT_EQ(v.minutes_left, 60); }},
      {"later lines ignored", JoinedLines(lines) + "extra\r\n" + std::string(300, 'y') + "\r\n",
       [](const SessionValues& v) { EXPECT_EQ(v.minutes_left, 60); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SessionValues v;
    const Status s = Read("DORINFO1.DEF", c.text, &v);
    ASSERT_TRUE(s.ok()) << s.message();
    c.check(v);
  }
}

TEST(Dorinfo, DamagedFilesSayWhichLine) {
  const std::vector<std::string> lines = Standard();
  auto with = [&](int line, std::string text) { return WithLine(lines, line, text); };
  // Error 100 is too few lines, 106 a bad number and 11 a line that is too long. 65536, -32769,
  // COM256 and the 256 characters each lie one step outside their range. The long row of nines is
  // given up at 99999, already past 32767, so its length does no harm.
  struct Case {
    const char* name;
    std::string text;
    int error;
    const char* detail;
  } cases[] = {
      {"ten lines", JoinedLines({lines.begin(), lines.begin() + 10}), 100,
       "/n/DORINFO1.DEF holds 10 of its 12 lines"},
      {"empty file", "", 100, "holds 0 of its 12 lines"},
      {"security not a number", with(11, "lots"), 106,
       "/n/DORINFO1.DEF line 11 (security level): \"lots\" is not"},
      {"empty security", with(11, ""), 106, "line 11 (security level): \"\" is not a number"},
      {"security too big", with(11, "65536"), 106, "out of range 0 to 65535"},
      {"huge minutes", with(12, "99999999999999999999"), 106, "line 12 (minutes left)"},
      {"minutes too small", with(12, "-32769"), 106, "out of range -32768 to 32767"},
      {"port with a colon", with(4, "COM1:"), 106, "line 4 (COM port): \"1:\" is not a number"},
      {"port without its number", with(4, "COM"), 106, "line 4 (COM port): \"\" is not"},
      {"port 256", with(4, "COM256"), 106, "line 4 (COM port): \"256\" is out of range 1 to 255"},
      {"over-long line", with(9, std::string(256, 'x')), 11,
       "/n/DORINFO1.DEF line 9 is longer than 255 characters"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SessionValues v;
    const Status s = Read("/n/DORINFO1.DEF", c.text, &v);
    EXPECT_TRUE(s.IsDamaged());
    EXPECT_EQ(s.io_error(), c.error);
    EXPECT_NE(s.message().find(c.detail), std::string::npos) << s.message();
  }
}

TEST(Dorinfo, ValuesNeedTheTwelveLines) {
  SessionValues v;
  // The count is checked before an index is used, so two lines give a report and not a read past
  // the end.
  const Status s = DorinfoValues("DORINFO1.DEF", {"one", "two"}, &v);
  EXPECT_TRUE(s.IsDamaged());
  EXPECT_EQ(s.message(), "DORINFO1.DEF holds 2 of its 12 lines");
}

}  // namespace
}  // namespace vdx
