#include "console/show_file.h"

#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "console/console.h"
#include "console/door_services.h"
#include "console/screen_memory.h"
#include "platform/door_strings.h"
#include "platform/files.h"
#include "platform/pc_key.h"
#include "records/exit_info.h"
#include "records/session_values.h"
#include "tests/testkit/faulty_file_system.h"
#include "tests/testkit/session/session_harness.h"
#include "tests/testkit/test_text.h"

namespace vdx {
namespace {

using testing::SessionHarness;
using testing::SessionOptions;

ExitInfoRecord SampleRecord() {
  ExitInfoRecord r;
  r.SetSystemCalls(4711);
  r.SetDataPhone("555-0100");
  r.SetHandle("Skipper");
  r.SetFlags(0, 0x05);
  r.SetNetmailCredit(70000);
  r.SetSecurityLevel(100);
  r.SetAttribute1(1 << 2);  // Y yes, Z no
  r.SetDateFormat(1);
  r.SetPagesThisCall(2);
  r.SetElapsed(-3);
  r.SetScreenLength(24);
  return r;
}

// One ShowFile call on a remote caller, with the screen files and EXITINFO.BBS in the
// harness's directory.
class ShowFileTest : public ::testing::Test {
 protected:
  void SetUpSession(bool ansi, FileTimeClock caching_clock = {}) {
    SessionOptions options;
    options.ansi = ansi;
    options.caching_clock = std::move(caching_clock);
    session_ = SessionValues();
    options.minutes_left = 42;
    harness_ = std::make_unique<SessionHarness>(options);
    dir_ = harness_->dir().path();
    session_.bbs_path = dir_;
    session_.exit_info_path = dir_ + "EXITINFO.BBS";
    session_.caller_name = "Alex Morgan";
    session_.caller_first = "ALEX";
    session_.caller_location = "PORT SAINT MARY";
    session_.baud_text = "38400 BAUD,N,8,1";
    session_.page_length = 24;
    ASSERT_EQ(WriteExitInfo(testing::Disk(), session_.exit_info_path, SampleRecord()).ok(), true);
  }

  // Shows the file and returns the run's exit code.
  int Show(std::string_view name, int text_colour = 0, int pause_kind = 0, int prompt_colour = 0,
           std::string_view hotkeys = "") {
    const std::string file(name);
    const std::string hot(hotkeys);
    harness_->Start([=, this](DoorServices& s) {
      if (!hot.empty()) s.console().SetHotKeys(true, hot);
      show_status_ = ShowFile(s, session_, text_colour, pause_kind, prompt_colour, file, dir_);
      if (!hot.empty()) after_key_ = s.console().GetKey();
    });
    return harness_->Join();
  }

  void Write(std::string_view name, std::string_view bytes) { harness_->dir().Write(name, bytes); }
  std::string Output() { return harness_->Output(); }
  const SessionEnd& End() { return harness_->services().session_end(); }

