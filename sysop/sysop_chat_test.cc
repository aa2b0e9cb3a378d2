#include "sysop/sysop_chat.h"

#include <gtest/gtest.h>

#include <string>

#include "console/console.h"
#include "console/door_services.h"
#include "platform/pc_key.h"
#include "sysop/status_line.h"
#include "tests/testkit/session/session_harness.h"
#include "tests/testkit/test_text.h"

namespace vdx {
namespace {

using testing::Occurrences;
using testing::SessionHarness;
using testing::SessionOptions;

// n rub-outs of the last character: backspace, blank, backspace each.
std::string Rubs(int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += "\b \b";
  return out;
}

// The first row of the screen whose text starts with text; 0 when none does.
int RowStarting(const CellScreen& screen, std::string_view text) {
  for (int row = 1; row <= CellScreen::kRows; ++row) {
    if (screen.RowText(row).starts_with(text)) return row;
  }
  return 0;
}

// A session whose key wait has the door's Alt-C: the body reads keys until the caller sends
// "." and keeps the others; hotkeys "Q" are set, as during a menu screen.
struct ChatRun {
  explicit ChatRun(bool ansi = false) : h(Options(ansi)) {}
  // lines_before: lines printed before the wait, as a screen fills it (the cursor then stands
  // at the foot of the session's rows).
  ChatRun(bool ansi, int lines_before) : h(Options(ansi)), lines_before(lines_before) {}

  static SessionOptions Options(bool ansi) {
    SessionOptions o;
    o.ansi = ansi;
    return o;
  }

  void Start() {
    h.Start([this](DoorServices& s) {
      Console& console = s.console();
      SysopStatusLine status(s);
      status.AddSysopKey(TwoByteKey(scan::kAltC), [&] {
        ++chats;
        SysopChat(console, status);
        hotkeys_after_chat = console.keys().hotkeys().enabled;
        sysop_keys_after_chat = status.sysop_keys_enabled();
      });
      status.SetSysopKeysEnabled(true);
      console.SetStatusHooks(&status);
      status.SelectStatus(1);
      for (int i = 0; i < lines_before; ++i) console.PrintLn(0, 7, false, "screen text");
      console.SetHotKeys(true, "Q");
      for (;;) {
        const unsigned char key = console.GetKey();
        if (key == '.') break;
        keys += static_cast<char>(key);
      }
      console.SetStatusHooks(nullptr);
    });
    ASSERT_TRUE(h.WaitIdle());
  }

  void BreakIn() {
    Press(ExtKey(scan::kAltC));
    ASSERT_TRUE(h.WaitForScreen("SysOp Breaking In For A Chat!"));
  }
  void Press(PcKey key) {
    h.Press(key);
    ASSERT_TRUE(h.WaitIdle());
  }
  void PressText(std::string_view text) {
    for (char c : text) h.Press(CharKey(static_cast<unsigned char>(c)));
    ASSERT_TRUE(h.WaitIdle());
  }
  void Send(std::string_view text) {
    h.Send(text);
    ASSERT_TRUE(h.WaitIdle());
  }
  void EndChat() {
    Press(CharKey(27));
    ASSERT_TRUE(h.WaitForScreen("SysOp Chat ended."));
  }
  int Finish() {
    h.Send(".");
    return h.Join();
  }

