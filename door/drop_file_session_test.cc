/*
 * Checks the session made from DOOR32.SYS and DOOR.SYS files written to a scratch node directory.
 * OtherDropRun writes a file, lets the harness run the search and the read with real door
 * services, and keeps the session values, the status and the console's copies for the test to look
 * at afterwards. Two tests go through the sample files field by field, a table changes one line at
 * a time to reach the defaults and limits, and the last test reads a file that stops too early.
 */
#include "door/drop_file_session.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "console/door_services.h"
#include "platform/files.h"
#include "records/session_values.h"
#include "tests/testkit/drop_file_lines.h"
#include "tests/testkit/session/session_harness.h"
#include "tools/builders/sample_node.h"

namespace vdx {
namespace {

using testing::SessionHarness;
using testing::SessionOptions;

// The session from a drop file written in the harness's node/ directory.
struct OtherDropRun {
  OtherDropRun() {
    SessionOptions options;
    options.connect = false;
    harness = std::make_unique<SessionHarness>(options);
    node = harness->dir().path() + "node/";
    // The directory has to be there before Read writes the drop file into it.
    MakeDirectory(harness->dir().path() + "node");
  }
  // The exit code or run-time error GetDropFileSession's status would end the run with.
  int Read(const char* name, const std::string& text) {
    harness->dir().Write(std::string("node/") + name, text);
    // The drop file is looked for by directory, as the door does it, so the kind and path in drop
    // come from the search and not from the test. The console's values are copied to members here
    // because the services are only at hand inside this step.
    harness->Start([&](DoorServices& s) {
      DropFile drop;
      status = FindDropFile(s.files(), node, &drop);
      if (status.ok()) status = GetDropFileSession(drop, s, &values);
      console_local = s.console().local_mode();
      console_minutes = s.console().minutes_left();
      console_ansi = s.console().ansi_mode();
    });
    // Join comes before the status is looked at, so the step has finished writing the members.
    EXPECT_EQ(harness->Join(), 0);
    // A good status has to come out as 0 here, which the tests rely on; an End status gives its
    // exit code and a failed parse its run-time error.
    return status.IsEnd() ? status.exit_code() : status.io_error();
  }

