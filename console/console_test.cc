#include "console/console.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "console/door_services.h"
#include "console/status_hooks.h"
#include "tests/testkit/session/session_harness.h"
#include "tests/testkit/test_text.h"

namespace vdx {
namespace {

using testing::Occurrences;
using testing::SessionHarness;
using testing::SessionOptions;

SessionOptions Remote(int minutes_left = 60, bool ansi = false) {
  SessionOptions o;
  o.minutes_left = minutes_left;
  o.ansi = ansi;
  return o;
}

// Stops the clock from counting a minute at the next CheckTime.
void SettleClock(Console& c) {
  c.session_clock().Settle();
}

TEST(ColourSequenceTest, BuildsPcColoursAsAnsi) {
  struct Case {
    int bg, fg;
    bool blink;
    const char* want;
  } cases[] = {
      {0, 15, false, "\x1b[0;1;37;40m"},  // white on black
      {1, 7, true, "\x1b[0;5;37;44m"},    // light grey on blue, blinking
      {1, 14, false, "\x1b[0;1;33;44m"},  // yellow on blue
      {0, 4, false, "\x1b[0;0;31;40m"},   // red: the PC and ANSI orders differ
      {6, 3, false, "\x1b[0;0;36;43m"},   // cyan on brown
      {12, 9, true, "\x1b[1;5;34;41m"},   // a bright background counts as its dark form
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ColourSequence(c.bg, c.fg, c.blink), c.want) << c.bg << "," << c.fg << "," << c.blink;
  }
}

// SetColour outside ANSI mode sets the local colours directly; that must be what the local
// interpreter makes of the sequence, from whatever state it was in.
TEST(ColourSequenceTest, DirectLocalColourMatchesTheInterpretedSequence) {
  const char* before[] = {"", "\x1b[1m", "\x1b[5;31m", "\x1b[0;1;5;36;42m"};
  for (const char* prior : before) {
    for (int bg = 0; bg < 16; ++bg) {
      for (int fg = 0; fg < 16; ++fg) {
        for (bool blink : {false, true}) {
          CellScreen a, b;
          LocalAnsi via_sequence(a), direct(b);
          via_sequence.Feed(prior);
          direct.Feed(prior);
          via_sequence.Feed(ColourSequence(bg, fg, blink));
          direct.ApplyColour(bg, fg, blink);
          ASSERT_EQ(a.Attr(), b.Attr()) << prior << " " << bg << "," << fg << "," << blink;
          ASSERT_EQ(via_sequence.bold(), direct.bold());
          ASSERT_EQ(via_sequence.blink(), direct.blink());
        }
      }
    }
  }
}

TEST(ColourSequenceTest, EmbeddedCodesBecomeSequencesOrVanish) {
  struct Case {
    std::string text;
    bool ansi;
    std::string want;
  } cases[] = {
      {"a\v[1Eb", true, "a\x1b[0;1;33;44mb"},
      {"\v[9F", true, "\x1b[1;5;37;44m"},
      {"a\v[1Eb\v[07c", false, "abc"},
      {"\v[xZ!", true, "\x1b[0;0;30;40m!"},  // not a hex digit: 0
      {"\v[1e", true, "\x1b[0;1;33;44m"},    // lower case digits as upper case
      {"\v[9f", true, "\x1b[1;5;37;44m"},
      {"[1E\v", true, "[1E\v"},              // no "[" after the mark
      {"end\v[", true, "end\x1b[0;0;30;40m"},  // cut short at the end
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ExpandColourCodes(c.text, c.ansi), c.want) << c.text;
  }
}

TEST(ConsoleTimeTest, FirstCheckCountsOneMinute) {
  SessionHarness h(Remote(10));
  std::vector<int> seen;
  h.Start([&](DoorServices& s) {
    s.console().CheckTime();
    seen.push_back(s.console().minutes_left());
    s.console().CheckTime();
    seen.push_back(s.console().minutes_left());
  });
  EXPECT_EQ(h.Join(), 0);
  EXPECT_EQ(seen, (std::vector<int>{9, 9}));
}

TEST(ConsoleTimeTest, MinuteTickTimeLimitAndLowTime) {
  struct Case {
    int minutes;
    int want_code;  // kStillRunning: the run goes on
    int want_left;
    bool want_low_time;
  } cases[] = {
      {1, 2, 0, true},
      {2, testing::kStillRunning, 1, true},
      {3, testing::kStillRunning, 2, true},
      {4, testing::kStillRunning, 3, false},
  };
  for (const Case& c : cases) {
    SessionHarness h(Remote(c.minutes));
    bool low_time = false;
    int left = -100;
    h.Start([&](DoorServices& s) {
      s.hooks().low_time = [&] { low_time = true; };
      s.console().MinuteTick();
      left = s.console().minutes_left();
      EndSession(testing::kStillRunning);
    });
    const int code = h.Join();
    EXPECT_EQ(code, c.want_code) << c.minutes;
    if (c.want_code == testing::kStillRunning) {
      EXPECT_EQ(left, c.want_left) << c.minutes;
    }
    EXPECT_EQ(low_time, c.want_low_time) << c.minutes;
  }
}

