/*
 * Runs the whole door against a sample node and door directory, and judges it from outside: exit
 * code, the caller's output, the local screen, both logs and the files left behind. The Door tests
 * make a RecordingActions first and a SampleDoorRun on top of it, then change files, settings or
 * options, because the run takes these up when it starts. StartAtMenu brings the caller to the
 * main menu, while StartDoor serves runs that end before it. Keys are then sent, and Join gives
 * the exit code. The last two tests call the text helpers directly, without a run.
 */
#include "door/door_main.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <optional>

#include "console/door_services.h"
#include "door/trapexit.h"
#include "platform/cp437.h"
#include "platform/door_strings.h"
#include "platform/files.h"
#include "platform/pc_key.h"
#include "records/config_record.h"
#include "tests/testkit/door/sample_door_run.h"
#include "tests/testkit/faulty_file_system.h"
#include "tests/testkit/session/session_harness.h"
#include "tests/testkit/test_text.h"
#include "tools/builders/sample_node.h"

namespace vdx {
namespace {

using testing::SessionHarness;
using testing::SessionOptions;
using testing::WithoutSequences;

// Records which menu actions ran, in order: r reset selection, S select item, V voucher,
// T process transaction, E query editor, M post message, Y page, C chat.
class RecordingActions : public MenuActions {
 public:
  // Counted apart from calls, so the expected strings hold the same letters however often the menu
  // is drawn. MenuKeySet compares the count before and after an ignored key to show that no new
  // pass began.
  void ClearOrder(DoorContext&) override { ++passes; }
  void ResetSelection(DoorContext&) override { calls += 'r'; }
  bool SelectItem(DoorContext&) override {
    calls += 'S';
    return order_selected;
  }
  // The cast is needed because purchase_flag() belongs to Door and is reached here through a
  // DoorContext. It holds because the door running these actions is a Door. The flag is copied at
  // the moment of the call, since its value after the run would not tell whether it was set here.
  bool ShowVoucher(DoorContext& door) override {
    calls += 'V';
    flag_at_voucher = static_cast<Door&>(door).purchase_flag();
    return voucher_confirmed;
  }
  // Reads the flag a second time, so a test can tell that it lasted from the voucher through to
  // the processing.
  void ProcessTransaction(DoorContext& door) override {
    calls += 'T';
    flag_at_processing = static_cast<Door&>(door).purchase_flag();
  }
  // Hands back what the test put in query. The default result counts as nothing to post:
  // MenuKeySet leaves it alone and expects "E" without an "M".
  QueryMessageResult EditQueryMessage(DoorContext&) override {
    calls += 'E';
    return query;
  }
  // Keeps the arguments as one line, such as "3 to Orla Penwick from Alex Morgan", so a single
  // comparison checks the line count, the addressee and the sender.
  void PostMessage(DoorContext&, int line_count, std::string_view to, std::string_view from) override {
    calls += 'M';
    posted = std::to_string(line_count) + " to " + std::string(to) + " from " +
             std::string(from);
  }
  void PageSysop(DoorContext&) override { calls += 'Y'; }
  void SysopChat(DoorContext&) override { calls += 'C'; }