  std::unique_ptr<SessionHarness> harness_;
  std::string dir_;
  SessionValues session_;
  unsigned char after_key_ = 0;
  Status show_status_;  // what the last Show's ShowFile returned
};

TEST_F(ShowFileTest, ControlCodesAndMacros) {
  struct Case {
    std::string line;
    std::string shown;
    bool ansi = false;
  };
  const Case cases[] = {
      {"Plain text", "Plain text"},
      {"A\x02" "B\x03" "C\x04" "D\x05" "E", "ABCDE"},
      {"Hi \x06" "A!", "Hi Alex Morgan!"},
      {"\x06" "B|\x06" "W|\x06" "C", "Port Saint Mary|Alex|Hidden"},
      {"\x06" "D \x06" "3 \x06" "O \x06" "L", "555-0100 Skipper 100 70000"},
      {"\x06" "H\x06" "I", "X-X-------------"},
      {"\x06" "X \x06" "Y \x06" "Z \x06" "<.", "NO YES NO MM-DD-YY ."},
      {"\x06" "X", "YES", true},
      {"\x06" "?\x06" "*", "N/AN/A"},
      {"\x0b" "A \x0b" "F \x0b" "O \x0b" "R \x0b" "W", "4711 2 42 38400 ALEX"},
      {"\x0b" "U \x0b" "L\x0b" "N\x0b" "P \x0b" "B \x0b" "Q", "-3 000 N/A N/A"},
      {"\x0b" "J \x0b" "I", "01-08-94 12:00:30"},
      {"\x0b" "]497 Orla \x0b" "]496 3", "***MESSAGE*** from Orla on node 3"},
      {"\x0b" "]258", "Press (RETURN) to continue:"},
      {"\x0b" "]123", "123123"},
      {"\x1b[1;31mRed\x1b[0m", "\x1b[1;31mRed\x1b[0m"},
      {"\x1b[2;5Hhere\x1b[s", "\x1b[2;5Hhere\x1b[s"},
      {"\x1bxy", "\x1bxy"},
      {"\x0b[1Ecolour", "colour"},
      {"\x0b[1Ecolour", "\x1b[0;1;33;44mcolour", true},
      {"\x0b[9Fblink", "\x1b[1;5;37;44mblink", true},
      {"cut \x0b[1", "cut ", true},
      {"before\x0c" "after", "before\x0c" "after"},
  };
  for (const Case& c : cases) {
    SetUpSession(c.ansi);
    Write("SCREEN.TXT", c.line + "\r\n");
    ASSERT_EQ(Show("SCREEN.TXT"), 0) << c.line;
    EXPECT_EQ(Output(), c.shown + "\r\n") << "line: " << c.line;
  }
}

TEST_F(ShowFileTest, PicksAnsOrAscAndUpperCases) {
  struct Case {
    bool ansi;
    bool ans_exists;
    std::string name;
    std::string expected_file;
  };
  const Case cases[] = {
      {true, true, "vdxmain", "VDXMAIN.ANS"},
      {true, false, "VDXMAIN", "VDXMAIN.ASC"},
      {false, true, "VDXMAIN", "VDXMAIN.ASC"},
      {true, true, "vdxmain.asc", "VDXMAIN.ASC"},
      {false, true, "VDXMAIN.ANS", "VDXMAIN.ANS"},
  };
  for (const Case& c : cases) {
    testing::TempDir dir;
    if (c.ans_exists) dir.Write("VDXMAIN.ANS", "ansi\r\n");
    dir.Write("VDXMAIN.ASC", "ascii\r\n");
    std::string expected = dir.path() + c.expected_file;
    for (char& ch : expected) ch = static_cast<char>(toupper(static_cast<unsigned char>(ch)));
    EXPECT_EQ(ChooseScreen(testing::Disk(), c.name, dir.path(), c.ansi).path, expected) << c.name;
  }
}

TEST_F(ShowFileTest, ShowsTheAnsiVersionToAnsiCallers) {
  SetUpSession(true);
  Write("VDXMAIN.ANS", "ansi\r\n");
  Write("VDXMAIN.ASC", "ascii\r\n");
  ASSERT_EQ(Show("VDXMAIN"), 0);
  EXPECT_EQ(Output(), "ansi\r\n");
}

TEST_F(ShowFileTest, ALastLineWithoutALineEndLeavesTheCursorAfterIt) {
  struct Case {
    std::string file;
    std::string shown;
  };
  const Case cases[] = {
      {"Menu\r\nYour choice: ", "Menu\r\nYour choice: "},
      {"Menu\r\nYour choice: \x1b[0;37m", "Menu\r\nYour choice: \x1b[0;37m"},
      {"Menu\r\nYour choice: \r\n", "Menu\r\nYour choice: \r\n"},
      {"Menu\r\nYour choice: \r", "Menu\r\nYour choice: \r\n"},  // a CR ends it too
      {"Menu\r\nYour choice: \x1a", "Menu\r\nYour choice: "},  // chr(26) is no line end
      {"Menu\r\nYour choice: \r\n\x1aSAUCE", "Menu\r\nYour choice: \r\n"},
  };
  for (const Case& c : cases) {
    SetUpSession(true);
    Write("SCREEN.TXT", c.file);
    ASSERT_EQ(Show("SCREEN.TXT"), 0);
    EXPECT_EQ(Output(), c.shown) << testing::Printable(c.file);
  }
}

TEST_F(ShowFileTest, EmptyLinesLineFeedsAndEndOfFileMark) {
  SetUpSession(false);
  Write("S.TXT", "one\n\ntwo\r\n\r\nthree\x1aSAUCE00 not shown\r\n");
  ASSERT_EQ(Show("S.TXT"), 0);
  EXPECT_EQ(Output(), "one\r\n\r\ntwo\r\n\r\nthree");
}

TEST_F(ShowFileTest, LinesAndSequencesAcrossTheReadBuffer) {
  // The file is read in 128 KiB pieces and plain lines go in runs that end at the last whole
  // line of a piece: the line below starts `shift` bytes before a piece boundary, which so
  // falls inside its escape sequence, its macro, between CR and LF, before a lone LF, and so on.
  const struct {
    std::string file, shown;
  } tricky[] = {
      {"\x1b[1;33mYellow \x06" "A!\r\n", "\x1b[1;33mYellow Alex Morgan!\r\n"},
      {"lone\nLF\r\n\n", "lone\r\nLF\r\n\r\n"},
  };
  constexpr size_t kPiece = 128 * 1024;
  for (const auto& t : tricky) {
    for (int shift = -2; shift <= static_cast<int>(t.file.size()) + 1; ++shift) {
      SetUpSession(false);
      const size_t start = static_cast<size_t>(static_cast<int>(kPiece) - shift);
      std::string file;
      while (file.size() + 62 + 2 <= start) file += std::string(60, 'a') + "\r\n";
      file += std::string(start - file.size() - 2, 'b') + "\r\n";
      std::string expected = file + t.shown + std::string(255, 'e') + "\r\n";
      file += t.file + std::string(255, 'e') + "\r\n";
      Write("BIG.TXT", file);
      ASSERT_EQ(Show("BIG.TXT"), 0) << shift;
      ASSERT_EQ(Output(), expected) << shift;
    }
  }
}

// Screens as real art is saved: a line longer than 255 characters is shown whole, in pieces
// (the line end only after the last, paged as one line), a sequence a line leaves unfinished
// goes as it stands, a NUL byte is a character like any other.
TEST_F(ShowFileTest, LongLinesAndUnfinishedSequencesAreShown) {
  const std::string long_line = std::string(254, 'x') + "\x1b[1;33mYellow" + std::string(300, 'y');
  struct Case {
    const char* name;
    std::string bytes;
    std::string shown;
  };
  const Case cases[] = {
      {"256 characters", "ok\r\n" + std::string(256, 'x') + "\r\n",
       "ok\r\n" + std::string(256, 'x') + "\r\n"},
      {"255 characters and CR LF", std::string(255, 'x') + "\r\nend",
       std::string(255, 'x') + "\r\nend"},
      {"a sequence across the piece boundary", long_line + "\r\n", long_line + "\r\n"},
      {"over two pieces without a line end", std::string(600, 'z'), std::string(600, 'z')},
      {"a CR not followed by LF at the boundary", std::string(255, 'x') + "\ry\r\n",
       std::string(255, 'x') + "\ry\r\n"},
      {"unfinished sequence", "ok\r\n\x1b[1;33\r\nmore\r\n", "ok\r\n\x1b[1;33\r\nmore\r\n"},
      {"unfinished at the end", "\x1b[", "\x1b["},
      {"a NUL byte", std::string("nul\0here\r\n", 10), std::string("nul\0here\r\n", 10)},
  };
  for (const Case& c : cases) {
    SetUpSession(false);
    Write("ART.ANS", c.bytes);
    EXPECT_EQ(Show("ART.ANS"), 0) << c.name;
    EXPECT_TRUE(show_status_.ok()) << c.name;
    EXPECT_EQ(Output(), c.shown) << c.name;
  }
}

TEST_F(ShowFileTest, ALongLinePagesAsOneLine) {
  SetUpSession(false);
  session_.page_length = 3;
  Write("P.TXT", "one\r\n" + std::string(600, 'x') + "\r\nthree\r\nfour\r\n");
  harness_->Start([&](DoorServices& s) {
    show_status_ = ShowFile(s, session_, 0, kPauseMore, 11, "P.TXT", dir_);
  });
  ASSERT_TRUE(harness_->WaitForText("three\r\nMore? (Y,n) "));
  EXPECT_EQ(Output(), "one\r\n" + std::string(600, 'x') + "\r\nthree\r\nMore? (Y,n) ");
  harness_->Send("n");
  EXPECT_EQ(harness_->Join(), 0);
}

// A screen that cannot be read is shown as far as it was read; ShowFile returns the error
// number for the door to decide.
TEST_F(ShowFileTest, AnUnreadableScreenReturnsItsErrorNumber) {
  SetUpSession(false);
  // The process's own memory opens for reading, and its first page gives a read error.
  ASSERT_EQ(symlink("/proc/self/mem", (dir_ + "BAD.ANS").c_str()), 0);
  EXPECT_EQ(Show("BAD.ANS"), 0);
  EXPECT_EQ(show_status_.io_error(), 100);  // disk read error
  EXPECT_EQ(Output(), "");
}

TEST_F(ShowFileTest, MissingScreenIsReportedAndTheSessionGoesOn) {
  SetUpSession(false);
  ASSERT_EQ(Show("NOSUCH"), 0);
  EXPECT_NE(Output().find("ShowFile Error: missing file: "), std::string::npos);
  EXPECT_NE(Output().find("NOSUCH.ASC"), std::string::npos);
}

TEST_F(ShowFileTest, MissingSessionRecordEndsWithReasonFive) {
  SetUpSession(false);
  Write("S.TXT", "text\r\n");
  RemoveFile(session_.exit_info_path);
  EXPECT_EQ(Show("S.TXT"), 0);  // the door ends the run, not ShowFile
  EXPECT_TRUE(show_status_.IsEnd());
  EXPECT_EQ(show_status_.exit_code(), 5);
  EXPECT_EQ(Output(), "");
}

TEST_F(ShowFileTest, RereadsTheSessionRecordBeforeShowing) {
  SetUpSession(false);
  ExitInfoRecord changed = SampleRecord();
  changed.SetSecurityLevel(250);
  ASSERT_TRUE(WriteExitInfo(testing::Disk(), session_.exit_info_path, changed).ok());
  Write("S.TXT", "\x06" "O\r\n");
  ASSERT_EQ(Show("S.TXT"), 0);
  EXPECT_EQ(Output(), "250\r\n");
  EXPECT_EQ(session_.exit_info.SecurityLevel(), 250);
}

std::string NumberedLines(int count, std::string first = "") {
  std::string text = first;
  for (int i = 1; i <= count; ++i) text += "line " + std::to_string(i) + "\r\n";
  return text;
}

// A record that has settled is read again only when it changed: what the door holds stands
// while the file is as it was, and a change written into the same file is seen at once. A
// record changed just now, or files that remember nothing, are read at every screen.
TEST_F(ShowFileTest, ASettledRecordIsReadAgainOnlyWhenItChanged) {
  struct Case {
    const char* what;
    FileTimeClock clock;  // the files' clock; none: nothing remembered
    const char* shown;    // the level at the first screen, after the door's own change, after
                          // the file's change
  };
  const Case cases[] = {
      {"settled (the files' clock three seconds on)", [] { return SystemFileTime() + 3; },
       "100\r\n77\r\n250\r\n"},
      {"changed just now", SystemFileTime, "100\r\n100\r\n250\r\n"},
      {"nothing remembered", {}, "100\r\n100\r\n250\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SetUpSession(false, c.clock);
    // Its modification time from before, so that the change below gives it another one even
    // within the same tick of the file system's clock.
    const timespec times[2] = {{0, UTIME_OMIT}, {SystemFileTime() - 60, 0}};
    ASSERT_EQ(utimensat(AT_FDCWD, session_.exit_info_path.c_str(), times, 0), 0);
    Write("S.TXT", "\x06" "O\r\n");
    harness_->Start([&](DoorServices& s) {
      EXPECT_TRUE(ShowFile(s, session_, 0, 0, 0, "S.TXT", dir_).ok());
      session_.exit_info.SetSecurityLevel(77);
      EXPECT_TRUE(ShowFile(s, session_, 0, 0, 0, "S.TXT", dir_).ok());
      ExitInfoRecord changed = SampleRecord();
      changed.SetSecurityLevel(250);
      const int fd = open(session_.exit_info_path.c_str(), O_WRONLY);
      ASSERT_GE(fd, 0);
      ASSERT_EQ(pwrite(fd, changed.bytes().data(), changed.bytes().size(), 0),
                static_cast<ssize_t>(changed.bytes().size()));
      close(fd);
      EXPECT_TRUE(ShowFile(s, session_, 0, 0, 0, "S.TXT", dir_).ok());
    });
    ASSERT_EQ(harness_->Join(), 0);
    EXPECT_EQ(Output(), c.shown);
  }
}

// A screen whose file has settled is shown from memory while the file stays as it was (even
// when it can no longer be opened), and read again once it changed or is gone; a screen
// changed just now, one too large to keep, or files that remember nothing, are read at every
// showing.
TEST_F(ShowFileTest, ASettledScreenIsKeptUntilItsFileChanges) {
  const FileTimeClock settled = [] { return SystemFileTime() + 3; };
  const std::string small = "one\r\n";
  const std::string large = "one" + std::string(ScreenMemory::kMaxBytes, 'x') + "\r\n";
  struct Case {
    const char* what;
    FileTimeClock clock;
    const std::string& screen;
    bool kept;  // shown while it cannot be opened
  };
  const Case cases[] = {
      {"settled", settled, small, true},
      {"settled, too large to keep", settled, large, false},
      {"changed just now", SystemFileTime, small, false},
      {"nothing remembered", {}, small, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SetUpSession(false, c.clock);
    Write("S.TXT", c.screen);
    // Written over in place, the same size: only the file's times tell the change.
    const std::string changed = "two" + c.screen.substr(3);
    size_t first = 0, unreadable = 0, after_change = 0;
    harness_->Start([&](DoorServices& s) {
      EXPECT_TRUE(ShowFile(s, session_, 0, 0, 0, "S.TXT", dir_).ok());
      first = harness_->Output().size();
      harness_->files().FailReads("S.TXT");
      EXPECT_TRUE(ShowFile(s, session_, 0, 0, 0, "S.TXT", dir_).ok());
      unreadable = harness_->Output().size();
      harness_->files().Reset();
      const int fd = open((dir_ + "S.TXT").c_str(), O_WRONLY);
      ASSERT_GE(fd, 0);
      ASSERT_EQ(pwrite(fd, changed.data(), changed.size(), 0),
                static_cast<ssize_t>(changed.size()));
      close(fd);
      EXPECT_TRUE(ShowFile(s, session_, 0, 0, 0, "S.TXT", dir_).ok());
      after_change = harness_->Output().size();
      RemoveFile(dir_ + "S.TXT");
      EXPECT_TRUE(ShowFile(s, session_, 0, 0, 0, "S.TXT", dir_).ok());
    });
    ASSERT_EQ(harness_->Join(), 0);
    const std::string out = Output();
    const std::string missing = "ShowFile Error: missing file: ";
    EXPECT_EQ(out.substr(0, first), c.screen);
    const std::string while_unreadable = out.substr(first, unreadable - first);
    if (c.kept) {
      EXPECT_EQ(while_unreadable, c.screen);
    } else {
      EXPECT_EQ(while_unreadable.substr(0, missing.size()), missing);
    }
    EXPECT_EQ(out.substr(unreadable, after_change - unreadable), changed);
    EXPECT_EQ(out.substr(after_change, missing.size()), missing);
  }
}

TEST_F(ShowFileTest, MorePromptEveryPage) {
  SetUpSession(false);
  Write("LONG.TXT", NumberedLines(60));
  harness_->Send("\rN");  // Enter counts as Y, then N stops
  ASSERT_EQ(Show("LONG.TXT", 9, kPauseMore, 11), 0);
  const std::string out = Output();
  const std::string more = "More? (Y,n) ";
  const std::string erase = std::string("\b \b") + "\b \b" + "\b \b" + "\b \b" + "\b \b" +
                            "\b \b" + "\b \b" + "\b \b" + "\b \b" + "\b \b" + "\b \b" + "\b \b";
  EXPECT_NE(out.find("line 24\r\n" + more + erase + "line 25\r\n"), std::string::npos) << out;
  EXPECT_NE(out.find("line 48\r\n" + more + erase), std::string::npos) << out;
  EXPECT_EQ(out.find("line 49"), std::string::npos);
  EXPECT_EQ(out.find("line 23\r\n" + more), std::string::npos);
}

TEST_F(ShowFileTest, PausedPromptAndPagingSwitches) {
  struct Case {
    std::string file;
    int pause_kind;
    int prompt_colour;
    int prompts;
  };
  const Case cases[] = {
      {NumberedLines(60), kPauseMore, 0, 0},                  // prompt colour 0: no pausing
      {NumberedLines(60), kPauseNone, 11, 0},                 // kind 0
      {NumberedLines(60, "\x05\r\n"), kPauseMore, 11, 0},     // non-stop from the top
      {"\x05\r\n" + NumberedLines(10) + "\x04" "on\r\n" + NumberedLines(30), kPauseMore, 11, 1},
      {NumberedLines(60), kPausePaused, 11, 2},
  };
  for (const Case& c : cases) {
    SetUpSession(false);
    Write("LONG.TXT", c.file);
    harness_->Send("YYY");
    ASSERT_EQ(Show("LONG.TXT", 0, c.pause_kind, c.prompt_colour), 0);
    const std::string out = Output();
    const std::string prompt = c.pause_kind == kPausePaused ? "---PAUSED---" : "More? (Y,n) ";
    int prompts = 0;
    for (size_t at = out.find(prompt); at != std::string::npos; at = out.find(prompt, at + 1)) {
      ++prompts;
    }
    EXPECT_EQ(prompts, c.prompts) << c.file.substr(0, 20);
    EXPECT_NE(out.find("line 30\r\n"), std::string::npos);
  }
}

TEST_F(ShowFileTest, HotkeysStopTheDisplayAtTheNextCharacter) {
  struct Case {
    std::string name;
    bool ansi;
    std::string hotkeys;
    bool keep_key;
    std::vector<PcKey> pressed;  // at the local keyboard before the display
    std::string typed;           // by the caller before the display
    bool shown_before;           // ONE.TXT is shown first, and the caller types only then
    std::string file;
    std::string shown;           // what the caller got
    unsigned char next_key;      // GetKey after a stop; 0: the display ran to its end
  };
  const Case cases[] = {
      {"typed ahead: the first key is none, the second stops after the next character",
       false, "Q", true, {}, "xQ", false, NumberedLines(20), "li", 'Q'},
      {"a two-byte local key is no hotkey, though cursor up's scan code is H", false, "H",
       true, {ExtKey(scan::kUp)}, "", false, NumberedLines(3), NumberedLines(3), 0},
      {"a caller's key after a two-byte local key is a hotkey", false, "Q", true,
       {ExtKey(scan::kUp)}, "Q", true, NumberedLines(20), "one\r\nl", 'Q'},
      {"a key the clear screen's print caught stops the display", true, "Q", true, {}, "Q",
       false, "\x0c" + NumberedLines(20), ColourSequence(0, 15, false) + "\x1b[2J\x1b[H", 'Q'},
      {"a dropped hotkey stops the display and is not the next key", false, "Q", false, {},
       "Qz", false, NumberedLines(20), "l", 'Z'},
      {"a local key typed ahead stops the display at the next character", false, "Q", true,
       {CharKey('q')}, "", false, NumberedLines(20), "l", 'Q'},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetUpSession(c.ansi);
    Write("ONE.TXT", "one\r\n");
    Write("LONG.TXT", c.file);
    for (const PcKey& key : c.pressed) harness_->Press(key);
    if (!c.shown_before) harness_->Send(c.typed);
    unsigned char next_key = 0;
    harness_->Start([&](DoorServices& s) {
      s.console().SetHotKeys(c.keep_key, c.hotkeys);
      if (c.shown_before) {
        EXPECT_TRUE(ShowFile(s, session_, 0, 0, 0, "ONE.TXT", dir_).ok());
        harness_->line().PushInput(c.typed);
      }
      EXPECT_TRUE(ShowFile(s, session_, 0, 0, 0, "LONG.TXT", dir_).ok());
      if (s.console().hotkey_hit()) next_key = UpCase(s.console().GetKey());
    });
    ASSERT_EQ(harness_->Join(), 0);
    EXPECT_EQ(Output(), c.shown);
    EXPECT_EQ(next_key, c.next_key);
  }
}

// While the status line is shown a long screen goes to the caller as it stands and to the
// local screen in runs too: rows 1-23 end as keeping the cursor above the status line after
// every line left them, rows 24 and 25 are the status line's, and only the last screenfuls
// of the text are interpreted.
TEST_F(ShowFileTest, WithTheStatusLineShownLongScreensGoInRuns) {
  std::string art;
  for (int line = 0; line < 3000; ++line) {
    std::string text = "\x1b[0;1;3" + std::to_string(line % 8) + "m\xdb\xdb\x1b[" +
                       std::to_string(1 + line % 9) + "Cline " + std::to_string(line);
    if (line % 50 == 7) text += std::string(90, '-');  // wider than the screen
    art += text + "\r\n";
  }
  SetUpSession(true);
  Write("ART.ANS", art);
  uint64_t interpreted = 0;
  harness_->Start([&](DoorServices& s) {
    s.local().Screen().PutText(24, 1, "status line", 0x70);
    s.console().ShowStatusLine(true);
    show_status_ = ShowFile(s, session_, 0, kPauseNone, 0, "ART.ANS", dir_);
    (void)s.local().Screen().Version();
    interpreted = s.console().local_ansi().interpreted();
  });
  ASSERT_EQ(harness_->Join(), 0);
  EXPECT_EQ(Output(), art);

  CellScreen kept;
  kept.PutText(24, 1, "status line", 0x70);
  LocalAnsi by_line(kept);
  for (size_t at = 0; at < art.size();) {
    const size_t next = art.find('\n', at) + 1;
    by_line.Feed(std::string_view(art).substr(at, next - at));
    kept.KeepCursorAbove(LocalAnsi::kRowsAboveStatus);
    at = next;
  }
  const CellScreen shown = harness_->Screen();
  for (int row = 1; row <= LocalAnsi::kRowsAboveStatus; ++row) {
    for (int col = 1; col <= CellScreen::kColumns; ++col) {
      ASSERT_EQ(shown.At(row, col), kept.At(row, col)) << row << "," << col;
    }
  }
  EXPECT_EQ(shown.CursorRow(), kept.CursorRow());
  EXPECT_EQ(shown.CursorCol(), kept.CursorCol());
  EXPECT_EQ(shown.RowText(24), "status line");
  EXPECT_LT(interpreted, art.size() / 10);
}

TEST_F(ShowFileTest, OutOfRangeArgumentsCountAsZero) {
  // A pause kind or prompt colour outside its range switches pausing off; a text colour
  // outside 0-15 sets no colour.
  const struct {
    int text_colour, pause_kind, prompt_colour;
  } cases[] = {{0, -1, 11}, {0, 3, 11}, {0, kPauseMore, 16}, {0, kPauseMore, -2},
               {16, kPauseNone, 0}, {-1, kPauseNone, 0}};
  for (const auto& c : cases) {
    SetUpSession(true);
    Write("LONG.TXT", NumberedLines(30));
    ASSERT_EQ(Show("LONG.TXT", c.text_colour, c.pause_kind, c.prompt_colour), 0);
    EXPECT_EQ(Output(), NumberedLines(30))
        << c.text_colour << " " << c.pause_kind << " " << c.prompt_colour;
  }
}

}  // namespace
}  // namespace vdx