TEST(ConsoleTimeTest, InactivityBellsThenEndsWithThree) {
  SessionHarness h(Remote(60));  // the clock starts at 12:00:30
  h.Start([&](DoorServices& s) { s.console().GetKey(); });
  ASSERT_TRUE(h.WaitIdle());
  h.AdvanceSeconds(29 + 3 * 60);  // 12:03:59: three ticks inside the wait
  EXPECT_EQ(Occurrences(h.Output(), "\a"), 0);
  h.AdvanceSeconds(1);  // the fourth: one warning bell
  EXPECT_EQ(Occurrences(h.Output(), "\a"), 1);
  EXPECT_FALSE(h.finished());
  h.AdvanceMinutes(1);  // the fifth: three bells and the end
  EXPECT_EQ(h.Join(), reason::kInactivity);
  EXPECT_EQ(Occurrences(h.Output(), "\a"), 4);
}

TEST(ConsoleTimeTest, EveryKeyWaitStartsTheCountdownAgain) {
  SessionHarness h(Remote(60));
  unsigned char first = 0;
  h.Start([&](DoorServices& s) {
    first = s.console().GetKey();
    s.console().GetKey();
  });
  ASSERT_TRUE(h.WaitIdle());
  h.AdvanceSeconds(30 + 3 * 60);  // four ticks (12:01 to 12:04): the warning bell
  EXPECT_EQ(Occurrences(h.Output(), "\a"), 1);
  h.Send("x");
  h.AdvanceMinutes(4);  // a new wait: four more ticks, one more bell, no end
  EXPECT_FALSE(h.finished());
  EXPECT_EQ(Occurrences(h.Output(), "\a"), 2);
  h.Send("y");
  EXPECT_EQ(h.Join(), 0);
  EXPECT_EQ(first, 'x');
}

TEST(ConsoleTimeTest, LocalModeNeverTimesOutForInactivityButKeepsTheTimeLimit) {
  SessionOptions o;
  o.connect = false;
  SessionHarness h(o);
  unsigned char key = 0;
  h.Start([&](DoorServices& s) {
    s.console().SetMinutesLeft(12);
    key = s.console().GetKey();
    s.console().GetKey();
  });
  ASSERT_TRUE(h.WaitIdle());
  h.AdvanceMinutes(8);
  EXPECT_FALSE(h.finished());
  h.Press("k");
  h.AdvanceMinutes(5);
  EXPECT_EQ(h.Join(), reason::kTimeLimit);
  EXPECT_EQ(key, 'k');
  EXPECT_TRUE(h.line().Output().empty());
}

TEST(ConsoleCarrierTest, EndsTheRunFromAnyWait) {
  struct Case {
    const char* name;
    std::function<void(SessionHarness&)> event;
    int want;
  } cases[] = {
      {"carrier drop", [](SessionHarness& h) { h.DropCarrier(); }, reason::kCarrierLost},
      {"Ctrl-Break", [](SessionHarness& h) { h.RaiseBreak(); }, reason::kCtrlBreak},
  };
  for (const Case& c : cases) {
    SessionHarness h(Remote());
    bool local_after = false;
    h.Start([&](DoorServices& s) {
      s.hooks().exit = [&] { local_after = s.console().local_mode(); };
      s.console().InputLine("", kInputAny, 20);
    });
    ASSERT_TRUE(h.WaitIdle()) << c.name;
    c.event(h);
    EXPECT_EQ(h.Join(), c.want) << c.name;
    if (c.want == reason::kCarrierLost) {
      EXPECT_TRUE(local_after) << c.name;
    }
  }
}

// SIGHUP and SIGTERM end the run with reason 1 in every mode, a local one too, whether the
// door waits or prints, and leave through the exit procedure, which the noted signal does not
// cut short.
TEST(ConsoleCarrierTest, HangupSignalEndsTheRunInEveryMode) {
  struct Case {
    const char* name;
    bool remote;
    bool printing;  // printing without a pause, rather than waiting for a key
  } cases[] = {
      {"remote, waiting", true, false},
      {"remote, printing", true, true},
      {"local, waiting", false, false},
      {"local, printing", false, true},
  };
  for (const Case& c : cases) {
    SessionOptions o = Remote();
    o.connect = c.remote;
    o.safety_ms = 5000;
    SessionHarness h(o);
    int code_in_exit = -100;
    bool exit_completed = false;
    h.Start([&](DoorServices& s) {
      s.hooks().exit = [&] {
        code_in_exit = s.session_end().exit_code;
        s.console().CheckTime();
        exit_completed = true;
      };
      while (c.printing) s.console().Print(0, 7, false, "more ");
      s.console().GetKey();
    });
    if (!c.printing) {
      ASSERT_TRUE(h.WaitIdle()) << c.name;
    }
    h.RaiseHangup();
    EXPECT_EQ(h.Join(), reason::kCarrierLost) << c.name;
    EXPECT_EQ(code_in_exit, reason::kCarrierLost) << c.name;
    EXPECT_TRUE(exit_completed) << c.name;
  }
}

TEST(ConsoleOutputTest, PrintIsOneWriteAndCharactersAreBuffered) {
  SessionHarness h(Remote(60, /*ansi=*/true));
  const std::string text(200, 'x');
  h.Start([&](DoorServices& s) {
    s.console().Print(0, 14, false, text);
    for (int i = 0; i < 50; ++i) s.console().SendChar('.');
    s.console().GetKey();
  });
  ASSERT_TRUE(h.WaitIdle());
  const std::vector<size_t> sizes = h.line().SendSizes();
  ASSERT_EQ(sizes.size(), 2u);
  EXPECT_EQ(sizes[0], ColourSequence(0, 14, false).size() + text.size());
  EXPECT_EQ(sizes[1], 50u);  // flushed in one piece before the wait
  h.Send("q");
  EXPECT_EQ(h.Join(), 0);
}