  std::unique_ptr<SessionHarness> harness;
  std::string node;
  SessionValues values;
  Status status;
  bool console_local = false;
  int console_minutes = 0;
  bool console_ansi = false;
};

TEST(DropFileSession, Door32SysFillsTheSessionAndARecordInMemory) {
  OtherDropRun run;
  // Written in lower case on purpose: the search must still find it, and the path kept in the
  // session is expected in upper case.
  ASSERT_EQ(run.Read("door32.sys", SampleDoor32Sys(2, 5)), 0) << run.status.message();
  const SessionValues& v = run.values;
  EXPECT_EQ(v.drop_file, DropFileKind::kDoor32);
  EXPECT_FALSE(v.writes_bbs_record());
  EXPECT_EQ(v.drop_file_path, run.node + "DOOR32.SYS");
  EXPECT_EQ(v.bbs_name, "HARBOUR LIGHT BBS 1.0");
  EXPECT_EQ(v.sysop_name, "");
  EXPECT_EQ(v.caller_name, "Alex Morgan");
  EXPECT_EQ(v.caller_first, "Alex");
  EXPECT_EQ(v.caller_last, "Morgan");
  EXPECT_EQ(v.caller_location, "");
  EXPECT_EQ(v.baud_text, "38400");
  EXPECT_FALSE(v.local_mode);
  EXPECT_TRUE(v.ansi);
  EXPECT_EQ(v.caller_security, kSampleSecurity);
  EXPECT_EQ(v.minutes_left, 60);
  EXPECT_EQ(v.user_record, 7);
  EXPECT_EQ(v.node, 1);
  // DOOR32.SYS has no screen length, so this is the default that SessionValues starts with.
  EXPECT_EQ(v.page_length, 24);
  EXPECT_EQ(v.exit_info_path, "");
  EXPECT_EQ(v.exit_info.UserName(), "Alex Morgan");
  EXPECT_EQ(v.exit_info.Handle(), "Skipper");
  EXPECT_EQ(v.exit_info.SecurityLevel(), kSampleSecurity);
  EXPECT_EQ(v.flag_texts[0], "--------");
  EXPECT_FALSE(run.console_local);
  EXPECT_TRUE(run.console_ansi);
  EXPECT_EQ(run.console_minutes, 60);
  // Nothing was made up for the BBS.
  EXPECT_FALSE(FileExists(run.node + "EXITINFO.BBS"));
}

TEST(DropFileSession, DoorSysFillsTheSession) {
  OtherDropRun run;
  // COM0: is how DOOR.SYS says local, so both the session and the console must end up in local
  // mode.
  ASSERT_EQ(run.Read("DOOR.SYS", SampleDoorSys("COM0:")), 0) << run.status.message();
  const SessionValues& v = run.values;
  EXPECT_EQ(v.drop_file, DropFileKind::kDoorSys);
  EXPECT_EQ(v.bbs_name, kDoorSysBbsName);
  EXPECT_EQ(v.sysop_name, "Orla Penwick");
  EXPECT_EQ(v.sysop_first, "Orla");
  EXPECT_EQ(v.caller_location, "Port Saint Mary");
  EXPECT_TRUE(v.local_mode);
  EXPECT_EQ(v.exit_info.SubscriptionDate(), "12/31/27");
  EXPECT_EQ(v.exit_info.Location(), "Port Saint Mary");
  EXPECT_EQ(v.user_record, 7);
  EXPECT_TRUE(run.console_local);
}

// What the file leaves open, and what BBS programs write that the door does not believe.
TEST(DropFileSession, DefaultsAndHeldValues) {
  struct Case {
    const char* name;
    const char* file;
    std::vector<std::pair<int, std::string>> changes;  // line number, text
    std::function<void(const SessionValues&)> check;
  };
  // Each row changes one line of a good sample. 5400 and 1440 stand on either side of the limit:
  // the first is held at 1440, the second is exactly the limit and passes. The expiry text
  // "00/00/00x" is no valid date, so the record's date is never set and reads back empty.
  const Case cases[] = {
      {"no real name: the alias", "DOOR32.SYS", {{6, ""}},
       [](const SessionValues& v) { EXPECT_EQ(v.caller_name, "Skipper"); }},
      {"seconds on the minutes line", "DOOR32.SYS", {{9, "5400"}},
       [](const SessionValues& v) { EXPECT_EQ(v.minutes_left, kMostMinutesLeft); }},
      {"a day exactly", "DOOR32.SYS", {{9, "1440"}},
       [](const SessionValues& v) { EXPECT_EQ(v.minutes_left, 1440); }},
      {"ASCII", "DOOR32.SYS", {{10, "0"}}, [](const SessionValues& v) { EXPECT_FALSE(v.ansi); }},
      {"RIP falls back to ANSI", "DOOR32.SYS", {{10, "3"}},
       [](const SessionValues& v) { EXPECT_TRUE(v.ansi); }},
      {"local", "DOOR32.SYS", {{1, "0"}},
       [](const SessionValues& v) { EXPECT_TRUE(v.local_mode); }},
      {"a long name is cut", "DOOR32.SYS", {{6, std::string(50, 'x')}},
       [](const SessionValues& v) { EXPECT_EQ(v.caller_name, std::string(35, 'x')); }},
      {"no graphics", "DOOR.SYS", {{20, "NG"}},
       [](const SessionValues& v) { EXPECT_FALSE(v.ansi); }},
      {"the screen length as page length", "DOOR.SYS", {{21, "40"}},
       [](const SessionValues& v) { EXPECT_EQ(v.page_length, 40); }},
      {"no expiry date", "DOOR.SYS", {{25, "00/00/00x"}},
       [](const SessionValues& v) { EXPECT_EQ(v.exit_info.SubscriptionDate(), ""); }},
      {"a serial port", "DOOR.SYS", {{1, "COM2:"}}, [](const SessionValues& v) {
         EXPECT_FALSE(v.local_mode);
         EXPECT_EQ(v.port, 1);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const bool door32 = std::string(c.file) == "DOOR32.SYS";
    std::vector<std::string> lines =
        testing::SplitLines(door32 ? SampleDoor32Sys(2, 5) : SampleDoorSys("COM0:"));
    for (const auto& [line, value] : c.changes) lines[line - 1] = value;
    // A new run for each row, because fields a file does not set would otherwise keep the values
    // of the row before.
    OtherDropRun run;
    ASSERT_EQ(run.Read(c.file, testing::JoinedLines(lines)), 0) << run.status.message();
    c.check(run.values);
  }
}

TEST(DropFileSession, ADamagedFileGivesItsRunTimeError) {
  OtherDropRun run;
  // Two lines of eleven: the parse fails before a value is copied, and the message must tell how
  // far the file got.
  EXPECT_EQ(run.Read("DOOR32.SYS", "2\r\n5\r\n"), 100);
  EXPECT_NE(run.status.message().find("DOOR32.SYS holds 2 of its 11 lines"), std::string::npos)
      << run.status.message();
}

}  // namespace
}  // namespace vdx
