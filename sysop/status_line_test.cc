#include "sysop/status_line.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "console/console.h"
#include "console/door_services.h"
#include "platform/pc_key.h"
#include "records/session_values.h"
#include "tests/testkit/session/session_harness.h"

namespace vdx {
namespace {

using testing::SessionHarness;
using testing::SessionOptions;

SessionValues JoNg() {
  SessionValues session;
  session.caller_name = "Jo Ng";
  session.caller_location = "OSLO";
  session.baud_text = "2400 BAUD,N,8,1";
  session.bbs_name = "THE PORT BBS";
  session.sysop_name = "Sam Sysop";
  session.caller_security = 100;
  session.exit_info.SetSecurityLevel(100);
  session.exit_info.SetFlags(0, 0x81);
  return session;
}

// A session with the status line in place: the body reads keys until the caller sends "."
// and keeps every other key it got. setup runs first, on the door's thread.
struct StatusRun {
  explicit StatusRun(SessionOptions options = {}) : h(options) {}

  void Start(std::function<void(SysopStatusLine&)> setup = {}) {
    h.Start([this, setup](DoorServices& s) {
      s.set_program_name("Vendax");
      SysopStatusLine status(s);
      s.console().SetStatusHooks(&status);
      status.BuildStatusTexts(session);
      status.SelectStatus(1);
      if (setup) setup(status);
      for (;;) {
        const unsigned char key = s.console().GetKey();
        if (key == '.') break;
        keys += static_cast<char>(key);
      }
      local_display_at_end = s.console().local_display();
      s.console().SetStatusHooks(nullptr);
    });
    ASSERT_TRUE(h.WaitIdle());
  }

  void Press(PcKey key) {
    h.Press(key);
    ASSERT_TRUE(h.WaitIdle());
  }
  std::string Row(int row) { return h.Screen().RowText(row); }
  int Finish() {
    h.Send(".");
    return h.Join();
  }