TEST(ConsoleOutputTest, WaitingDrawsTheScreenAndDoesNotSpin) {
  SessionHarness h(Remote());
  h.Start([&](DoorServices& s) {
    s.console().Print(0, 7, false, "Hello sysop");
    s.console().GetKey();
  });
  ASSERT_TRUE(h.WaitForScreen("Hello sysop"));
  ASSERT_TRUE(h.WaitIdle());
  const uint64_t before = h.Waits();
  h.AdvanceSeconds(20);
  // One wait per step of time (a second each) plus a few for the ticks: no spinning.
  EXPECT_LE(h.Waits() - before, 30u);
  h.Send("x");
  EXPECT_EQ(h.Join(), 0);
}

// Screen output is drawn on the sysop's screen once it has waited the draw interval (40 ms),
// so a burst that takes less is drawn once, when the door next waits, however long ago the
// last draw was; a screen that keeps streaming is drawn about every 40 ms.
TEST(ConsoleOutputTest, StreamingScreensAreDrawnAtMostEveryFortyMilliseconds) {
  SessionHarness h(Remote());
  int burst = -1, streamed = -1;
  h.Start([&](DoorServices& s) {
    Console& c = s.console();
    const std::string part(OutputQueue::kFlushThreshold, 'x');  // one write each
    c.Sleep(0);
    h.clock().AdvanceMs(1000);
    int before = h.local().Refreshes();
    for (int i = 0; i < 50; ++i) c.SendScreen(part);
    c.Flush();
    burst = h.local().Refreshes() - before;
    c.Sleep(0);
    before = h.local().Refreshes();
    for (int i = 0; i < 50; ++i) {
      c.SendScreen(part);
      h.clock().AdvanceMs(10);  // time passes, no sleep of the door's (a sleep draws first)
    }
    c.Flush();
    streamed = h.local().Refreshes() - before;
  });
  EXPECT_EQ(h.Join(), 0);
  EXPECT_EQ(burst, 0);
  EXPECT_GE(streamed, 10);
  EXPECT_LE(streamed, 13);
}

TEST(ConsoleOutputTest, StalledLineEndsWithSevenAfterAMinute) {
  SessionHarness h(Remote());
  h.line().SetAcceptLimit(0);
  h.Start([&](DoorServices& s) { s.console().Print(0, 7, false, "nobody reads this"); });
  ASSERT_TRUE(h.WaitIdle());
  h.AdvanceSeconds(50);
  EXPECT_FALSE(h.finished());
  h.AdvanceSeconds(15);
  EXPECT_EQ(h.Join(), reason::kOutputStalled);
}

TEST(ConsoleOutputTest, SlowLineGetsEverythingInOrder) {
  SessionHarness h(Remote());
  h.line().SetAcceptLimit(7);
  h.Start([&](DoorServices& s) {
    s.console().Print(0, 7, false, "The quick brown fox");
    s.console().NewLine();
    s.console().Print(0, 7, false, "jumps");
  });
  EXPECT_EQ(h.Join(), 0);
  EXPECT_EQ(h.Output(), "The quick brown fox\r\njumps");
}

TEST(ConsoleOutputTest, EmbeddedColourCodesOnBothScreens) {
  struct Case {
    bool ansi;
    unsigned char want_attr;
  } cases[] = {{true, 0x1E}, {false, 0x07}};
  for (const Case& c : cases) {
    SessionHarness h(Remote(60, c.ansi));
    h.Start([&](DoorServices& s) {
      s.console().ClearScreen();
      s.console().Print(0, 7, false, "\v[1EHi");
    });
    EXPECT_EQ(h.Join(), 0);
    const CellScreen screen = h.Screen();
    EXPECT_EQ(screen.RowText(1), "Hi") << c.ansi;
    EXPECT_EQ(screen.At(1, 1).attr, c.want_attr) << c.ansi;
    EXPECT_EQ(h.Output().find("\v"), std::string::npos);
    EXPECT_EQ(h.Output().find("\x1b[0;1;33;44mHi") != std::string::npos, c.ansi);
  }
}

// Nobody sees a headless console's screen, so a screen file's text is not interpreted for it;
// the caller gets the same bytes either way.
TEST(ConsoleOutputTest, AHeadlessConsoleInterpretsNoScreenFile) {
  std::string sent[2];
  for (bool headless : {false, true}) {
    SessionOptions o = Remote(60, true);
    o.headless = headless;
    SessionHarness h(o);
    h.Start([&](DoorServices& s) {
      s.console().Print(0, 7, false, "Printed\r\n");
      s.console().SendScreen("\x1b[1;33mA screen\r\n");
      s.console().Flush();
    });
    EXPECT_EQ(h.Join(), 0);
    const CellScreen screen = h.Screen();
    EXPECT_TRUE(screen.Contains("Printed")) << headless;
    EXPECT_EQ(screen.Contains("A screen"), !headless) << headless;
    sent[headless] = h.Output();
  }
  EXPECT_EQ(sent[0], sent[1]);
  EXPECT_NE(sent[0].find("\x1b[1;33mA screen"), std::string::npos);
}

