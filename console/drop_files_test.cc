/*
 * Runs the drop-file functions inside a session harness, against files the tests write in the
 * harness's own directory. DropRun carries the inputs and the results: Run writes both files and
 * hands over to Read, which calls GetDorinfo in the harness's session, joins it and leaves the
 * status and the console's state in fields. A test therefore changes the environment at
 * construction, and the flags or the record bytes before Run. DirCheck is called directly, while
 * GetSysDir is reached through GetDorinfo.
 */
#include "console/drop_files.h"

#include <gtest/gtest.h>

#include "console/door_services.h"
#include "platform/cp437.h"
#include "platform/files.h"
#include "records/bbs_version.h"
#include "tests/testkit/session/session_harness.h"

namespace vdx {
namespace {

using testing::SessionHarness;
using testing::SessionOptions;

// Rows count from 1, and each ends in a newline, so a search matches only text that stands within
// one row. The conversion to UTF-8 lets the tests compare with ordinary literals.
std::string ScreenText(const CellScreen& screen) {
  std::string text;
  for (int row = 1; row <= CellScreen::kRows; ++row) text += screen.RowText(row) + "\n";
  return Utf8FromCp437(text);
}

std::string Dorinfo(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\r\n";
  return text;
}

std::vector<std::string> StandardLines() {
  return {"harbour light bbs", "ORLA", "PENWICK", "COM2", "38400 BAUD,N,8,1", "0",
          "JOHN", "o'NEIL-SMITH", "New York", "1", "100", "60"};
}

// GetDorinfo on a node directory in the harness's directory.
using Env = std::map<std::string, std::string>;

struct DropRun {
  explicit DropRun(Env env = Env{{"RA", "."}}) {
    SessionOptions options;
    options.connect = false;
    options.env = std::move(env);
    harness = std::make_unique<SessionHarness>(options);
    node = harness->dir().path() + "node/";
    MakeDirectory(harness->dir().path() + "node");
    ExitInfoRecord record;
    record.SetScreenLength(30);
    // 0x81 has only its highest and lowest bits set, which must come out as "X------X".
    record.SetFlags(1, 0x81);
    // Kept as raw bytes so that a test can replace or shorten the record before Run writes it.
    exit_info = record.bytes();
  }

  // Writes both drop files and reads them.
  int Run(const std::string& dorinfo) {
    // The names are written in upper case while the paths expected back are in lower case, so
    // these runs also need the lookup to ignore case.
    harness->dir().Write("node/DORINFO1.DEF", dorinfo);
    harness->dir().Write("node/EXITINFO.BBS", exit_info);
    return Read(node);
  }
  // GetDorinfo on the files as they are; the exit code or run-time error number its status
  // would end the run with (0 when ok). GetDorinfo itself never ends the run.
  int Read(const std::string& directory) {
    // The console is read inside the session, where the services are at hand; the results go to
    // fields because the caller needs them after the session is over.
    harness->Start([this, directory](DoorServices& s) {
      status = GetDorinfo("1", directory, s, flags, &values);
      console_local = s.console().local_mode();
      console_port = s.console().port();
      console_ansi = s.console().ansi_mode();
      console_minutes = s.console().minutes_left();
    });
    // The session itself must end with 0 even when GetDorinfo fails, since the failure is only
    // stored in status. The fields are read after this join.
    EXPECT_EQ(harness->Join(), 0);
    return status.IsEnd() ? status.exit_code() : status.io_error();
  }