  SessionValues session = JoNg();
  SessionHarness h;
  std::string keys;
  bool local_display_at_end = true;
};

TEST(StatusLineTest, EveryLayoutOnLines24And25) {
  StatusRun run;
  run.Start([](SysopStatusLine& status) {
    status.SetText(6, 2, StatusText::Plain("Reason ~R as typed"));
    status.SetText(4, 1, StatusText::Coded("Time ~X at ~C"));
  });
  struct Case {
    unsigned char key;
    std::string row24, row25;
  } cases[] = {
      {scan::kF1, " Jo Ng of Oslo at 2400 Bps" + std::string(43, ' ') + "[Line 001]",
       " Security: 100    Time : 59 Min       " + std::string(34, ' ') + "Vendax"},
      {scan::kF2, " BBS Name:   The Port Bbs", " Sysop Name: Sam Sysop"},
      {scan::kF3,
       " Program started on: 01-08-94 at 12:00   Current Time : 12:00   59 Min   Left",
       " Flags:  A:[X------X]  B:[--------]  C:[--------]  D:[--------]   [Snoop ON]"},
      {scan::kF4, " Time ?X at 12:00", ""},
      {scan::kF5, "", ""},
      {scan::kF6, "", " Reason ~R as typed"},
      {scan::kF9, "", ""},
  };
  for (const Case& c : cases) {
    run.Press(ExtKey(c.key));
    const CellScreen screen = run.h.Screen();
    EXPECT_EQ(screen.RowText(24), c.row24) << "F" << c.key - scan::kF1 + 1;
    EXPECT_EQ(screen.RowText(25), c.row25) << "F" << c.key - scan::kF1 + 1;
    // Black on light grey across the whole width, text or not.
    for (int col : {1, 2, 40, 80}) {
      EXPECT_EQ(screen.At(24, col).attr, 0x70);
      EXPECT_EQ(screen.At(25, col).attr, 0x70);
    }
  }
  EXPECT_EQ(run.Finish(), 0);
  EXPECT_EQ(run.keys, "");  // the function keys gave no characters
}

TEST(StatusLineTest, F10HidesAndClearsF1BringsItBack) {
  StatusRun run;
  run.Start();
  run.h.Send("x");
  ASSERT_TRUE(run.h.WaitIdle());
  const CellScreen before = run.h.Screen();
  run.Press(ExtKey(scan::kF10));
  CellScreen screen = run.h.Screen();
  EXPECT_EQ(screen.RowText(24), "");
  EXPECT_EQ(screen.RowText(25), "");
  EXPECT_EQ(screen.At(24, 1).attr, 0x07);
  EXPECT_EQ(screen.CursorRow(), before.CursorRow());
  EXPECT_EQ(screen.CursorCol(), before.CursorCol());
  // Hidden: the 5-second redraw leaves the lines alone.
  run.h.AdvanceSeconds(10);
  EXPECT_EQ(run.Row(24), "");
  run.Press(ExtKey(scan::kF1));
  EXPECT_NE(run.Row(24).find("Jo Ng of Oslo"), std::string::npos);
  EXPECT_EQ(run.Finish(), 0);
  EXPECT_EQ(run.keys, "x");
}

TEST(StatusLineTest, RedrawnEveryFiveSecondsWithTheTimeLeft) {
  StatusRun run;
  run.Start([](SysopStatusLine& status) {
    status.SetText(4, 1, StatusText::Coded("~R ~C"));
  });
  run.Press(ExtKey(scan::kF4));
  EXPECT_EQ(run.Row(24), " 59 Min   12:00");
  run.h.AdvanceSeconds(60);  // a minute used, and the time of day on
  EXPECT_EQ(run.Row(24), " 58 Min   12:01");
  EXPECT_EQ(run.Finish(), 0);
}

TEST(StatusLineTest, AltDSwitchesTheLocalDisplayExceptInALocalSession) {
  for (const bool remote : {true, false}) {
    SCOPED_TRACE(remote ? "remote" : "local");
    SessionOptions options;
    options.connect = remote;
    StatusRun run(options);
    run.Start();
    run.Press(ExtKey(scan::kF3));
    run.Press(ExtKey(scan::kAltD));
    EXPECT_NE(run.Row(25).find(remote ? "[Snoop OFF]" : "[Snoop ON]"), std::string::npos);
    if (remote) {
      EXPECT_EQ(run.Finish(), 0);
      EXPECT_FALSE(run.local_display_at_end);
    } else {
      run.Press(CharKey('.'));
      EXPECT_EQ(run.h.Join(), 0);
      EXPECT_TRUE(run.local_display_at_end);
    }
  }
}

TEST(StatusLineTest, SysopKeysOnlyFromTheLocalKeyboard) {
  StatusRun run;
  int alt_x = 0;
  int bang = 0;
  run.Start([&](SysopStatusLine& status) {
    EXPECT_TRUE(status.AddSysopKey(TwoByteKey(scan::kAltX), [&] { ++alt_x; }));
    EXPECT_TRUE(status.AddUserKey("!", [&] { ++bang; }));
    status.SetSysopKeysEnabled(true);
  });
  run.Press(ExtKey(scan::kAltX));
  EXPECT_EQ(alt_x, 1);
  // The same bytes from the caller: a NUL, dropped, and a character of its own.
  run.h.Send(std::string("\0", 1) + static_cast<char>(scan::kAltX));
  ASSERT_TRUE(run.h.WaitIdle());
  EXPECT_EQ(alt_x, 1);
  // User keys are off: "!" is an ordinary key from either side.
  run.h.Send("!");
  run.Press(CharKey('!'));
  EXPECT_EQ(run.Finish(), 0);
  EXPECT_EQ(bang, 0);
  EXPECT_EQ(run.keys, std::string(1, static_cast<char>(scan::kAltX)) + "!!");
}

TEST(StatusLineTest, UserKeysFromBothSidesWhenEnabledAndDisabledSysopKeysDoNothing) {
  StatusRun run;
  int alt_x = 0;
  int bang = 0;
  run.Start([&](SysopStatusLine& status) {
    status.AddSysopKey(TwoByteKey(scan::kAltX), [&] { ++alt_x; });
    status.AddUserKey("!", [&] { ++bang; });
    status.SetUserKeysEnabled(true);
  });
  run.h.Send("a!b");
  run.Press(CharKey('!'));
  run.Press(ExtKey(scan::kAltX));
  EXPECT_EQ(run.Finish(), 0);
  EXPECT_EQ(bang, 2);
  EXPECT_EQ(alt_x, 0);
  EXPECT_EQ(run.keys, "ab");
}

TEST(StatusLineTest, KeyTablesHoldTwentyEntriesFirstMatchWins) {
  SessionHarness h;
  std::vector<bool> added;
  std::string ran;
  h.Start([&](DoorServices& s) {
    SysopStatusLine status(s);
    for (int i = 0; i < 21; ++i) {
      added.push_back(status.AddUserKey(i < 2 ? "k" : std::string(1, char('A' + i)),
                                        [&ran, i] { ran += std::to_string(i); }));
    }
    EXPECT_FALSE(status.AddUserKey("", [] {}));
    EXPECT_FALSE(status.AddUserKey("abc", [] {}));
    status.SetUserKeysEnabled(true);
    EXPECT_TRUE(status.ServeKey("k", false));
    EXPECT_FALSE(status.ServeKey(std::string(1, char('A' + 20)), false));  // never added
  });
  EXPECT_EQ(h.Join(), 0);
  EXPECT_EQ(std::count(added.begin(), added.end(), true), 20);
  EXPECT_FALSE(added.back());
  EXPECT_EQ(ran, "0");
}

TEST(StatusLineTest, TheNextKeyAfterAFunctionKeyGoesIntoTheInputLine) {
  SessionHarness h;
  std::string line;
  h.Start([&](DoorServices& s) {
    SysopStatusLine status(s);
    s.console().SetStatusHooks(&status);
    status.SelectStatus(1);
    line = s.console().InputLine("", kInputAny, 10);
    s.console().SetStatusHooks(nullptr);
  });
  ASSERT_TRUE(h.WaitIdle());
  h.Press(ExtKey(scan::kF3));
  ASSERT_TRUE(h.WaitIdle());
  h.Send("ab\r");
  EXPECT_EQ(h.Join(), 0);
  EXPECT_EQ(line, "ab");
}

TEST(StatusLineTest, TheCursorMovesAboveTheStatusLineAndStaysWhereItWas) {
  SessionHarness h;
  int row = 0, col = 0;
  h.Start([&](DoorServices& s) {
    SysopStatusLine status(s);
    const SessionValues session = JoNg();
    status.BuildStatusTexts(session);
    s.console().SetStatusHooks(&status);
    s.console().screen().PutText(25, 1, "bottom text", 0x07);
    s.console().screen().SetCursor(25, 12);
    status.SelectStatus(2);
    row = s.console().screen().CursorRow();
    col = s.console().screen().CursorCol();
    s.console().SetStatusHooks(nullptr);
  });
  EXPECT_EQ(h.Join(), 0);
  EXPECT_EQ(row, 23);
  EXPECT_EQ(col, 12);
  EXPECT_EQ(h.Screen().RowText(25), " Sysop Name: Sam Sysop");
}

TEST(StatusLineTest, LongTextsStayInTheirRows) {
  StatusRun run;
  run.Start([](SysopStatusLine& status) {
    std::string times;
    for (int i = 0; i < 39; ++i) times += "~C";  // 78 as written, 195 when shown
    status.SetText(7, 1, StatusText::Plain(std::string(200, '~')));
    status.SetText(7, 2, StatusText::Coded(times));
  });
  run.Press(ExtKey(scan::kF7));
  const CellScreen screen = run.h.Screen();
  EXPECT_EQ(screen.RowText(23), "");
  EXPECT_EQ(screen.RowText(24), " " + std::string(kStatusTextMax, '~'));  // cut as set
  const std::string bottom = screen.RowText(25);
  EXPECT_EQ(bottom.size(), 80u);
  EXPECT_EQ(bottom.substr(bottom.size() - 5), "012:0");
  EXPECT_EQ(run.Finish(), 0);
}

// A sysop's terminal smaller than 80 x 25 cannot show line 25: the sysop is told once, on
// the local screen and in the debug log, however often the status line is shown; the caller
// is told nothing and the session goes on.
TEST(StatusLineTest, ASmallTerminalIsToldOnceThatTheSecondRowIsLost) {
  constexpr char kTold[] = "the status line's second row";
  for (const bool whole : {true, false}) {
    SCOPED_TRACE(whole ? "80 x 25" : "smaller");
    SessionOptions options;
    options.whole_screen = whole;
    options.args = {"node", "1", "/DEBUG"};
    StatusRun run(options);
    run.Start();
    run.Press(ExtKey(scan::kF10));
    run.Press(ExtKey(scan::kF2));
    run.Press(ExtKey(scan::kF1));
    run.h.AdvanceSeconds(10);
    const CellScreen screen = run.h.Screen();
    int rows_told = 0;
    for (int row = 1; row <= 23; ++row) {
      if (screen.RowText(row).find(kTold) != std::string::npos) ++rows_told;
    }
    EXPECT_EQ(rows_told, whole ? 0 : 1);
    // In view on the terminal while the door pauses for the sysop to read it.
    bool shown_at_a_pause = false;
    for (const CellScreen& shown : run.h.ScreensAtSleeps()) {
      shown_at_a_pause = shown_at_a_pause || shown.Contains(kTold);
    }
    EXPECT_EQ(shown_at_a_pause, !whole);
    EXPECT_NE(screen.RowText(24).find("Jo Ng of Oslo"), std::string::npos);
    run.h.Send("x");
    EXPECT_EQ(run.Finish(), 0);
    EXPECT_EQ(run.keys, "x");
    EXPECT_EQ(run.h.Output().find(kTold), std::string::npos) << "the caller is told nothing";
    const std::string debug = run.h.dir().Read("DEBUG001.TKD");
    size_t logged = 0;
    for (size_t at = debug.find(kTold); at != std::string::npos; at = debug.find(kTold, at + 1)) {
      ++logged;
    }
    EXPECT_EQ(logged, whole ? 0u : 1u) << debug;
  }
}

}  // namespace
}  // namespace vdx