// In ANSI mode the local screen must show what the caller's terminal makes of the bytes it
// was sent, whether the colours change, repeat, come back, or join a sequence left open.
TEST(ConsoleOutputTest, AnsiLocalScreenIsTheCallersBytesInterpreted) {
  struct PrintCall {
    int bg, fg;
    bool blink;
    const char* text;
  };
  struct Case {
    const char* name;
    std::vector<PrintCall> prints;
  } cases[] = {
      {"colours change and come back",
       {{0, 14, false, "yellow "}, {1, 7, true, "blinking "}, {0, 14, false, "yellow again"}}},
      {"the same colours again", {{4, 15, false, "one "}, {4, 15, false, "two"}}},
      {"an open sequence takes the next colours in",
       {{0, 7, false, "before \x1b[1;"}, {0, 12, false, "after"}, {2, 9, false, " more"}}},
  };
  for (const Case& c : cases) {
    SessionHarness h(Remote(60, /*ansi=*/true));
    h.Start([&](DoorServices& s) {
      s.console().ClearScreen();
      for (const PrintCall& p : c.prints) s.console().Print(p.bg, p.fg, p.blink, p.text);
    });
    EXPECT_EQ(h.Join(), 0) << c.name;
    CellScreen want;
    LocalAnsi(want).Feed(h.Output());
    const CellScreen got = h.Screen();
    EXPECT_EQ(got.Cells(), want.Cells()) << c.name << "\n" << got.RowText(1) << "\n"
                                         << want.RowText(1);
    EXPECT_EQ(got.CursorCol(), want.CursorCol()) << c.name;
  }
}

TEST(ConsoleOutputTest, ClearScreenSequenceByMode) {
  struct Case {
    bool ansi;
    bool status_shown;
    const char* want;
  } cases[] = {
      {true, false, "\x1b[2J\x1b[H"},  // an ANSI terminal gets clear and home
      {false, false, "\f"},
      {true, true, "\x1b[2J\x1b[H"},  // even while the local status rows are kept
      {false, true, "\f"},
  };
  for (const Case& c : cases) {
    SessionHarness h(Remote(60, c.ansi));
    h.Start([&](DoorServices& s) {
      s.console().ShowStatusLine(c.status_shown);
      s.local().Screen().PutText(24, 1, "STATUS", 0x70);
      s.console().Print(0, 7, false, "old text");
      s.console().ClearScreen();
    });
    EXPECT_EQ(h.Join(), 0);
    EXPECT_NE(h.Output().find(c.want), std::string::npos) << c.ansi << c.status_shown;
    const CellScreen screen = h.Screen();
    EXPECT_FALSE(screen.Contains("old text"));
    EXPECT_EQ(screen.RowText(24) == "STATUS", c.status_shown);
  }
}

TEST(ConsoleOutputTest, PrintLnKeepsTheCursorAboveTheStatusLine) {
  SessionHarness h(Remote());
  h.Start([&](DoorServices& s) {
    Console& c = s.console();
    c.screen().Clear();
    c.ShowStatusLine(true);
    c.screen().PutText(24, 1, "STATUS ONE", 0x70);
    c.screen().PutText(25, 1, "STATUS TWO", 0x70);
    c.screen().PutText(2, 1, "second row", 0x07);
    c.screen().SetCursor(23, 1);
    c.PrintLn(0, 7, false, "last");
  });
  EXPECT_EQ(h.Join(), 0);
  const CellScreen screen = h.Screen();
  EXPECT_EQ(screen.CursorRow(), 23);
  EXPECT_EQ(screen.RowText(22), "last");
  EXPECT_EQ(screen.RowText(1), "second row");  // lines 1-23 scrolled by one
  EXPECT_EQ(screen.RowText(24), "STATUS ONE");
  EXPECT_EQ(screen.RowText(25), "STATUS TWO");
}

TEST(ConsoleHotkeyTest, HotkeyStopsPrintingAndComesBack) {
  struct Case {
    bool keep;
    const char* typed;
    bool want_stopped;
    unsigned char want_key;
  } cases[] = {
      {true, "p", true, 'P'},   // kept: the next GetKey returns it
      {false, "p", true, 'z'},  // dropped: the next key typed is read
      {true, "x", false, 'z'},  // not a hotkey: forgotten, printing goes on
  };
  for (const Case& c : cases) {
    SessionHarness h(Remote());
    unsigned char key = 0;
    h.Start([&](DoorServices& s) {
      Console& con = s.console();
      con.SetHotKeys(c.keep, "PQ");
      con.Print(0, 7, false, "line one ");
      con.GetKey();  // released by "!", with the next key already typed
      con.Print(0, 7, false, "line two ");
      con.Print(0, 7, false, "line three");
      key = con.GetKey();
      con.ClearHotKeys();
    });
    // The keys must come while GetKey waits: typed during the first Print, the hotkey
    // watch after it would read (and forget) the "!".
    ASSERT_TRUE(h.WaitIdle());
    ASSERT_EQ(h.Output(), "line one ");
    h.Send(std::string("!") + c.typed);
    ASSERT_TRUE(h.WaitIdle());
    if (!h.finished()) h.Send("z");
    EXPECT_EQ(h.Join(), 0) << c.typed;
    EXPECT_EQ(key, c.want_key) << c.keep << c.typed;
    EXPECT_EQ(h.Output().find("line three") == std::string::npos, c.want_stopped)
        << c.keep << c.typed;
  }
}

