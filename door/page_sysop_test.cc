/*
 * Runs the whole door on a sample node and checks what happens when a caller presses Y to page the
 * sysop. Each test first writes the node's files, which hold the paging hours, the tune and the
 * count of pages made, then starts the door at its menu and plays caller and sysop through the
 * session harness. Output, screen and tone count are read while the door runs or after it ends.
 * EXITINFO.BBS is checked only after Quit has joined the door, when the door's own changes to it
 * are complete.
 */
#include "sysop/page_sysop.h"

#include <gtest/gtest.h>

#include <string>

#include "console/door_services.h"
#include "door/door_main.h"
#include "door/vendax_actions.h"
#include "platform/cp437.h"
#include "platform/files.h"
#include "platform/pc_key.h"
#include "records/exit_info.h"
#include "sysop/paging_hours.h"
#include "tests/testkit/door/sample_door_run.h"
#include "tests/testkit/faulty_file_system.h"
#include "tests/testkit/session/session_harness.h"
#include "tests/testkit/test_text.h"

namespace vdx {
namespace {

using testing::Occurrences;
using testing::SessionHarness;

// Texts the tests look for in the caller's output, so a change of wording in the door has to be
// made here too.
constexpr char kOutside[] = "You have attempted to page outside paging hours!";
constexpr char kExceeded[] = "You have exceeded the maximum amount of pages per call.";
constexpr char kLater[] = "The system operator has been paged and will break in";
constexpr char kReasonPrompt[] = "Why would you like to chat to the sysop?";
constexpr char kPaging[] = "Paging System Operator For A Chat... Won't be a sec....";
constexpr char kAnyKey[] = "Press [any key] to Continue...";

// Wednesday 5 January 1994.
DateTime Wednesday(int hour, int minute) { return DateTime{1994, 1, 5, hour, minute, 0, 0, 3}; }

// The door with its real actions on the sample node (a remote caller), paging rules and tune
// as the test sets them.
class PageRun {
 public:
  // Noon on a Wednesday by default, because SetPagingRules fills in only that day's entry.
  explicit PageRun(DateTime start = Wednesday(12, 0)) { run_.options.start = start; }

  // Wednesday's paging hours (every other day closed) and the page limit.
  void SetPagingRules(std::string_view start, std::string_view end, int max_pages) {
    // Starts from zero bytes, so a day that is not filled in has a start and an end of length 0.
    std::string record(kConfigRaSize, '\0');
    // Each time is a length byte followed by its characters, 6 bytes for "08:00". Weekday 3 is
    // therefore 3 * 6 = 18 bytes into the table: the start's length goes to 613 and its text to
    // 614. The end times lie 42 bytes (7 days) further on, at 655 and 656.
    record[595 + 18] = static_cast<char>(start.size());
    record.replace(595 + 18 + 1, start.size(), start);
    record[637 + 18] = static_cast<char>(end.size());
    record.replace(637 + 18 + 1, end.size(), end);
    record[1485] = static_cast<char>(max_pages);
    SetNodeFile("CONFIG.RA", record);
  }
  void SetNodeFile(std::string_view name, std::string_view bytes) {
    run_.files.Write("node/" + std::string(name), bytes);
  }
  void RemoveNodeFile(std::string_view name) { RemoveFile(run_.node + std::string(name)); }

  // Uses EXPECT because gtest's ASSERT macros work only in functions returning void. After a
  // failed read the test goes on with the record as it stands.
  ExitInfoRecord Record() {
    ExitInfoRecord record;
    EXPECT_TRUE(ReadExitInfo(testing::Disk(), run_.node + "EXITINFO.BBS", &record).ok());
    return record;
  }
  // Reads the record, changes the one count and writes it back, so the other fields keep their
  // values. Called before StartAtMenu, so that the door finds the count when it starts.
  void SetPagesThisCall(int pages) {
    ExitInfoRecord record = Record();
    record.SetPagesThisCall(static_cast<uint16_t>(pages));
    ASSERT_TRUE(WriteExitInfo(testing::Disk(), run_.node + "EXITINFO.BBS", record).ok());
  }

  void StartAtMenu() {
    run_.StartAtMenu();
    ASSERT_TRUE(h().WaitIdle());
  }

