/*
 * Parses sample DOOR.SYS texts, whole or with one line changed, and checks the fields, the ANSI
 * rule and the reports for damaged files. Standard() splits the sample into lines, which the tests
 * edit and join again before ParseDoorSys sees them. The damaged cases also make sure that the
 * sample password stays out of the message.
 */
#include "records/door_sys.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "tests/testkit/drop_file_lines.h"
#include "tools/builders/sample_node.h"

namespace vdx {
namespace {

using testing::JoinedLines;
using testing::WithLine;

constexpr const char* kPassword = kSamplePassword;

// The sample DOOR.SYS, local, of 52 lines (or of 31 and 21 blank ones).
std::vector<std::string> Standard(bool short_form = false) {
  return testing::SplitLines(SampleDoorSys("COM0:", short_form));
}

TEST(DoorSys, ReadsTheFieldsTheDoorUses) {
  DoorSys v;
  ASSERT_TRUE(ParseDoorSys("DOOR.SYS", JoinedLines(Standard()), &v).ok());
  EXPECT_TRUE(v.local);
  EXPECT_EQ(v.baud, "38400");
  EXPECT_EQ(v.node, 1);
  EXPECT_EQ(v.name, "Alex Morgan");
  EXPECT_EQ(v.city, "Port Saint Mary");
  EXPECT_EQ(v.security, 100);
  EXPECT_EQ(v.minutes_left, 60);
  EXPECT_EQ(v.graphics, "GR");
  EXPECT_EQ(v.screen_length, 24);
  EXPECT_EQ(v.expiry_date, "12/31/27");
  EXPECT_EQ(v.user_record, 7);
  EXPECT_EQ(v.sysop_name, "Orla Penwick");
  EXPECT_EQ(v.alias, "Skipper");
}

TEST(DoorSys, FileVariantsThatRead) {
  struct Case {
    const char* name;
    std::string text;
    std::function<void(const DoorSys&)> check;
  };
  std::vector<std::string> lines = Standard();
  auto with = [&](int line, std::string text) { return WithLine(lines, line, text); };
  std::vector<std::string> short_form = Standard(true);
  // The short sample still has its 21 blank lines after the split; cutting at 31 gives a file that
  // really ends there. Both forms are tried below, and both must leave the sysop's name empty.
  short_form.resize(31);
  const Case cases[] = {
      {"31 lines", JoinedLines(short_form), [](const DoorSys& v) {
         EXPECT_EQ(v.security, 100);
         EXPECT_EQ(v.sysop_name, "");
       }},
      {"31 lines and 21 blank ones", JoinedLines(Standard(true)),
       [](const DoorSys& v) { EXPECT_EQ(v.sysop_name, ""); }},
      {"LF line ends", JoinedLines(lines, "\n"),
       [](const DoorSys& v) { EXPECT_EQ(v.alias, "Skipper"); }},
      {"COM1 with a colon", with(1, "COM1:"), [](const DoorSys& v) {
         EXPECT_FALSE(v.local);
         // COM1 gives 1 - 1 = 0, which is also the field's default, so the check of local is what
         // shows that the line was read.
         EXPECT_EQ(v.port, 0);
       }},
      {"COM2 without a colon", with(1, "COM2"), [](const DoorSys& v) { EXPECT_EQ(v.port, 1); }},
      {"com0 in small letters", with(1, "com0:"), [](const DoorSys& v) { EXPECT_TRUE(v.local); }},
      {"over-long city", with(11, std::string(400, 'c')),
       [](const DoorSys& v) { EXPECT_EQ(v.city.size(), 255u); }},
      {"screen length not a number", with(21, "lots"),
       [](const DoorSys& v) { EXPECT_EQ(v.screen_length, 0); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DoorSys v;
    const Status s = ParseDoorSys("DOOR.SYS", c.text, &v);
    ASSERT_TRUE(s.ok()) << s.message();
    c.check(v);
  }
}

TEST(DoorSys, GraphicsCodes) {
  EXPECT_TRUE(DoorSysGraphicsIsAnsi("GR"));
  // RIP passes because the rule names the codes that are not ANSI, not those that are.
  EXPECT_TRUE(DoorSysGraphicsIsAnsi("RIP"));
  EXPECT_FALSE(DoorSysGraphicsIsAnsi("NG"));
  EXPECT_FALSE(DoorSysGraphicsIsAnsi("ng"));
  EXPECT_FALSE(DoorSysGraphicsIsAnsi("7E"));
}

TEST(DoorSys, DamagedFilesSayWhichLineAndNeverQuoteThePassword) {
  std::vector<std::string> lines = Standard();
  auto with = [&](int line, std::string text) { return WithLine(lines, line, text); };
  struct Case {
    const char* name;
    std::string text;
    int error;
    const char* detail;
  } cases[] = {
      {"empty", "", 100, "DOOR.SYS holds 0 of its 31 lines"},
      {"thirty lines", JoinedLines({lines.begin(), lines.begin() + 30}), 100, "holds 30 of its 31"},
      {"security", with(15, "guest"), 106, "DOOR.SYS line 15 (security level): \"guest\""},
      {"time", with(19, ""), 106, "line 19 (time left): \"\" is not a number"},
      {"port", with(1, "COMX:"), 106, "line 1 (COM port): \"X\" is not a number"},
      {"binary", std::string(40, '\xfe') + "\n" + std::string(60, '\n'), 106, "line 1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DoorSys v;
    const Status s = ParseDoorSys("DOOR.SYS", c.text, &v);
    EXPECT_FALSE(s.ok());
    EXPECT_EQ(s.io_error(), c.error);
    EXPECT_NE(s.message().find(c.detail), std::string::npos) << s.message();
    EXPECT_EQ(s.message().find(kPassword), std::string::npos);
  }
}

}  // namespace
}  // namespace vdx