TEST(ConsoleHotkeyTest, TwoByteLocalKeyIsNeverAHotkey) {
  // Cursor down's scan code is 80, the letter "P": pressed while a menu is drawn it must not
  // stop the drawing or come back as the menu key.
  SessionHarness h(Remote());
  bool hit = true;
  bool extended = true;
  h.Press(ExtKey(scan::kDown));
  h.Start([&](DoorServices& s) {
    Console& con = s.console();
    con.SetHotKeys(true, "P");
    con.Print(0, 7, false, "menu ");
    hit = con.hotkey_hit();
    extended = con.extended_key();
    con.Print(0, 7, false, "goes on");
    con.ClearHotKeys();
  });
  EXPECT_EQ(h.Join(), 0);
  EXPECT_FALSE(hit);
  EXPECT_FALSE(extended);
  EXPECT_EQ(h.Output(), "menu goes on");
}

TEST(ConsoleKeyTest, CallerBytesAreNeverTwoByteKeys) {
  SessionHarness h(Remote());
  std::vector<std::pair<unsigned char, bool>> keys;
  h.Start([&](DoorServices& s) {
    for (int i = 0; i < 3; ++i) {
      const unsigned char k = s.console().GetKey();
      keys.emplace_back(k, s.console().extended_key());
    }
  });
  h.Send(std::string("\0\x1b[A", 4));
  EXPECT_EQ(h.Join(), 0);
  const std::vector<std::pair<unsigned char, bool>> want = {
      {27, false}, {'[', false}, {'A', false}};  // the NUL is dropped
  EXPECT_EQ(keys, want);
}

class RecordingStatus : public StatusHooks {
 public:
  void StatusLine() override { ++redraws; }
  bool ServeKey(std::string_view key, bool from_local) override {
    served.push_back(std::string(key) + (from_local ? "L" : "R"));
    return key.size() == 2 && static_cast<unsigned char>(key[1]) == scan::kF1;
  }
  int redraws = 0;
  std::vector<std::string> served;
};

TEST(ConsoleKeyTest, TwoByteLocalKeysGoToTheStatusHooksAndProduceNoCharacter) {
  SessionHarness h(Remote());
  RecordingStatus status;
  unsigned char key = 0;
  h.Start([&](DoorServices& s) {
    s.console().SetStatusHooks(&status);
    s.console().ShowStatusLine(true);
    key = s.console().GetKey();
    s.console().SetStatusHooks(nullptr);
  });
  ASSERT_TRUE(h.WaitIdle());
  h.Press(ExtKey(scan::kF1));  // served
  h.Press(ExtKey(scan::kF5));  // not served: dropped
  ASSERT_TRUE(h.WaitIdle());
  h.AdvanceSeconds(10);  // the status line is redrawn every 5 seconds
  h.Send("a");
  EXPECT_EQ(h.Join(), 0);
  EXPECT_EQ(key, 'a');
  const std::string f1 = std::string(1, '\0') + char(scan::kF1) + "L";
  const std::string f5 = std::string(1, '\0') + char(scan::kF5) + "L";
  EXPECT_EQ(status.served, (std::vector<std::string>{f1, f5, "aR"}));
  EXPECT_GE(status.redraws, 2);
}

// A status line due is drawn once, before the local screen is next drawn, or by a redraw that
// comes first; a hidden one is not drawn.
TEST(ConsoleStatusTest, AStatusLineDueIsDrawnBeforeTheNextDraw) {
  SessionHarness h(Remote());
  RecordingStatus status;
  std::vector<int> redraws;
  h.Start([&](DoorServices& s) {
    Console& c = s.console();
    c.SetStatusHooks(&status);
    c.ShowStatusLine(true);
    c.StatusDue();
    redraws.push_back(status.redraws);  // not yet
    c.DrawLocal();
    c.DrawLocal();
    redraws.push_back(status.redraws);  // once
    c.StatusDue();
    c.RedrawStatus();
    c.DrawLocal();
    redraws.push_back(status.redraws);  // once more
    c.ShowStatusLine(false);
    c.StatusDue();
    c.DrawLocal();
    redraws.push_back(status.redraws);  // hidden: none
    c.SetStatusHooks(nullptr);
  });
  EXPECT_EQ(h.Join(), 0);
  EXPECT_EQ(redraws, (std::vector<int>{0, 1, 2, 2}));
}

TEST(ConsoleKeyTest, ReadKeyRawGivesTheScanCodeOfALocalTwoByteKey) {
  SessionHarness h(Remote());
  unsigned char key = 0;
  bool extended = false;
  bool local = false;
  h.Start([&](DoorServices& s) {
    key = s.console().ReadKeyRaw();
    extended = s.console().extended_key();
    local = s.console().key_from_local();
  });
  ASSERT_TRUE(h.WaitIdle());
  h.Press(ExtKey(scan::kUp));
  EXPECT_EQ(h.Join(), 0);
  EXPECT_EQ(key, scan::kUp);
  EXPECT_TRUE(extended);
  EXPECT_TRUE(local);
}