  // With both answers false a "P" stops after item selection, which is why MenuKeySet expects only
  // "rS" for it.
  bool order_selected = false;
  bool voucher_confirmed = false;
  QueryMessageResult query;
  std::string calls;
  int passes = 0;
  bool flag_at_voucher = false;
  bool flag_at_processing = false;
  std::string posted;
};

// The local screen as UTF-8, one line per row. Rows count from 1. The conversion from code page
// 437 lets the "■" in the expected texts match, and the line feed after each row keeps a search
// from matching across two rows.
std::string ScreenText(const CellScreen& screen) {
  std::string text;
  for (int row = 1; row <= CellScreen::kRows; ++row) text += screen.RowText(row) + "\n";
  return Utf8FromCp437(text);
}

// Breaks one thing in an otherwise complete sample for each case, then expects the exit code, the
// local screen's message and the error log's text. Exit code 0 is right for several failures: for
// example, a door without VENDAX.CFG reports the problem and still returns 0 to the BBS.
TEST(Door, StartUpFailures) {
  struct Case {
    std::string name;
    std::function<void(testing::SampleDoorRun&)> damage;
    int exit_code;
    std::string screen_text;  // on the local screen at the end
    std::string error_log;    // part of the error log; empty: no error log at all
  };
  const Case cases[] = {
      {"no DORINFO1.DEF", [](testing::SampleDoorRun& t) { RemoveFile(t.node + "DORINFO1.DEF"); }, 4,
       "■ Dorinfo1.Def file not found", "Cannot Find Dorinfo1.Def"},
      {"no EXITINFO.BBS", [](testing::SampleDoorRun& t) { RemoveFile(t.node + "EXITINFO.BBS"); }, 5,
       "■ Exitinfo.Bbs file not found", "Cannot Find ExitInfo.Bbs"},
      {"drop-file directory missing",
       [](testing::SampleDoorRun& t) { t.options.args = {t.node + "gone", "1"}; }, 5,
       "■ Exitinfo.Bbs file not found", "Cannot Find ExitInfo.Bbs"},
      {"RA names no directory", [](testing::SampleDoorRun& t) { t.options.env["RA"] = "/no/such/ra"; }, 6,
       "■ Directory read/change error", "Directory Change/Read Error"},
      {"backup of an old EXITINFO.BBS cannot be made",
       [](testing::SampleDoorRun& t) {
         // A record of 1493 bytes is the old layout, which the door backs up as EXITINFO.110
         // before converting it. A directory of that name makes creating the backup file fail.
         t.files.Write("node/EXITINFO.BBS", std::string(1493, '\0'));
         std::filesystem::create_directory(t.node + "EXITINFO.110");
       },
       5, "■ Exitinfo.Bbs file not found", "Trying To Create "},
      {"no line", [](testing::SampleDoorRun& t) { t.options.line_available = false; }, 0,
       "■ Fossil Not Found",
       "Fossil Not Found: the caller's line cannot be opened: no line in this test"},
      {"no VENDAX.CFG", [](testing::SampleDoorRun& t) { RemoveFile(t.door_dir + "VENDAX.CFG"); }, 0,
       "■ Use the Vendax Config program to create!", "VENDAX.CFG not found in current directory"},
      {"no main screen",
       [](testing::SampleDoorRun& t) {
         // Both forms are removed, since the message expected here is the one for a main screen
         // with neither an ANS nor an ASC file.
         RemoveFile(t.door_dir + "VDXMAIN.ANS");
         RemoveFile(t.door_dir + "VDXMAIN.ASC");
       },
       0, "■ Please place this screen in the current directory",
       "VDXMAIN.ANS/ASC not found in current directory"},
      {"a VENDAX.PUB that is no public key",
       [](testing::SampleDoorRun& t) { t.files.Write("door/VENDAX.PUB", "my key\r\n"); }, 0,
       "■ Mend or remove it: no order is taken until then",
       "VENDAX.PUB cannot seal card numbers: it is not a public key made by vendax-orders "
       "keygen"},
      {"log path unusable",
       [](testing::SampleDoorRun& t) { t.SetConfig([](ConfigRecord& c) { c.LogFile = "NOWHERE/X.LOG"; }); }, 0,
       "■ Unable to read/write to : ", "Log File Path specified is invalid! Unable to read/write"},
      {"no VENDAX.LAN", [](testing::SampleDoorRun& t) { RemoveFile(t.door_dir + "VENDAX.LAN"); }, 0,
       "■ Unable to Open VENDAX.LAN, Language File.", "Unable to Open VENDAX.LAN, Language File."},
      {"short VENDAX.CFG",
       [](testing::SampleDoorRun& t) { t.files.Write("door/VENDAX.CFG", std::string(700, '\0')); }, 100,
       "I/O ERROR : Disk read error, read past eof on Typed File", "VENDAX.CFG is too short"},
      {"short VENDAX.LAN",
       [](testing::SampleDoorRun& t) {
         // The file is there and opens, but ends too early. That makes it a read error with exit
         // code 100, unlike the missing VENDAX.LAN above, which ends with 0.
         t.files.Write("door/VENDAX.LAN", t.files.Read("door/VENDAX.LAN").substr(0, 2900));
       },
       100, "Error : 100", "I/O ERROR : Disk read error"},
      {"short EXITINFO.BBS",
       [](testing::SampleDoorRun& t) { t.files.Write("node/EXITINFO.BBS", std::string(2000, '\0')); }, 100,
       "Error : 100", "I/O ERROR : Disk read error"},
      {"DORINFO1.DEF cut short",
       [](testing::SampleDoorRun& t) { t.files.Write("node/DORINFO1.DEF", "ONE\r\nTWO\r\n"); }, 100,
       "Error : 100", "holds 2 of its 12 lines"},
      {"security not a number",
       [](testing::SampleDoorRun& t) {
         // The search takes in the line ends, so "100" matches only as a whole line. Both strings
         // are 7 characters long (2 + 3 + 2), which leaves the lines around it as they were. If
         // the line were not found, replace would throw instead of leaving the file undamaged
         // unnoticed.
         std::string d = SampleDorinfo(true);
         d.replace(d.find("\r\n100\r\n"), 7, "\r\nabc\r\n");
         t.files.Write("node/DORINFO1.DEF", d);
       },
       106, "I/O ERROR : Bad numeric format", "(security level): \"abc\" is not a number"},
  };
  // Every failure is in the error log; without a local screen (a headless door, a remote
  // caller on COM1) the sysop reads it on standard error as well.
  for (const Case& c : cases) {
    // Each failure runs twice on a fresh sample, with and without a local screen, as only the
    // notices on standard error should differ.
    for (const bool headless : {false, true}) {
      SCOPED_TRACE(c.name + (headless ? " headless" : ""));
      RecordingActions actions;
      testing::SampleDoorRun run(actions);
      run.options.headless = headless;
      c.damage(run);
      run.StartDoor();
      // Join comes before the checks, so the screen, the logs and the notices are read in their
      // final state.
      EXPECT_EQ(run.Join(), c.exit_code);
      EXPECT_NE(ScreenText(run.h().Screen()).find(c.screen_text), std::string::npos) << ScreenText(run.h().Screen());
      EXPECT_NE(run.ErrorLog().find(c.error_log), std::string::npos) << run.ErrorLog();
      // Start-up failures are for the sysop, not the caller. Control sequences are stripped first,
      // so only readable text would fail this.
      EXPECT_EQ(WithoutSequences(run.h().Output()), "") << "the caller saw something";
      std::string notices;
      for (const std::string& line : run.h().local().Notices()) {
        notices += Utf8FromCp437(line) + "\n";
      }
      // The notice differs with the kind of end. With exit code 0 it carries the error log's text,
      // such as "VENDAX.CFG not found in current directory"; with another code it carries the
      // screen's text, such as "■ Dorinfo1.Def file not found" for code 4.
      const std::string wanted = c.exit_code == 0 ? c.error_log : c.screen_text;
      // Comparing with headless checks both directions: the notice must be there without a screen
      // and must be absent with one.
      EXPECT_EQ(notices.find(wanted) != std::string::npos, headless) << notices;
    }
  }
}

// COM0 means a caller at the local keyboard, and a headless run has none, so the door must end
// with its own reason instead of waiting for keys that cannot come.
TEST(Door, ALocalSessionWithoutATerminalEndsAtOnce) {
  RecordingActions actions;
  testing::SampleDoorRun run(actions);
  run.files.Write("node/DORINFO1.DEF", SampleDorinfo(false));  // COM0
  run.options.headless = true;
  run.StartDoor();
  EXPECT_EQ(run.Join(), reason::kNoTerminal);
  EXPECT_NE(run.ErrorLog().find("Local Session Without A Terminal"), std::string::npos)
      << run.ErrorLog();
  const std::vector<std::string> notices = run.h().local().Notices();
  ASSERT_FALSE(notices.empty());
  EXPECT_EQ(Utf8FromCp437(notices[0]), "■ Local session without a terminal: nobody can use it");
  // An empty activity log shows that the run ended before start-up reached its first log line.
  EXPECT_EQ(run.Log(), "") << "the door went on";
}

TEST(Door, OpeningScreenMenuAndQuit) {
  RecordingActions actions;
  testing::SampleDoorRun run(actions);
  // Kept for the comparison after the run: an ordinary call must leave the BBS's record the same
  // byte for byte.
  const std::string exit_info = run.files.Read("node/EXITINFO.BBS");
  run.StartAtMenu();
  const std::string opening = WithoutSequences(run.h().Output());
  // The indents centre both lines on 80 columns: the title has 20 characters, (80 - 20) / 2 = 30,
  // and the slogan has 22, (80 - 22) / 2 = 29.
  EXPECT_NE(opening.find("\r\n\r\n\r\n\r\n\r\n" + std::string(30, ' ') + "VENDAX; Version 1.10\r\n" +
                         std::string(29, ' ') + "-=|=- The Vendax -=|=-\r\n\r\n\r\n\r\n\r\n\r\n"),
            std::string::npos)
      << opening;
  // Searched in the raw output this time: the slogan must arrive in one piece, with no colour
  // sequence inside it.
  EXPECT_NE(run.h().Output().find("-=|=- The Vendax -=|=-"), std::string::npos);
  run.h().Send("q");
  ASSERT_EQ(run.Join(), 0);
  // The raw output is needed here too, because the colour change directly before the board's name
  // is part of what is checked.
  EXPECT_NE(run.h().Output().find("Returning to \x1b[0;1;32;40mTHE HARBOUR LIGHT BBS"),
            std::string::npos);
  EXPECT_EQ(run.files.Read("node/EXITINFO.BBS"), exit_info) << "EXITINFO.BBS changed";
  EXPECT_FALSE(FileExists(run.h().dir().File("VDX-001.ERR")));
  const std::string log = run.Log();
  // The last digit of the minute is left out, so any time from 12:00 to 12:09 matches and the
  // length of the run does not matter.
  EXPECT_NE(log.find("\r\n! 08-Jan 12:0"), std::string::npos) << log;
  EXPECT_NE(log.find(" VDXR Vendax (Ver 1.10)\r\n> "), std::string::npos) << log;
  EXPECT_NE(log.find(" VDXR Alex Morgan entering door\r\n"), std::string::npos) << log;
  EXPECT_NE(log.find(" VDXR Exiting Vendax!\r\n"), std::string::npos) << log;
  EXPECT_EQ(log.find("Hangup"), std::string::npos);
  EXPECT_NE(ScreenText(run.h().Screen()).find("■ Normal Termination"), std::string::npos);
  // On "Q" the door lets go of the line without dropping it, so the caller is still connected when
  // the BBS takes over again.
  EXPECT_TRUE(run.h().line().released());
  EXPECT_FALSE(run.h().line().disconnected());
}

TEST(Door, HangUpWithL) {
  RecordingActions actions;
  testing::SampleDoorRun run(actions);
  run.StartAtMenu();
  run.h().Send("L");
  ASSERT_EQ(run.Join(), 10);
  const std::string log = run.Log();
  // The second search starts at this position, so it proves the order as well: the hang-up line
  // must come after "Exiting Vendax!".
  const size_t exiting = log.find("Exiting Vendax!");
  ASSERT_NE(exiting, std::string::npos) << log;
  EXPECT_NE(log.find("User wished to Hangup!", exiting), std::string::npos) << log;
  EXPECT_NE(run.ErrorLog().find("User Logged Off"), std::string::npos);
  EXPECT_NE(run.ErrorLog().find("Error Log Generated by Vendax On Node 001"), std::string::npos);
  // The line saw DTR go to 0 and then back to 1, once each, which is how the caller is dropped.
  EXPECT_EQ(run.h().line().DtrLog(), "01");
  EXPECT_TRUE(run.h().line().disconnected());
  // A caller who hangs up with "L" still gets the text naming the board before the line goes.
  EXPECT_NE(run.h().Output().find("THE HARBOUR LIGHT BBS"), std::string::npos);
}

// Sends one key to a fresh menu and checks whether it was taken. The sample caller's security
// level is 100, so the two paging cases sit on either side of the limit: a MinPagingLevel of 100
// offers "Y" and 101 does not.
TEST(Door, MenuKeySet) {
  struct Case {
    std::string name;
    std::function<void(testing::SampleDoorRun&)> setup;
    std::string key;
    std::string calls;     // actions that ran
    bool help_shown;       // a help screen followed the key
  };
  const Case cases[] = {
      {"P always", [](testing::SampleDoorRun&) {}, "p", "rS", false},
      {"M with a message area", [](testing::SampleDoorRun&) {}, "m", "E", false},
      {"M without one",
       [](testing::SampleDoorRun& t) { t.SetConfig([](ConfigRecord& c) { c.MsgArea = 0; }); }, "M", "", false},
      {"Y at the paging level",
       [](testing::SampleDoorRun& t) { t.SetConfig([](ConfigRecord& c) { c.MinPagingLevel = 100; }); }, "Y",
       "Y", false},
      {"Y one level short",
       [](testing::SampleDoorRun& t) { t.SetConfig([](ConfigRecord& c) { c.MinPagingLevel = 101; }); }, "y", "",
       false},
      {"1 with VDXHELP1", [](testing::SampleDoorRun&) {}, "1", "", true},
      {"1 without it",
       [](testing::SampleDoorRun& t) {
         RemoveFile(t.door_dir + "VDXHELP1.ANS");
         RemoveFile(t.door_dir + "VDXHELP1.ASC");
       },
       "1", "", false},
      {"W without VDXWARN",
       [](testing::SampleDoorRun& t) {
         RemoveFile(t.door_dir + "VDXWARN.ANS");
         RemoveFile(t.door_dir + "VDXWARN.ASC");
       },
       "w", "", false},
      {"a key of no use", [](testing::SampleDoorRun&) {}, "Z", "", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RecordingActions actions;
    testing::SampleDoorRun run(actions);
    c.setup(run);
    run.StartAtMenu();
    // Both marks are taken at the menu, before the key, so what is measured afterwards comes from
    // the key alone.
    const int passes = actions.passes;
    const size_t mark = run.h().Output().size();
    run.h().Send(c.key);
    // The door must be waiting again before the output is read. Otherwise an empty result could
    // just mean that the key had not been handled yet.
    ASSERT_TRUE(run.h().WaitIdle());
    const std::string after_key = run.h().Output().substr(mark);
    if (c.help_shown) {
      EXPECT_NE(after_key.find("-- Press a key to go on --"), std::string::npos) << after_key;
    } else if (c.calls.empty()) {
      EXPECT_EQ(after_key, "") << "an ignored key echoed or did something";
      EXPECT_EQ(actions.passes, passes);
    }
    // The any-key prompt after a help screen takes one key. Without the blank it would swallow the
    // "Q" and the run would not end.
    if (c.help_shown) run.h().Send(" ");
    run.h().Send("Q");
    EXPECT_EQ(run.Join(), 0);
    EXPECT_EQ(actions.calls, c.calls);
  }
}

// Follows a purchase to the point where it stops. In the first case the voucher would say yes if
// asked, so its missing "V" shows that it was not asked.
TEST(Door, PurchaseGoesOnWhileThePurchaseFlagIsSet) {
  struct Case {
    bool selected;
    bool confirmed;
    std::string calls;
  };
  const Case cases[] = {
      {false, true, "rS"},  // no order: no voucher
      {true, false, "rSV"},  // the voucher cancelled: no processing
      {true, true, "rSVT"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.calls);
    RecordingActions actions;
    testing::SampleDoorRun run(actions);
    actions.order_selected = c.selected;
    actions.voucher_confirmed = c.confirmed;
    run.StartAtMenu();
    run.h().Send("P");
    // The prompt comes back when the purchase is over, so "Q" goes to the menu and not into one of
    // the purchase steps.
    ASSERT_TRUE(run.h().WaitForText("Your choice: "));
    run.h().Send("Q");
    EXPECT_EQ(run.Join(), 0);
    EXPECT_EQ(actions.calls, c.calls);
    // A step that did not run leaves its flag false, so these two checks also cover the cases that
    // stop early.
    EXPECT_EQ(actions.flag_at_voucher, c.selected);
    EXPECT_EQ(actions.flag_at_processing, c.selected && c.confirmed);
    // Expected in all three cases: this line is logged for "P" itself, even when no item is chosen
    // or the voucher is cancelled.
    EXPECT_NE(run.Log().find(" VDXR Performing Transaction\r\n"), std::string::npos);
  }
}

// Posting needs both a saved message and a subject. The three values of a query are whether it was
// saved, its subject and its line count.
TEST(Door, QueryMessageIsPostedWhenSavedWithASubject) {
  struct Case {
    std::string name;
    MenuActions::QueryMessageResult query;
    std::string posted;  // empty: nothing posted
  };
  const Case cases[] = {
      {"not saved", {false, "Membership", 3}, ""},
      {"saved without a subject", {true, "", 3}, ""},
      {"saved", {true, "Membership", 3}, "3 to Orla Penwick from Alex Morgan"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RecordingActions actions;
    testing::SampleDoorRun run(actions);
    // AddressTo decides the addressee here; if it were empty, the sysop named in DORINFO1.DEF
    // would take its place.
    run.SetConfig([](ConfigRecord& config) { config.AddressTo = "Orla Penwick"; });
    actions.query = c.query;
    run.StartAtMenu();
    run.h().Send("M");
    ASSERT_TRUE(run.h().WaitForText("Your choice: "));
    run.h().Send("Q");
    EXPECT_EQ(run.Join(), 0);
    EXPECT_EQ(actions.calls, c.posted.empty() ? "E" : "EM");
    EXPECT_EQ(actions.posted, c.posted);
    // The log line must be there exactly when something was posted, so a message dropped for want
    // of a subject leaves no trace of posting.
    EXPECT_EQ(run.Log().find("Posting Query Message") != std::string::npos,
              !c.posted.empty());
  }
}

// A help key is offered when a file of the screen's name is there with any extension, in any
// case, as "VDXHELP2.*" finds files in DOS; a longer name is another screen.
TEST(Door, AHelpKeyIsOfferedForTheScreensNameWithAnyExtension) {
  struct Case {
    const char* file;
    const char* shown;  // after the key; "" when it is not offered
  };
  // VDXHELP2.TXT shows that offering the key and showing the screen are separate steps: the name
  // alone makes "2" a menu key, but ShowFile then reports a missing file, as it has no form it can
  // show.
  const Case cases[] = {
      {"vdxhelp2.asc", "Second help"},
      {"VDXHELP2.TXT", "ShowFile Error: missing file: "},
      {"VDXHELP22.ASC", ""},
      {"VDXHELP2.OLD.ASC", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    RecordingActions actions;
    testing::SampleDoorRun run(actions);
    // The sample's own screens go first, so that only the case's file can make the key valid.
    RemoveFile(run.door_dir + "VDXHELP2.ANS");
    RemoveFile(run.door_dir + "VDXHELP2.ASC");
    run.files.Write(std::string("door/") + c.file, "Second help\r\n");
    run.StartAtMenu();
    const size_t mark = run.h().Output().size();
    run.h().Send("2");
    ASSERT_TRUE(run.h().WaitIdle());
    const std::string after = run.h().Output().substr(mark);
    if (*c.shown == 0) {
      EXPECT_EQ(after, "");
    } else {
      EXPECT_NE(after.find(c.shown), std::string::npos) << after;
    }
    // The blank answers the any-key prompt where a screen was shown. Where the key was not
    // offered, the menu ignores the blank like any other key of no use, and "Q" leaves in both
    // cases.
    run.h().Send(" Q");
    EXPECT_EQ(run.Join(), 0);
  }
}

TEST(Door, MenuKeysFollowScreensAddedDuringTheCall) {
  RecordingActions actions;
  testing::SampleDoorRun run(actions);
  RemoveFile(run.door_dir + "VDXHELP2.ANS");
  RemoveFile(run.door_dir + "VDXHELP2.ASC");
  run.StartAtMenu();
  const size_t mark = run.h().Output().size();
  run.h().Send("2");
  ASSERT_TRUE(run.h().WaitIdle());
  EXPECT_EQ(run.h().Output().substr(mark), "");
  run.files.Write("door/VDXHELP2.ASC", "Second help\r\n");
  // With both forms there the caller must get the ANS one. Its text continues with "in colour",
  // which is what the wait below tells the two apart by.
  run.files.Write("door/VDXHELP2.ANS", "Second help in colour\r\n");
  run.h().Send("\r");  // Enter: the menu again, with the key set built afresh
  ASSERT_TRUE(run.h().WaitForText("Your choice: "));
  run.h().Send("2");
  EXPECT_TRUE(run.h().WaitForText("Second help in colour"));
  run.h().Send(" Q");
  EXPECT_EQ(run.Join(), 0);
}

TEST(Door, HelpScreenPagesAndEndsWithThePrompt) {
  RecordingActions actions;
  testing::SampleDoorRun run(actions);
  run.StartAtMenu();
  run.h().Send("H");
  ASSERT_TRUE(run.h().WaitForText("More? (Y,n) "));
  // Nothing may follow the "More?" prompt until the caller answers it.
  EXPECT_EQ(run.h().NewOutput(), "");
  run.h().Send("Y");
  ASSERT_TRUE(run.h().WaitForText("-- Press a key to go on --"));
  run.h().Send("x");
  ASSERT_TRUE(run.h().WaitForText("Your choice: "));
  run.h().Send("H");
  ASSERT_TRUE(run.h().WaitForText("More? (Y,n) "));
  // "n" skips the rest of the screen, but the any-key prompt still comes before the menu returns.
  run.h().Send("n");
  ASSERT_TRUE(run.h().WaitForText("-- Press a key to go on --"));
  run.h().Send("xQ");
  EXPECT_EQ(run.Join(), 0);
  EXPECT_EQ(actions.calls, "");
}

TEST(Door, ADebugLogThatCannotBeWrittenEndsTheRunOnlyBetweenSteps) {
  // A RemoteAccess 1.10 node with the debug log on, the log failing from its nth line on,
  // for every line up to the end of the start-up conversion: the conversion is done whole,
  // the run ends with the write error only after it, and the BBS gets its record back.
  std::string old_record(1493, '\0');
  // One byte other than zero makes the later comparison tell the returned record from an empty
  // one.
  old_record[0] = 5;
  for (int nth = 1; nth <= 24; ++nth) {
    SCOPED_TRACE("debug line " + std::to_string(nth));
    RecordingActions actions;
    testing::SampleDoorRun run(actions);
    run.files.Write("node/EXITINFO.BBS", old_record);
    // Added after the sample's own parameters, so the drop-file directory and the line number keep
    // their places.
    run.options.args.push_back("/DEBUG");
    run.faults = [nth](testing::FaultyFileSystem& f) {
      // The nth write to the debug log and those after it fail; the other files are not affected.
      f.FailWritesFrom(nth, kIoWriteError, "DEBUG001.TKD");
    };
    run.StartDoor();
    EXPECT_EQ(run.Join(), kIoWriteError);
    EXPECT_EQ(run.files.Read("node/EXITINFO.BBS"), old_record);
    // No EXITINFO.110 may be left: the backup goes once the record is back in the BBS's layout.
    EXPECT_EQ(FindFiles(run.node, "EXITINFO.*"), std::vector<std::string>{"EXITINFO.BBS"});
    EXPECT_NE(run.ErrorLog().find("I/O ERROR : Disk write error"), std::string::npos)
        << run.ErrorLog();
  }
}

TEST(Door, ConvertedExitInfoGoesBackOnEveryEnd) {
  // A RemoteAccess 1.10 node: the door converts EXITINFO.BBS to 2.00 at start and back at
  // the end, whether the caller quits or hangs up or the carrier drops.
  for (const char* end : {"Q", "L", "carrier"}) {
    SCOPED_TRACE(end);
    RecordingActions actions;
    testing::SampleDoorRun run(actions);
    std::string old_record(1493, '\0');
    old_record[0] = 5;
    run.files.Write("node/EXITINFO.BBS", old_record);
    run.StartAtMenu();
    // While the caller is at the menu the record has the 2.00 size, 2363 bytes instead of 1493.
    // This proves that a conversion took place, so finding the old record at the end means it was
    // turned back.
    EXPECT_EQ(run.files.Read("node/EXITINFO.BBS").size(), 2363u);
    if (std::string(end) == "carrier") {
      run.h().DropCarrier();
    } else {
      run.h().Send(end);
    }
    const int code = run.Join();
    // The three ends keep their own codes, 0 for "Q", 10 for "L" and 1 for a lost carrier:
    // converting back must not change them.
    EXPECT_EQ(code, std::string(end) == "Q" ? 0 : std::string(end) == "L" ? 10 : 1);
    EXPECT_EQ(run.files.Read("node/EXITINFO.BBS"), old_record);
    EXPECT_FALSE(FileExists(run.node + "EXITINFO.110"));
  }
}

TEST(Door, ProblemsDuringTheCallReachTheErrorLog) {
  struct Case {
    std::string name;
    std::function<void(testing::SampleDoorRun&)> at_menu;  // done while the caller is at the menu
    std::string keys;
    int exit_code;
    std::string error_log;
  };
  // The keys lead the door to what was damaged: Enter draws the menu again, "H" ends in the prompt
  // that needs text 30, and "Q" writes to the activity log.
  const Case cases[] = {
      {"a main screen that cannot be read",
       [](testing::SampleDoorRun& t) {
         // The process's own memory opens for reading, and its first page gives a read error.
         RemoveFile(t.door_dir + "VDXMAIN.ANS");
         ASSERT_EQ(symlink("/proc/self/mem", (t.door_dir + "VDXMAIN.ANS").c_str()), 0);
       },
       "\r", 100, "I/O ERROR : Disk read error, read past eof on Typed File"},
      {"EXITINFO.BBS gone before the next screen",
       [](testing::SampleDoorRun& t) { RemoveFile(t.node + "EXITINFO.BBS"); }, "\r", 5,
       "Cannot Find ExitInfo.Bbs"},
      {"VENDAX.LAN cut short while the door holds it open",
       [](testing::SampleDoorRun& t) { std::filesystem::resize_file(t.door_dir + "VENDAX.LAN", 2950); }, "H Y",
       100, "Cannot read text 30 of VENDAX.LAN"},
      {"the activity log cannot be written",
       [](testing::SampleDoorRun& t) { t.h().files().FailWrite(1, kIoWriteError, "VENDAX.LOG"); }, "Q",
       kIoWriteError, "I/O ERROR : Disk write error"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RecordingActions actions;
    testing::SampleDoorRun run(actions);
    run.StartAtMenu();
    // Done only after the menu is up, so start-up has passed with everything in order and the
    // error comes from the call itself.
    c.at_menu(run);
    run.h().Send(c.keys);
    EXPECT_EQ(run.Join(), c.exit_code);
    EXPECT_NE(run.ErrorLog().find(c.error_log), std::string::npos) << run.ErrorLog();
  }
}

TEST(Door, FailedConversionBackEndsWithFiveKeepsTheBackupAndIsLogged) {
  // The BBS must not read a normal end while EXITINFO.BBS is not in its own layout, whether
  // the caller quits or hangs up.
  for (const char* key : {"Q", "L"}) {
    SCOPED_TRACE(key);
    RecordingActions actions;
    testing::SampleDoorRun run(actions);
    std::string old_record(1493, '\0');
    run.files.Write("node/EXITINFO.BBS", old_record);
    run.StartAtMenu();
    RemoveFile(run.node + "EXITINFO.BBS");  // the 2.00 record the door would convert back
    run.h().Send(key);
    // This reason replaces the 0 of "Q" and the 10 of "L", so the BBS learns that its record is
    // not in order.
    EXPECT_EQ(run.Join(), reason::kExitInfoMissing);
    // With EXITINFO.BBS gone the backup is the only copy of the BBS's record, so a failed
    // conversion must not delete it.
    EXPECT_EQ(run.files.Read("node/EXITINFO.110"), old_record);
    EXPECT_NE(run.ErrorLog().find("EXITINFO.BBS not converted back"), std::string::npos)
        << run.ErrorLog();
    EXPECT_NE(run.ErrorLog().find("Cannot Find ExitInfo.Bbs"), std::string::npos)
        << run.ErrorLog();
    // The failure changes the exit code but not what the caller asked for: "L" still drops the
    // line and "Q" still keeps it.
    EXPECT_EQ(run.h().line().disconnected(), std::string(key) == "L");
  }
}

TEST(Door, TemporaryFilesOfAKilledRunAreRemovedAtStart) {
  RecordingActions actions;
  testing::SampleDoorRun run(actions);
  // A temporary name is a dot, the name of the file being replaced, ".tmp" and 16 hexadecimal
  // digits. The samples cover EXITINFO.BBS and two backups, one of them in lower case, since the
  // match must not depend on case.
  const char* stale[] = {".EXITINFO.BBS.tmp0123456789abcdef", ".exitinfo.110.tmpfedcba9876543210",
                         ".EXITINFO.117.tmp00000000000000ff"};
  for (const char* name : stale) run.files.Write(std::string("node/") + name, "half");
  // Has the same pattern but belongs to a file the door does not replace, so the clean-up must
  // leave it alone.
  run.files.Write("node/.DORINFO1.DEF.tmp0123456789abcdef", "not one the door makes");
  run.StartAtMenu();
  for (const char* name : stale) EXPECT_FALSE(FileExists(run.node + name)) << name;
  EXPECT_TRUE(FileExists(run.node + ".DORINFO1.DEF.tmp0123456789abcdef"));
  run.h().Send("Q");
  EXPECT_EQ(run.Join(), 0);
}

TEST(Door, ALineOnTheCommandLineWinsOverComZero) {
  // DORINFO1.DEF says COM0, but the BBS handed the caller's line over with /H: the caller
  // gets the session.
  RecordingActions actions;
  testing::SampleDoorRun run(actions);
  run.files.Write("node/DORINFO1.DEF", [] {
    std::string d = SampleDorinfo(true);
    d.replace(d.find("COM1"), 4, "COM0");
    return d;
  }());
  run.options.args = {run.node, "1", "/H5"};
  run.StartAtMenu();
  // Seeing the prompt in the line's output shows that the session runs over the line given by /H,
  // not on the local screen as COM0 alone would have it.
  EXPECT_NE(run.h().Output().find("< Press any key to continue >"), std::string::npos);
  run.h().Send("Q");
  EXPECT_EQ(run.Join(), 0);
  EXPECT_TRUE(run.h().line().released());
}

TEST(Door, LogFileSetting) {
  struct Case {
    std::string log_file;
    std::string line;
    std::string written;  // the file that gets the lines; empty: none
  };
  const Case cases[] = {
      {"", "1", ""},
      {"door*n.log", "7", "DOOR7.LOG"},
      {"ACT*N.LOG", "", "ACT1.LOG"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.log_file);
    RecordingActions actions;
    testing::SampleDoorRun run(actions);
    // Removes the sample's own log, so the list taken after the run holds only what this run
    // wrote.
    RemoveFile(run.door_dir + "VENDAX.LOG");
    run.SetConfig([&](ConfigRecord& config) { config.LogFile = c.log_file; });
    run.options.args = {run.node, c.line};
    run.StartAtMenu();
    run.h().Send("Q");
    EXPECT_EQ(run.Join(), 0);
    const std::vector<std::string> logs = FindFiles(run.door_dir, "*.LOG");
    if (c.written.empty()) {
      EXPECT_TRUE(logs.empty());
    } else {
      ASSERT_EQ(logs, std::vector<std::string>{c.written});
      EXPECT_NE(run.files.Read("door/" + c.written).find("Exiting Vendax!"),
                std::string::npos);
    }
  }
}

TEST(Door, SysopKeysChangeTheCallersTime) {
  // Minutes left after the same call with and without the sysop's keys.
  auto minutes_after = [](const std::vector<PcKey>& keys, std::string* calls) {
    RecordingActions actions;
    testing::SampleDoorRun run(actions);
    run.StartAtMenu();
    for (const PcKey& key : keys) {
      run.h().Press(key);
      // Waiting after each key makes sure it has been handled before the next one, and before "Q"
      // ends the run.
      EXPECT_TRUE(run.h().WaitIdle());
    }
    run.h().Send("Q");
    EXPECT_EQ(run.Join(), 0);
    *calls = actions.calls;
    return run.h().services().console().minutes_left();
  };
  std::string calls;
  const int plain = minutes_after({}, &calls);
  // One press is worth two minutes, so two presses of Up give plain + 4 and one press of Down
  // gives plain - 2. Alt-C opens the chat and leaves the time as it was.
  EXPECT_EQ(minutes_after({ExtKey(scan::kUp), ExtKey(scan::kUp)}, &calls), plain + 4);
  EXPECT_EQ(minutes_after({ExtKey(scan::kDown)}, &calls), plain - 2);
  EXPECT_EQ(minutes_after({ExtKey(scan::kAltC)}, &calls), plain);
  // The string is overwritten by each run, so this is the record of the Alt-C run alone.
  EXPECT_EQ(calls, "C");
}

TEST(LineNumber, FromTheSecondParameter) {
  struct Case {
    std::string parameter;
    std::string line;
  };
  // "1234" is cut to its first three characters, giving "123". A sign is not accepted, so "-3"
  // falls back to "1", as do zeros of any length.
  const Case cases[] = {{"", "1"}, {"0", "1"}, {"000", "1"}, {"x", "1"}, {"7", "7"},
                        {"12", "12"}, {"1234", "123"}, {"-3", "1"}};
  for (const Case& c : cases) EXPECT_EQ(LineNumberFrom(c.parameter), c.line) << c.parameter;
}

TEST(StatusText, CallerCityAndLine) {
  // The text is cut at its first blank, so "2400 BAUD,N,8,1" leaves "2400". "LOCAL" has no blank
  // and is kept whole.
  EXPECT_EQ(ConnectText("2400 BAUD,N,8,1"), "2400 Bps");
  EXPECT_EQ(ConnectText("LOCAL"), "LOCAL Bps");
  const std::string text = CallerStatusText("Alex Morgan", "NEW YORK", "2400 Bps", "7");
  // The text before the padding has 35 characters: 11 for the name, 4 for " of ", 8 for the city,
  // 4 for " at " and 8 for the connect text. The line number therefore starts after 69 characters
  // whatever the caller's name.
  EXPECT_EQ(text, "Alex Morgan of New York at 2400 Bps" + std::string(69 - 35, ' ') +
                      "[Line 7]");
  // Each blank-separated word gets a capital, by the code page 437 pairs; "-" starts none.
  const struct {
    std::string city;
    std::string shown;
  } cities[] = {{"new york", "New York"},
                {"SAINT-ÉTIENNE", "Saint-étienne"},
                {"åRHUS  ÖSTER", "Århus  Öster"}};
  for (const auto& c : cities) {
    // Converted before the call because the width counts bytes: "É" is one byte in code page 437
    // but two in UTF-8, which would shift the padding.
    EXPECT_EQ(CallerStatusText("A", Cp437FromUtf8(c.city), "B", "1").substr(0, 69),
              PadRight("A of " + Cp437FromUtf8(c.shown) + " at B", 69))
        << c.city;
  }
  const std::string long_text =
      CallerStatusText(std::string(35, 'N'), std::string(40, 'c'), "38400 Bps", "1");
  EXPECT_EQ(long_text.size(), 69u + 8u);
  EXPECT_EQ(long_text.substr(69), "[Line 1]");
}

}  // namespace
}  // namespace vdx