  SessionHarness h;
  int lines_before = 0;
  std::string keys;
  int chats = 0;
  bool hotkeys_after_chat = false;
  bool sysop_keys_after_chat = false;
};

TEST(SysopChatTest, BothSidesTypeInTheirColoursAndOnlyTheSysopEndsIt) {
  ChatRun run;
  run.Start();
  run.BreakIn();
  run.Send("hello Q");
  run.PressText(" yo");
  run.Send("\x1b");  // the caller's Escape is ignored
  run.PressText("!");
  const CellScreen screen = run.h.Screen();
  const int row = RowStarting(screen, "hello Q yo!");
  ASSERT_GT(row, 0) << screen.RowText(23);
  EXPECT_EQ(screen.At(row, 1).attr, 0x0B);  // the caller's words in light cyan
  EXPECT_EQ(screen.At(row, 9).attr, 0x0A);  // the sysop's in light green
  EXPECT_EQ(screen.At(row, 11).attr, 0x0A);
  EXPECT_FALSE(run.h.finished());

  run.EndChat();
  run.Send("z");
  EXPECT_EQ(run.Finish(), 0);
  // No key of the chat reached the wait it interrupted; the hotkeys and sysop keys are back.
  EXPECT_EQ(run.keys, "z");
  EXPECT_EQ(run.chats, 1);
  EXPECT_TRUE(run.hotkeys_after_chat);
  EXPECT_TRUE(run.sysop_keys_after_chat);
  const std::string out = run.h.Output();
  EXPECT_EQ(Occurrences(out, "SysOp Breaking In For A Chat! \r\n"), 1);
  EXPECT_NE(out.find("hello Q yo!"), std::string::npos);
  EXPECT_NE(out.find("SysOp Chat ended. "), std::string::npos);
}

TEST(SysopChatTest, AnsiCallerSeesTheColoursAndTheBreakInOnLine23) {
  ChatRun run(/*ansi=*/true);
  run.Start();
  run.BreakIn();
  run.Send("a");
  run.PressText("b");
  run.EndChat();
  EXPECT_EQ(run.Finish(), 0);
  const std::string out = run.h.Output();
  EXPECT_NE(out.find("\x1b[23;1H"), std::string::npos);
  EXPECT_NE(out.find(ColourSequence(0, 15, false) + "SysOp Breaking In"), std::string::npos);
  EXPECT_NE(out.find(ColourSequence(0, 11, false) + "a"), std::string::npos);
  EXPECT_NE(out.find(ColourSequence(0, 10, false) + "b"), std::string::npos);
}

TEST(SysopChatTest, WordWrapAt75) {
  struct Case {
    std::string typed;
    std::string first_row, second_row;
    std::string sent;  // what the caller receives where the line wraps
  } cases[] = {
      // The word's typed part and the blank before it are rubbed out, one per carried key.
      {std::string(70, 'a') + " bcdef", std::string(70, 'a'), "bcdef",
       " bcde" + Rubs(5) + "\r\nbcdef"},
      // No blank: broken at 75, nothing rubbed out.
      {std::string(80, 'x'), std::string(75, 'x'), "xxxxx",
       std::string(75, 'x') + "\r\nx"},
      {std::string(75, 'y') + " z", std::string(75, 'y'), "z",
       std::string(75, 'y') + "\r\nz"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    ChatRun run;
    run.Start();
    run.BreakIn();
    run.Send(c.typed);
    const CellScreen screen = run.h.Screen();
    const int row = RowStarting(screen, c.first_row);
    ASSERT_GT(row, 0);
    EXPECT_EQ(screen.RowText(row), c.first_row);
    EXPECT_EQ(screen.RowText(row + 1), c.second_row);
    EXPECT_NE(run.h.Output().find(c.sent), std::string::npos);
    run.EndChat();
    EXPECT_EQ(run.Finish(), 0);
  }
}

// Backspace and DEL (what many telnet clients send for it) both rub out the last character.
TEST(SysopChatTest, EnterBackspaceDeleteAndControlCharacters) {
  ChatRun run;
  run.Start();
  run.BreakIn();
  run.Send("abx\x01\x02\t\x7f\bc\rnext");
  run.PressText(std::string("\x05", 1) + "d");
  const CellScreen screen = run.h.Screen();
  const int row = RowStarting(screen, "ac");
  ASSERT_GT(row, 0);
  EXPECT_EQ(screen.RowText(row), "ac");
  EXPECT_EQ(screen.RowText(row + 1), "nextd");
  EXPECT_NE(run.h.Output().find("abx" + Rubs(2) + "c\r\nnext"), std::string::npos);
  run.EndChat();
  EXPECT_EQ(run.Finish(), 0);
}

TEST(SysopChatTest, AltCDoesNothingButTheStatusKeysWorkDuringTheChat) {
  ChatRun run;
  run.Start();
  run.BreakIn();
  run.Press(ExtKey(scan::kAltC));
  run.Press(ExtKey(scan::kF3));
  EXPECT_NE(run.h.Screen().RowText(24).find("Program started on:"), std::string::npos);
  run.Press(ExtKey(scan::kF10));
  EXPECT_EQ(run.h.Screen().RowText(24), "");
  run.EndChat();
  EXPECT_EQ(run.Finish(), 0);
  EXPECT_EQ(run.chats, 1);
  EXPECT_EQ(Occurrences(run.h.Output(), "SysOp Breaking In"), 1);
}

// Lines 24 and 25 are the status line's whether it is shown or hidden (F10): the break-in,
// the typed words, a wrapped word and many lines all stay in lines 1 to 23.
TEST(SysopChatTest, TheChatKeepsToLines1To23WithTheStatusLineShownOrHidden) {
  struct Case {
    const char* name;
    std::string typed;
    std::string last_row, row_before;  // the row the text ends on, and one above it
  } cases[] = {
      {"a word", "hello", "hello", "SysOp Breaking In For A Chat!"},
      {"a wrapped word", std::string(70, 'a') + " bcdef", "bcdef", std::string(70, 'a')},
      {"many lines", [] {
         std::string lines;
         for (int i = 0; i < 30; ++i) lines += "line " + std::to_string(i) + "\r";
         return lines + "end";
       }(),
       "end", "line 29"},
  };
  struct Mode {
    bool hidden, ansi;
  } modes[] = {{false, false}, {true, false}, {false, true}, {true, true}};
  for (const Mode& mode : modes) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.name) + (mode.hidden ? ", status line hidden" : ", shown") +
                   (mode.ansi ? ", ANSI" : ""));
      ChatRun run(mode.ansi, /*lines_before=*/30);
      run.Start();
      if (mode.hidden) run.Press(ExtKey(scan::kF10));
      run.BreakIn();
      run.Send(c.typed);
      const CellScreen screen = run.h.Screen();
      EXPECT_EQ(screen.CursorRow(), 23);
      EXPECT_EQ(screen.RowText(23), c.last_row);
      const int before = RowStarting(screen, c.row_before);
      EXPECT_GT(before, 0);
      EXPECT_LT(before, 23);
      for (int row = 24; row <= 25; ++row) {
        if (mode.hidden) {
          EXPECT_EQ(screen.RowText(row), "") << row;
        } else {
          EXPECT_EQ(screen.At(row, 80).attr, SysopStatusLine::kAttr) << row;
        }
      }
      run.EndChat();
      EXPECT_LE(run.h.Screen().CursorRow(), 23);
      if (mode.hidden) {
        EXPECT_EQ(run.h.Screen().RowText(24), "");
      }
      EXPECT_EQ(run.Finish(), 0);
    }
  }
}

}  // namespace
}  // namespace vdx