TEST(ConsoleInputTest, InputLineKindsMaskAndLimits) {
  struct Case {
    const char* name;
    std::string mask;
    int kind;
    int maximum;
    std::string typed;
    std::string want;
    std::string want_echo;  // what the caller sees before the line end
  } cases[] = {
      {"plain", "", kInputAny, 20, "ab\bc\r", "ac", "ab\b \bc"},
      {"digits ignore letters", "", kInputDigits, 20, "1a2-b3\r", "123", "123"},
      {"upper", "", kInputUpper, 20, "aBc\r", "ABC", "ABC"},
      {"mask", "*x", kInputAny, 20, "pin\r", "pin", "***"},
      {"full line rings", "", kInputAny, 2, "abc\r", "ab", "ab\a"},
      {"control keys ignored", "", kInputAny, 20, "a\x01\x81\tb\r", "ab", "ab"},
      {"backspace on empty", "", kInputAny, 20, "\x7f\x10x\r", "x", "x"},
  };
  for (const Case& c : cases) {
    SessionHarness h(Remote());
    std::string got;
    h.Start([&](DoorServices& s) {
      SettleClock(s.console());
      got = s.console().InputLine(c.mask, c.kind, c.maximum);
    });
    h.Send(c.typed);
    EXPECT_EQ(h.Join(), 0) << c.name;
    EXPECT_EQ(got, c.want) << c.name;
    std::string out = h.Output();
    // Colour sequences are not sent outside ANSI mode, so the output is the echo.
    EXPECT_EQ(out, c.want_echo + "\r\n") << c.name;
  }
}

// Bytes below 32 and 127 enter no line but as the editing keys they are; 128-255 only when
// control characters are allowed. A caller cannot put a line break into a name, a bell into a
// log line or the colour-code mark into text that is printed again.
TEST(ConsoleInputTest, ControlBytesNeverEnterALine) {
  const std::string controls = std::string("\0\x07\x0a\x0b\x0c\x1b\x1d\x1e\x1f\x01\x0e\x11\x1c", 13);
  struct Case {
    const char* name;
    bool wrap;  // InputWrap rather than InputLine
    bool allowed;
    std::string typed;
    std::string want;
  } cases[] = {
      {"line", false, false, "a" + controls + "b\x81\xe9" "c\r", "abc"},
      {"line, allowed", false, true, "a" + controls + "b\x81\xe9" "c\r", "ab\x81\xe9" "c"},
      {"wrap", true, false, "a" + controls + "b\x81\xe9" "c\r", "abc"},
      {"wrap, allowed", true, true, "a" + controls + "b\x81\xe9" "c\r", "ab\x81\xe9" "c"},
  };
  for (const Case& c : cases) {
    SessionHarness h(Remote());
    std::string got;
    h.Start([&](DoorServices& s) {
      SettleClock(s.console());
      s.console().editor().AllowControlCharacters(c.allowed);
      got = c.wrap ? s.console().InputWrap(40, 8, 7) : s.console().InputLine("", kInputAny, 40);
    });
    h.Send(c.typed);
    EXPECT_EQ(h.Join(), 0) << c.name;
    EXPECT_EQ(got, c.want) << c.name;
    // Nothing of the refused bytes is echoed either.
    EXPECT_EQ(h.Output(), c.want + "\r\n") << c.name;
  }
}

TEST(ConsoleInputTest, TabInInputWrapInsertsBlanksUpToTheMaximum) {
  struct Case {
    int maximum, tab_width;
    std::string typed;
    std::string want;
  } cases[] = {
      {20, 4, "a\tb\r", "a    b"},
      {20, 0, "a\tb\r", "ab"},
      {6, 8, "ab\t\r", "ab    "},      // the tab stops at the maximum
      {20, 40, "a\tb\r", "a        b"},  // a width above 32 counts as 8
  };
  for (const Case& c : cases) {
    SessionHarness h(Remote());
    std::string got;
    h.Start([&](DoorServices& s) {
      SettleClock(s.console());
      got = s.console().InputWrap(c.maximum, c.tab_width, 7);
    });
    h.Send(c.typed);
    EXPECT_EQ(h.Join(), 0) << c.typed;
    EXPECT_EQ(got, c.want) << c.maximum << " " << c.tab_width;
    EXPECT_EQ(h.Output(), c.want + "\r\n") << c.maximum << " " << c.tab_width;
  }
}

TEST(ConsoleInputTest, InputWrapCarriesTheLastWord) {
  SessionHarness h(Remote());
  std::string first, second;
  std::string carry;
  h.Start([&](DoorServices& s) {
    first = s.console().InputWrap(10, 8, 7);
    carry = s.console().editor().wrap_carry();
    second = s.console().InputWrap(10, 8, 7);
  });
  h.Send("hello wonde");
  ASSERT_TRUE(h.WaitForText("\r\nwonde"));  // the next line starts with the carried word
  h.Send("rful\r");
  EXPECT_EQ(h.Join(), 0);
  EXPECT_EQ(first, "hello ");
  EXPECT_EQ(carry, "wonde");
  EXPECT_EQ(second, "wonderful");
}

TEST(ConsoleInputTest, InputWrapWithoutABlankReturnsTheLongLine) {
  SessionHarness h(Remote());
  std::string got;
  h.Start([&](DoorServices& s) { got = s.console().InputWrap(5, 8, 7); });
  h.Send("abcdef");
  EXPECT_EQ(h.Join(), 0);
  EXPECT_EQ(got, "abcdef");
}