  // "Y", and the reason when the prompt comes.
  void Page(std::string_view reason) {
    h().Send("Y");
    ASSERT_TRUE(h().WaitForText(kReasonPrompt));
    ASSERT_TRUE(h().WaitIdle());
    h().Send(std::string(reason) + "\r");
  }
  // The any-key prompt answered, back at the menu.
  void BackToMenu() {
    ASSERT_TRUE(h().WaitForText(kAnyKey));
    h().Send(" ");
    ASSERT_TRUE(h().WaitForText("Your choice: "));
    ASSERT_TRUE(h().WaitIdle());
  }
  // Join waits for the door to end and gives its exit code; 0 is the normal end.
  int Quit() {
    h().Send("Q");
    return h().Join();
  }

  SessionHarness& h() { return run_.h(); }
  bool Logged(std::string_view text) const { return run_.Logged(text); }
  std::vector<std::string> LogTexts() const { return run_.LogTexts(); }

 private:
  // Must stay declared before run_: members are constructed in declaration order and run_ is built
  // from actions_. It is also destroyed after run_.
  VendaxActions actions_;
  testing::SampleDoorRun run_{actions_};
};

TEST(PageSysopTest, WithinTheHoursTheTunePlaysAndThePageIsCounted) {
  PageRun run;
  run.SetPagingRules("08:00", "22:00", 3);
  run.SetNodeFile("PAGE.RA", "TONE 880 10\r\nWAIT 500\r\nTONE 440 10\r\n");
  run.SetPagesThisCall(1);
  run.StartAtMenu();
  run.Page("the ~B order");
  ASSERT_TRUE(run.h().WaitForText(kPaging));
  ASSERT_TRUE(run.h().WaitForText(kLater));
  ASSERT_TRUE(run.h().WaitIdle());
  // The page box is the sysop's alone.
  EXPECT_EQ(run.h().Output().find("SysOp Page"), std::string::npos);
  // Two TONE lines sound; the WAIT between them is not counted.
  EXPECT_EQ(run.h().local().Tones(), 2);
  run.BackToMenu();
  // The reason on the status line's layout 6, as typed.
  run.h().Press(ExtKey(scan::kF6));
  ASSERT_TRUE(run.h().WaitIdle());
  EXPECT_EQ(run.h().Screen().RowText(25), " the ~B order");
  EXPECT_EQ(run.Quit(), 0);
  const ExitInfoRecord record = run.Record();
  EXPECT_EQ(record.PagesThisCall(), 2);
  EXPECT_TRUE(record.WantChat());
  EXPECT_TRUE(run.Logged("SysOp Paged : \"the ~B order\""));
}

TEST(PageSysopTest, ThePageBoxOnTheLocalScreen) {
  PageRun run;
  run.SetPagingRules("00:00", "23:59", 3);
  run.SetNodeFile("PAGE.RA", "TONE 880 10\r\n");
  run.StartAtMenu();
  CellScreen box;
  // The box is copied from inside the tone callback, while the tune is still playing, and compared
  // only after Quit.
  run.h().local().OnTone([&](int) { box = run.h().local().Screen(); });
  run.Page("help");
  run.BackToMenu();
  EXPECT_EQ(run.Quit(), 0);
  // Index 39 is column 40. The box is 31 columns wide, up to column 70, so column 55 below is its
  // middle.
  EXPECT_EQ(Utf8FromCp437(box.RowText(10).substr(39)), "╒" + std::string("═══════════════") + "╡ SysOp Page ╞╕");
  EXPECT_EQ(Utf8FromCp437(box.RowText(12).substr(39)), "│ (C) To break in for a chat! │");
  EXPECT_EQ(Utf8FromCp437(box.RowText(13).substr(39)), "│ (A) To terminate the page   │");
  EXPECT_EQ(Utf8FromCp437(box.RowText(15).substr(39)), "╘═════════════════════════════╛");
  EXPECT_EQ(box.At(11, 55).attr, 0x19);  // light blue on blue, cleared inside
  EXPECT_EQ(box.At(11, 55).ch, ' ');
}

// The tune has four tones and the key comes at the second, so 2 means the tune was cut short and 4
// that it played to its end. F7 is a case of its own because its PC scan code is 65, the character
// code of 'A'.
TEST(PageSysopTest, TheSysopAnswersAtTheLocalKeyboardOnly) {
  struct Case {
    const char* name;
    PcKey key;          // pressed at the second tone
    bool from_caller;   // typed by the caller instead
    bool chat;          // the chat starts
    int tones;          // tones sounded
  } cases[] = {
      {"C breaks in", CharKey('c'), false, true, 2},
      {"A ends the tune", CharKey('A'), false, false, 2},
      {"F7 is not A", ExtKey(scan::kF7), false, false, 4},
      {"the caller's C does nothing", CharKey('C'), true, false, 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PageRun run;
    run.SetPagingRules("00:00", "23:59", 3);
    run.SetNodeFile("PAGE.RA", "TONE 880 10\r\nTONE 660 10\r\nTONE 880 10\r\nTONE 660 10\r\n");
    run.StartAtMenu();
    run.h().local().OnTone([&](int count) {
      if (count != 2) return;
      if (c.from_caller) {
        run.h().line().PushInput("C");
      } else {
        run.h().local().Press(c.key);
      }
    });
    run.Page("chat please");
    if (c.chat) {
      ASSERT_TRUE(run.h().WaitForText("SysOp Breaking In For A Chat!"));
      // Esc ends the chat. The menu then comes back without the any-key prompt, so BackToMenu
      // would not fit here.
      run.h().Press(CharKey(27));
      ASSERT_TRUE(run.h().WaitForText("SysOp Chat ended. "));
      ASSERT_TRUE(run.h().WaitForText("Your choice: "));
    } else {
      run.BackToMenu();
    }
    EXPECT_EQ(run.h().local().Tones(), c.tones);
    EXPECT_EQ(run.Quit(), 0);
    // The caller is told that the sysop will break in later only if no chat came of the page, also
    // when A ended the tune. The page is counted either way.
    EXPECT_EQ(Occurrences(run.h().Output(), kLater), c.chat ? 0 : 1);
    EXPECT_EQ(run.Record().PagesThisCall(), 1);
  }
}

TEST(PageSysopTest, PagingHoursByTheClock) {
  // The end minute still belongs to the hours: 22:00 is inside, 22:01 is not. A range does not run
  // over midnight, so 23:00 is outside 22:00 to 02:00.
  struct Case {
    const char* start;
    const char* end;
    DateTime now;
    bool in_hours;
  } cases[] = {
      {"08:00", "22:00", Wednesday(22, 0), true},
      {"08:00", "22:00", Wednesday(22, 1), false},
      {"08:00", "22:00", Wednesday(7, 59), false},
      {"22:00", "02:00", Wednesday(23, 0), false},
      // Thursday: the entry for Wednesday does not count.
      {"00:00", "23:59", DateTime{1994, 1, 6, 12, 0, 0, 0, 4}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.start) + "-" + c.end + " at " + std::to_string(c.now.hour) +
                 ":" + std::to_string(c.now.minute) + " day " + std::to_string(c.now.weekday));
    PageRun run(c.now);
    run.SetPagingRules(c.start, c.end, 3);
    run.StartAtMenu();
    // Sent directly and not through Page, which would fail outside the hours, where no reason is
    // asked for.
    run.h().Send("Y");
    ASSERT_TRUE(run.h().WaitForText(c.in_hours ? kReasonPrompt : kOutside));
    if (c.in_hours) {
      run.h().Send("\r");  // no reason: no page, no prompt
      ASSERT_TRUE(run.h().WaitForText("Your choice: "));
    } else {
      run.BackToMenu();
    }
    EXPECT_EQ(run.Quit(), 0);
    const ExitInfoRecord record = run.Record();
    EXPECT_EQ(record.PagesThisCall(), 0);  // no tune either way
    // The wish to chat is recorded even when no page was made, whether for want of a reason or
    // because of the hour.
    EXPECT_TRUE(record.WantChat());
    EXPECT_EQ(run.h().local().Tones(), 0);
    EXPECT_EQ(run.Logged("SysOp paged outside paging hours"), !c.in_hours);
  }
}

TEST(PageSysopTest, ThePageLimit) {
  // At most 2 pages: allowed while 0, 1 or 2 were made, refused with 3.
  PageRun run;
  run.SetPagingRules("00:00", "23:59", 2);
  run.SetNodeFile("PAGE.RA", "TONE 880 1\r\n");
  run.SetPagesThisCall(1);
  run.StartAtMenu();
  // The count starts at 1 and these two pages take it to 2 and then 3. The next try finds 3, above
  // the limit of 2, and is refused.
  for (int page = 0; page < 2; ++page) {
    run.Page("again");
    run.BackToMenu();
  }
  run.h().Send("Y");
  ASSERT_TRUE(run.h().WaitForText(kExceeded));
  ASSERT_TRUE(run.h().WaitForText("Try leaving the system operator a message."));
  run.BackToMenu();
  EXPECT_EQ(run.Quit(), 0);
  EXPECT_EQ(run.Record().PagesThisCall(), 3);
  // Two prompts for three tries: the refusal comes before the reason is asked for, and leaves the
  // count at 3.
  EXPECT_EQ(Occurrences(run.h().Output(), kReasonPrompt), 2);
}

TEST(PageSysopTest, UnreadableConfigIsOutsideTheHours) {
  struct Case {
    const char* name;
    std::string config;  // empty: no CONFIG.RA at all
  } cases[] = {
      {"missing", ""},
      {"short", std::string(kConfigRaSize - 1, '\0')},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PageRun run;
    if (c.config.empty()) {
      run.RemoveNodeFile("CONFIG.RA");
    } else {
      run.SetNodeFile("CONFIG.RA", c.config);
    }
    run.SetPagesThisCall(200);  // no limit without the file
    run.StartAtMenu();
    run.h().Send("Y");
    ASSERT_TRUE(run.h().WaitForText(kOutside));
    run.BackToMenu();
    EXPECT_EQ(run.Quit(), 0);
    EXPECT_TRUE(run.Record().WantChat());
    EXPECT_TRUE(run.Logged("Error Reading CONFIG.RA for Page Times!"));
    EXPECT_TRUE(run.Logged("SysOp paged outside paging hours"));
  }
}

TEST(PageSysopTest, WithoutATuneThePageStillGoesThroughWithOneBell) {
  PageRun run;
  run.SetPagingRules("00:00", "23:59", 3);
  run.RemoveNodeFile("PAGE.RA");
  run.StartAtMenu();
  run.Page("no tune");
  run.BackToMenu();
  EXPECT_EQ(run.Quit(), 0);
  // The single bell is counted as a tone, and the page itself is counted as usual.
  EXPECT_EQ(run.h().local().Tones(), 1);
  EXPECT_EQ(run.Record().PagesThisCall(), 1);
}

TEST(PageSysopTest, TheCarrierIsWatchedWhileTheTunePlays) {
  PageRun run;
  run.SetPagingRules("00:00", "23:59", 3);
  run.SetNodeFile("PAGE.RA", "TONE 880 10\r\nWAIT 3000\r\nWAIT 3000\r\nTONE 660 10\r\n");
  run.StartAtMenu();
  // The line drops at the first tone, after Page has sent its last key. The door has to notice
  // this during the waits, before the second tone.
  run.h().local().OnTone([&](int) { run.h().DropCarrier(); });
  run.Page("gone");
  // No Q is sent, as the caller is gone; the door ends by itself with exit code 1.
  EXPECT_EQ(run.h().Join(), 1);
  EXPECT_EQ(run.h().local().Tones(), 1);
}

// The first six and last four digits stay, the six between become stars and the spaces go: 4111
// 1111 1111 1111 turns into 411111******1111.
TEST(PageSysopTest, ACardNumberInTheReasonIsMaskedOnTheStatusLineAndInTheLog) {
  PageRun run;
  run.SetPagingRules("00:00", "23:59", 3);
  run.SetNodeFile("PAGE.RA", "TONE 880 10\r\n");
  run.StartAtMenu();
  run.Page("card 4111 1111 1111 1111 problem");
  ASSERT_TRUE(run.h().WaitForText(kLater));
  run.BackToMenu();
  run.h().Press(ExtKey(scan::kF6));
  ASSERT_TRUE(run.h().WaitIdle());
  EXPECT_EQ(run.h().Screen().RowText(25), " card 411111******1111 problem");
  EXPECT_EQ(run.Quit(), 0);
  EXPECT_TRUE(run.Logged("SysOp Paged : \"card 411111******1111 problem\""));
  // Looks through the whole log, not just the page entry. The masked form has no space between
  // digits, so "1111 1111" could only come from the number as typed.
  for (const std::string& line : run.LogTexts()) {
    EXPECT_EQ(line.find("1111 1111"), std::string::npos) << line;
  }
}

}  // namespace
}  // namespace vdx