  std::unique_ptr<SessionHarness> harness;
  std::string node;
  std::string exit_info;
  BbsVersionFlags flags;
  SessionValues values;
  Status status;  // what the last Read's GetDorinfo returned
  // These four start with values that differ from what FillsTheSessionValues expects, so a Read
  // that left them untouched would fail there.
  bool console_local = true;
  int console_port = -1;
  bool console_ansi = false;
  int console_minutes = 0;
};

TEST(GetDorinfo, FillsTheSessionValues) {
  DropRun run;
  run.flags.RemoteAccess200 = true;
  ASSERT_EQ(run.Run(Dorinfo(StandardLines())), 0);
  // The lines' values (records/dorinfo_def_test.cc reads every one), the session record's
  // and the console's.
  const SessionValues& v = run.values;
  // Built from "JOHN" and "o'NEIL-SMITH": a letter after the hyphen becomes a capital, one after
  // the apostrophe does not.
  EXPECT_EQ(v.caller_name, "John O'neil-Smith");
  EXPECT_EQ(v.minutes_left, 60);
  EXPECT_EQ(v.drop_file_path, run.node + "dorinfo1.def");
  EXPECT_EQ(v.page_length, 30);
  EXPECT_EQ(v.flag_texts[1], "X------X");
  EXPECT_EQ(v.exit_info.bytes(), run.exit_info);
  EXPECT_EQ(v.exit_info_path, run.node + "exitinfo.bbs");
  EXPECT_FALSE(run.console_local);
  // Ports count from 0 here, so COM2 is 1.
  EXPECT_EQ(run.console_port, 1);
  EXPECT_TRUE(run.console_ansi);
  EXPECT_EQ(run.console_minutes, 60);
  EXPECT_TRUE(run.flags.RemoteAccess200);
}

TEST(GetDorinfo, PageLengthFromTheScreenLength) {
  // The page length is a byte: 0, and a screen length whose low byte is 0, keep 24.
  const struct {
    uint16_t screen_length;
    int page_length;
  } cases[] = {{0, 24}, {30, 30}, {1, 1}, {256, 24}, {300, 44}};
  // 300 is 256 + 44, so its low byte gives 44; 256 leaves 0 and so the default of 24. A new
  // DropRun for each case keeps one page length from carrying over to the next.
  for (const auto& c : cases) {
    DropRun run;
    ExitInfoRecord record;
    record.SetScreenLength(c.screen_length);
    run.exit_info = record.bytes();
    ASSERT_EQ(run.Run(Dorinfo(StandardLines())), 0);
    EXPECT_EQ(run.values.page_length, c.page_length) << c.screen_length;
  }
}

// The reader's errors (records/dorinfo_def_test.cc has them all) come through as they are; a
// damaged number is reported only once EXITINFO.BBS has been found.
TEST(GetDorinfo, DamagedDropFilesEndWithTheirErrors) {
  struct Case {
    std::string name;
    std::string dorinfo;
    bool exit_info;  // EXITINFO.BBS is there
    int exit_code;
    // Part of the expected message; an empty text is found in any message, so such a case checks
    // the code alone.
    std::string detail;
  };
  std::vector<std::string> lines = StandardLines();
  auto with = [&](int line, std::string text) {
    std::vector<std::string> l = lines;
    // line counts from 1 as in the error messages, and the change is made to a copy, so the
    // standard lines stay whole for the next case.
    l[line - 1] = std::move(text);
    return Dorinfo(l);
  };
  // The ten-line file gives 100 with or without EXITINFO.BBS, so the line count is checked before
  // that file is looked for. The over-long line has 256 characters, one more than allowed.
  const Case cases[] = {
      {"ten lines", Dorinfo({lines.begin(), lines.begin() + 10}), true, 100,
       "node/dorinfo1.def holds 10 of its 12 lines"},
      {"ten lines, no EXITINFO.BBS", Dorinfo({lines.begin(), lines.begin() + 10}), false, 100,
       "holds 10 of its 12 lines"},
      {"security not a number", with(11, "lots"), true, 106,
       "line 11 (security level): \"lots\" is not"},
      {"security not a number, no EXITINFO.BBS", with(11, "lots"), false, 5, ""},
      {"over-long line", with(9, std::string(256, 'x')), true, 11, "line 9 is longer than 255"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DropRun run;
    if (!c.exit_info) {
      // Run would write EXITINFO.BBS too, so this case writes its one file and calls Read
      // directly.
      run.harness->dir().Write("node/DORINFO1.DEF", c.dorinfo);
      EXPECT_EQ(run.Read(run.node), c.exit_code);
      EXPECT_TRUE(run.status.IsEnd() == (c.exit_code == 5));
    } else {
      EXPECT_EQ(run.Run(c.dorinfo), c.exit_code);
      EXPECT_FALSE(run.status.IsEnd());
    }
    EXPECT_NE(run.status.message().find(c.detail), std::string::npos) << run.status.message();
  }
}

TEST(GetDorinfo, MissingFilesAndDirectories) {
  {
    DropRun run;
    // The node directory exists but is empty, so the missing drop file is the first thing to fail.
    EXPECT_EQ(run.Read(run.node), 4);
    EXPECT_TRUE(run.status.IsEnd());
  }
  {
    DropRun run;
    run.harness->dir().Write("node/DORINFO1.DEF", Dorinfo(StandardLines()));
    EXPECT_EQ(run.Read(run.node), 5);
    EXPECT_TRUE(run.status.IsEnd());
  }
  {
    DropRun run;
    // A record cut to 2000 bytes is damaged, not missing: it gives a run-time error where an
    // absent file gives an End status.
    run.exit_info = run.exit_info.substr(0, 2000);
    EXPECT_EQ(run.Run(Dorinfo(StandardLines())), 100);
    EXPECT_FALSE(run.status.IsEnd());
  }
  {
    DropRun run;
    // No drop file exists there either, so 6 instead of 4 shows that the directory is checked
    // before the file is opened.
    EXPECT_EQ(run.Read(run.node + "nowhere"), 6);
    EXPECT_TRUE(run.status.IsEnd());
    EXPECT_NE(ScreenText(run.harness->Screen())
                  .find("A Directory Change error has occured trying to locate"),
              std::string::npos);
  }
}

TEST(DirCheck, OneTrailingSeparatorForADirectoryThatExists) {
  SessionOptions options;
  options.connect = false;
  SessionHarness h(options);
  MakeDirectory(h.dir().path() + "node");
  const std::string node = h.dir().path() + "node";
  struct Case {
    std::string path;
    std::string result;
  };
  const std::vector<Case> cases = {
      {node, node + "/"},
      {node + "/", node + "/"},
      {node + "\\", node + "\\"},
      {"", ""},  // the current directory, not the root
      {"/", "/"},
      {"\\", "\\"},
  };
  std::vector<std::string> results;
  h.Start([&](DoorServices& s) {
    for (const Case& c : cases) {
      // A leftover text shows that DirCheck writes its result even when that result is empty.
      std::string checked = "stale";
      EXPECT_TRUE(DirCheck(c.path, s, &checked).ok()) << c.path;
      results.push_back(checked);
    }
  });
  ASSERT_EQ(h.Join(), 0);
  ASSERT_EQ(results.size(), cases.size());
  for (size_t i = 0; i < cases.size(); ++i) {
    EXPECT_EQ(results[i], cases[i].result) << "\"" << cases[i].path << "\"";
  }
}

TEST(GetSysDir, MissingVariableWarnsAndTurnsPostingOff) {
  DropRun run(Env{});
  // Set beforehand, so that finding no flag afterwards proves the missing variable cleared it; the
  // run still succeeds.
  run.flags.RemoteAccess200 = true;
  ASSERT_EQ(run.Run(Dorinfo(StandardLines())), 0);
  EXPECT_FALSE(run.flags.Any());
  const std::string screen = ScreenText(run.harness->Screen());
  EXPECT_NE(screen.find("WARNING!  Environment Variable RA is not set."), std::string::npos)
      << screen;
  EXPECT_NE(screen.find("Multi-Node FUNCTIONs have been disabled!"), std::string::npos);
}

TEST(GetSysDir, VariablePointingNowhereEndsWithReasonSix) {
  DropRun run(Env{{"RA", "/no/such/directory"}});
  run.flags.RemoteAccess200 = true;
  EXPECT_EQ(run.Run(Dorinfo(StandardLines())), 6);
  EXPECT_TRUE(run.status.IsEnd());
  EXPECT_NE(ScreenText(run.harness->Screen()).find("/no/such/directory"), std::string::npos);
}

TEST(GetSysDir, QuickBbsUsesQuick) {
  // RA is left unset: had it been looked up instead, the warning path would have cleared the flag
  // checked below.
  DropRun run(Env{{"QUICK", "."}});
  run.flags.QuickBbs276 = true;
  ASSERT_EQ(run.Run(Dorinfo(StandardLines())), 0);
  EXPECT_TRUE(run.flags.QuickBbs276);
}

}  // namespace
}  // namespace vdx