TEST(ConsoleInputTest, AskYesNoErasesThePromptAndAnswer) {
  struct Case {
    const char* typed;
    unsigned char want;
  } cases[] = {{"xy", 'Y'}, {"N", 'N'}, {"\rn", 'N'}};
  for (const Case& c : cases) {
    SessionHarness h(Remote());
    unsigned char answer = 0;
    h.Start([&](DoorServices& s) {
      s.console().ClearScreen();
      s.console().Print(0, 7, false, "Before ");
      answer = s.console().AskYesNo("Sure? ", 14);
    });
    h.Send(c.typed);
    EXPECT_EQ(h.Join(), 0);
    EXPECT_EQ(answer, c.want) << c.typed;
    const CellScreen screen = h.Screen();
    EXPECT_EQ(screen.RowText(1), "Before") << c.typed;
    EXPECT_EQ(screen.CursorCol(), 8) << c.typed;
  }
}

TEST(ConsoleInputTest, PromptKeyWaitsForOneKeyAndErases) {
  SessionHarness h(Remote());
  h.Start([&](DoorServices& s) {
    s.console().ClearScreen();
    s.console().PromptKey("< Press any key >", 7);
  });
  ASSERT_TRUE(h.WaitForScreen("< Press any key >"));
  h.Send(" ");
  EXPECT_EQ(h.Join(), 0);
  EXPECT_EQ(h.Screen().RowText(1), "");
  EXPECT_EQ(Occurrences(h.Output(), "\b \b"), 17);
}

TEST(ConsoleSessionTest, LocalModeDoesNoLineIo) {
  SessionOptions o;
  o.connect = false;
  SessionHarness h(o);
  std::string line;
  h.Start([&](DoorServices& s) {
    Console& c = s.console();
    EXPECT_TRUE(c.OpenComm());
    EXPECT_TRUE(c.CarrierDetected());
    c.PrintLn(0, 7, false, "local text");
    c.SendChar('x');
    c.EraseChar(' ');
    line = c.InputLine("", kInputAny, 10);
    c.HangUp();
  });
  ASSERT_TRUE(h.WaitIdle());
  h.Press("ok\r");
  EXPECT_EQ(h.Join(), reason::kHangUp);
  EXPECT_EQ(line, "ok");
  EXPECT_TRUE(h.line().SendSizes().empty());
  EXPECT_EQ(h.line().DtrLog(), "");
  EXPECT_TRUE(h.Screen().Contains("local text"));
}

TEST(ConsoleSessionTest, HangUpTogglesDtrDisconnectsAndEndsWithTen) {
  SessionOptions o = Remote();
  o.args = {"node", "1", "/DEBUG"};
  SessionHarness h(o);
  h.Start([&](DoorServices& s) {
    s.console().Print(0, 7, false, "Bye");
    s.console().NewLine();
    s.console().HangUp();
  });
  EXPECT_EQ(h.Join(), reason::kHangUp);
  EXPECT_EQ(h.Output(), "Bye\r\n");
  EXPECT_EQ(h.line().DtrLog(), "01");
  EXPECT_TRUE(h.line().disconnected());
  EXPECT_TRUE(h.line().released());
  EXPECT_NE(h.dir().Read("DEBUG001.TKD").find("   Hanging up...\r\n"), std::string::npos);
}

TEST(ConsoleSessionTest, ExitProcedureRunsTheHookOnceAndGivesTheLineBack) {
  SessionHarness h(Remote());
  int calls = 0;
  int code_seen = -100;
  bool released_in_hook = true;
  h.Start([&](DoorServices& s) {
    s.hooks().exit = [&] {
      ++calls;
      code_seen = s.session_end().exit_code;
      released_in_hook = h.line().released();
    };
    s.console().SendChar('!');
    EndSession(reason::kTimeLimit);
  });
  EXPECT_EQ(h.Join(), reason::kTimeLimit);
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(code_seen, reason::kTimeLimit);
  EXPECT_FALSE(released_in_hook);
  EXPECT_TRUE(h.line().released());
  EXPECT_EQ(h.Output(), "!");  // buffered output still reached the caller
  EXPECT_EQ(h.Screen().Attr(), 0x07);
}

// A held section finishes its steps whatever forced end comes meanwhile; the end is raised
// when the section closes, and nothing after it runs.
TEST(ConsoleEndTest, HeldEndsAreRaisedWhenTheSectionCloses) {
  struct Case {
    const char* name;
    std::function<void(SessionHarness&, Console&)> cause;  // inside the section
    int want;
  } cases[] = {
      {"carrier lost", [](SessionHarness& h, Console& c) { h.DropCarrier(); c.CheckTime(); },
       reason::kCarrierLost},
      {"time up", [](SessionHarness&, Console& c) { c.SetMinutesLeft(1); c.MinuteTick(); },
       reason::kTimeLimit},
      {"Ctrl-Break", [](SessionHarness& h, Console& c) { h.RaiseBreak(); c.CheckTime(); },
       reason::kCtrlBreak},
      {"hang-up signal", [](SessionHarness& h, Console& c) { h.RaiseHangup(); c.CheckTime(); },
       reason::kCarrierLost},
  };
  for (const Case& c : cases) {
    SessionHarness h(Remote());
    std::vector<std::string> steps;
    h.Start([&](DoorServices& s) {
      Console& con = s.console();
      {
        HeldEnds hold(con);
        steps.push_back("first");
        c.cause(h, con);
        con.Print(0, 7, false, "printed");
        con.PrintLn(0, 7, false, " and a line");
        con.CheckTime();
        steps.push_back("second");
      }
      steps.push_back("after");
    });
    EXPECT_EQ(h.Join(), c.want) << c.name;
    EXPECT_EQ(steps, (std::vector<std::string>{"first", "second"})) << c.name;
  }
}

TEST(ConsoleEndTest, AKeyWaitInsideAHeldSectionRaisesTheEndAtOnce) {
  SessionHarness h(Remote());
  bool waited_past = false;
  h.Start([&](DoorServices& s) {
    HeldEnds hold(s.console());
    h.DropCarrier();
    s.console().CheckTime();
    s.console().GetKey();
    waited_past = true;
  });
  EXPECT_EQ(h.Join(), reason::kCarrierLost);
  EXPECT_FALSE(waited_past);
}

TEST(ConsoleEndTest, NestedSectionsRaiseAtTheOutermostAndQuietOnesRaiseNothing) {
  SessionHarness h(Remote());
  std::vector<std::string> steps;
  h.Start([&](DoorServices& s) {
    Console& con = s.console();
    { HeldEnds quiet(con); }
    steps.push_back("quiet closed");
    HeldEnds outer(con);
    {
      HeldEnds inner(con);
      con.SetMinutesLeft(1);
      con.MinuteTick();
    }
    steps.push_back("inner closed");
  });
  EXPECT_EQ(h.Join(), reason::kTimeLimit);
  EXPECT_EQ(steps, (std::vector<std::string>{"quiet closed", "inner closed"}));
}

TEST(ConsoleEndTest, ForcedEndsGoThroughTheEndHandler) {
  SessionHarness h(Remote());
  std::vector<int> reported;
  h.Start([&](DoorServices& s) {
    s.console().SetEndHandler([&](int reason) {
      reported.push_back(reason);
      EndSession(reason == reason::kCarrierLost ? 42 : reason);
    });
    h.DropCarrier();
    s.console().CheckTime();
  });
  EXPECT_EQ(h.Join(), 42);
  EXPECT_EQ(reported, (std::vector<int>{reason::kCarrierLost}));
}

// With keep-the-port off the exit procedure closes the line before the exit hook: what was
// queued still leaves, and the hook sees a local session.
TEST(ConsoleSessionTest, ExitProcedureClosesTheLineWhenThePortIsNotKept) {
  struct Case {
    bool keep;
    bool want_released_in_hook;
  } cases[] = {{true, false}, {false, true}};
  for (const Case& c : cases) {
    SessionHarness h(Remote());
    bool released_in_hook = !c.want_released_in_hook;
    bool local_in_hook = false;
    h.Start([&](DoorServices& s) {
      s.console().SetKeepPortAtExit(c.keep);
      s.hooks().exit = [&] {
        released_in_hook = h.line().released();
        local_in_hook = s.console().local_mode();
      };
      s.console().SendChar('!');
    });
    EXPECT_EQ(h.Join(), 0) << c.keep;
    EXPECT_EQ(released_in_hook, c.want_released_in_hook) << c.keep;
    EXPECT_EQ(local_in_hook, !c.keep) << c.keep;
    EXPECT_TRUE(h.line().released()) << c.keep;
    EXPECT_EQ(h.Output(), "!") << c.keep;
  }
}

TEST(ConsoleOutputTest, AnsiGotoOnlyInAnsiModeAndInRange) {
  struct Case {
    bool ansi;
    int row, column;
    const char* want;  // "" nothing sent
  } cases[] = {
      {true, 0, 0, "\x1b[0;0H"},     {true, 25, 80, "\x1b[25;80H"}, {true, 23, 1, "\x1b[23;1H"},
      {true, 26, 1, ""},             {true, -1, 5, ""},             {true, 1, 81, ""},
      {true, 1, -1, ""},             {false, 5, 5, ""},
  };
  for (const Case& c : cases) {
    SessionHarness h(Remote(60, c.ansi));
    h.Start([&](DoorServices& s) {
      s.console().Print(0, 7, false, "x");
      s.console().AnsiGoto(c.row, c.column);
    });
    EXPECT_EQ(h.Join(), 0);
    const std::string out = h.Output();
    const std::string after = out.substr(out.find('x') + 1);
    // The goto goes in the current colours, like every print.
    const std::string want = *c.want ? ColourSequence(0, 7, false) + c.want : "";
    EXPECT_EQ(after, want) << c.ansi << " " << c.row << "," << c.column;
  }
}

TEST(ConsoleSessionTest, OpenCommReportsAnUnusableLine) {
  SessionOptions o;
  o.connect = false;
  o.line_available = false;
  SessionHarness h(o);
  bool opened = true;
  h.Start([&](DoorServices& s) {
    s.console().SetLocalMode(false);
    opened = s.console().OpenComm();
  });
  EXPECT_EQ(h.Join(), 0);
  EXPECT_FALSE(opened);
}

}  // namespace
}  // namespace vdx
