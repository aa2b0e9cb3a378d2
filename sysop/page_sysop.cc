/*
 * Runs a caller's page from the first checks to the record handed back to the BBS. PageSysop
 * starts with InPagingHours, whose PagingCheck carries the page limit, the verdict on the hours
 * and the system directory for the tune. PlayPageTune turns the steps into tones and waits, and
 * WaitWatching polls the local keyboard between short slices so that an answer cuts the tune
 * short. The page count and the chat wish are changed in session.exit_info and written at the end.
 */
#include "sysop/page_sysop.h"

#include <algorithm>
#include <string>

#include "console/door_services.h"
#include "console/drop_files.h"
#include "platform/card_numbers.h"
#include "platform/cell_screen.h"
#include "platform/clock.h"
#include "platform/cp437.h"
#include "platform/door_strings.h"
#include "platform/file_system.h"
#include "platform/local_console.h"
#include "platform/pc_colour.h"
#include "platform/session_end.h"
#include "session/door_context.h"
#include "session/menu_actions.h"
#include "sysop/paging_hours.h"
#include "sysop/status_line.h"
#include "sysop/sysop_chat.h"

namespace vdx {
namespace {

// Sets both the dashes shown above the input and the longest reason accepted, so the two stay
// equal.
constexpr int kReasonMax = 70;
constexpr int kReasonLayout = 6;

// Waits are cut into slices so that the time, the carrier and the keys are watched in them.
constexpr int kSliceMs = 50;
// With no tune to play the sysop still hears one bell.
constexpr TuneStep kSingleBell{880, 200, 0};

constexpr char kAnyKey[] = "Press [any key] to Continue...";

// The page box on the sysop's screen: columns 40 to 70, rows 10 to 15, light blue on blue.
void DrawPageBox(CellScreen& screen) {
  constexpr int kTop = 10, kBottom = 15, kLeft = 40, kRight = 70;
  const unsigned char attr = MakeAttr(1, pc::kLightBlue);
  // The screen takes one byte a cell in code page 437, whereas these characters are several bytes
  // long in UTF-8, so each is converted before it is put.
  const std::string horizontal = Cp437FromUtf8("═");
  const std::string vertical = Cp437FromUtf8("│");
  screen.ClearRegion(kTop, kLeft, kBottom, kRight, attr);
  for (int col = kLeft + 1; col < kRight; ++col) {
    screen.PutText(kTop, col, horizontal, attr);
    screen.PutText(kBottom, col, horizontal, attr);
  }
  for (int row = kTop + 1; row < kBottom; ++row) {
    screen.PutText(row, kLeft, vertical, attr);
    screen.PutText(row, kRight, vertical, attr);
  }
  screen.PutText(kTop, kLeft, Cp437FromUtf8("╒"), attr);
  screen.PutText(kTop, kRight, Cp437FromUtf8("╕"), attr);
  screen.PutText(kBottom, kLeft, Cp437FromUtf8("╘"), attr);
  screen.PutText(kBottom, kRight, Cp437FromUtf8("╛"), attr);
  // Put after the top edge, which it overwrites. Its 14 cells fill columns 56 to 69 and end just
  // before the corner at 70; a longer title would run over it.
  screen.PutText(kTop, 56, Cp437FromUtf8("╡ SysOp Page ╞"), attr);
  screen.PutText(12, 42, "(C) To break in for a chat!", attr);
  screen.PutText(13, 42, "(A) To terminate the page", attr);
}

// The sysop's answer among the keys pressed at the local keyboard: "A", "C" or 0.
unsigned char TakeSysopAnswer(Console& console) {
  LocalConsole& local = console.local();
  // Asking KeyPressed first keeps ReadKey from waiting. Other keys are read and dropped until an
  // answer turns up; keys behind the answer stay unread.
  while (local.KeyPressed()) {
    const PcKey key = local.ReadKey();
    if (key.extended()) continue;  // F7 is scan code 65, not "A"
    const unsigned char c = UpCase(key.ch);
    if (c == 'A' || c == 'C') return c;
  }
  return 0;
}

// Waits ms, watching the time, the carrier and the local keyboard; returns the sysop's
// answer when one came.
unsigned char WaitWatching(Console& console, int ms) {
  // A wait of 120 ms runs as slices of 50, 50 and 20. A wait of 0 returns at once without looking
  // at the keyboard.
  while (ms > 0) {
    const int slice = std::min(ms, kSliceMs);
    console.Sleep(slice);
    ms -= slice;
    console.CheckTime();
    if (const unsigned char answer = TakeSysopAnswer(console); answer != 0) return answer;
  }
  return 0;
}

void WillBreakInLater(Console& console) {
  console.PrintLn(pc::kBlack, pc::kLightRed, false,
                  "The system operator has been paged and will break in");
  console.PrintLn(pc::kBlack, pc::kLightRed, false, "for a chat when next available...");
  console.NewLine();
  console.PromptKey(kAnyKey, pc::kLightBlue);
}

// The steps of PAGE.RA in the system directory; a single bell when it is missing or cannot be
// read, so the page still goes through.
std::vector<TuneStep> LoadPageTune(DoorContext& door, const std::string& sys_dir) {
  // The directory and the file name are joined as they are, so sys_dir has to end in its
  // separator.
  std::string text;
  const IoError error =
      door.services().files().ReadWholeFile(sys_dir + kPageTuneName, &text);
  if (error != kIoOk) {
    door.services().Debug(std::string(kPageTuneName) + " not read (error " +
                          std::to_string(error) + "): a single bell");
    return {kSingleBell};
  }
  return ParsePageTune(text);
}

}  // namespace

PagingCheck InPagingHours(DoorContext& door) {
  PagingCheck check;
  // Done first because sys_dir is needed even when CONFIG.RA turns out unreadable: it is part of
  // the result and leads to both files.
  EndRun(GetSysDir(door.services(), door.flags(), &check.sys_dir));
  PagingRules rules;
  const Status status =
      ReadPagingRules(door.services().files(), check.sys_dir + kConfigRaName, &rules);
  if (!status.ok()) {
    door.services().Debug(status.message());
    door.log().Line("Error Reading CONFIG.RA for Page Times!");
    // Returned with config_read and in_hours still false and max_pages 0. That 0 is no limit, so
    // look at config_read before comparing with it.
    return check;
  }
  check.config_read = true;
  check.max_pages = rules.max_pages;
  check.in_hours = WithinPagingHours(rules, door.services().clock().Now());
  return check;
}

unsigned char PlayPageTune(Console& console, const std::vector<TuneStep>& steps) {
  // The waits below hold up the door, so pending output and the page box just drawn have to be
  // shown before the first tone.
  console.Flush();
  console.DrawLocal();
  for (const TuneStep& step : steps) {
    // A line with WAIT alone has no tone and goes straight to its silence.
    if (step.hertz > 0 && step.tone_ms > 0) {
      // The tone's length is kept by WaitWatching and not by the call to Tone, so the keyboard is
      // polled while it sounds.
      console.local().Tone(step.hertz, 0);
      if (const unsigned char answer = WaitWatching(console, step.tone_ms)) return answer;
    }
    if (const unsigned char answer = WaitWatching(console, step.wait_ms)) return answer;
    // A step whose tone and wait are both 0, such as a TONE line with unreadable numbers, never
    // polls the keys in WaitWatching. This look makes sure each step does.
    if (const unsigned char answer = TakeSysopAnswer(console)) return answer;
  }
  return 0;
}

void PageSysop(DoorContext& door) {
  Console& console = door.console();
  SessionValues& session = door.session();
  ExitInfoRecord& record = session.exit_info;
  // Taken once, before the caller types a reason; the page is judged by the time at which it was
  // asked for.
  const PagingCheck check = InPagingHours(door);

  // Tested ahead of the hours, and skipped without CONFIG.RA, where max_pages is 0 and a caller
  // with one page behind him would be told of a limit nobody set. This branch returns early, so
  // neither the count nor the chat wish changes.
  if (check.config_read && record.PagesThisCall() > check.max_pages) {
    console.ClearScreen();
    console.NewLine();
    console.PrintLn(pc::kBlack, pc::kLightRed, false,
                    "You have exceeded the maximum amount of pages per call.");
    console.PrintLn(pc::kBlack, pc::kLightRed, false, "Try leaving the system operator a message.");
    console.NewLine();
    console.PromptKey(kAnyKey, pc::kLightBlue);
    return;
  }

  if (!check.in_hours) {
    console.ClearScreen();
    console.NewLine();
    console.PrintLn(pc::kBlack, pc::kLightRed, false, "You have attempted to page outside paging hours!");
    console.NewLine();
    WillBreakInLater(console);
    door.log().Line("SysOp paged outside paging hours");
  } else {
    console.ClearScreen();
    console.SetColour(pc::kBlack, pc::kLightRed, false);
    console.PrintLn(pc::kBlack, pc::kLightRed, false,
                    Centre("Why would you like to chat to the sysop?", 80));
    console.NewLine();
    console.PrintLn(pc::kBlack, pc::kYellow, false, "     (" + std::string(kReasonMax, '-') + ")");
    // Six blanks put the input under the first dash, since the line above has five blanks and a
    // bracket before it.
    console.Print(pc::kBlack, pc::kCyan, false, "      ");
    const std::string reason = console.InputLine("", kInputAny, kReasonMax);
    // Enter alone plays no tune and adds no page to the count.
    if (!reason.empty()) {
      console.NewLine();
      console.PrintLn(pc::kBlack, pc::kCyan, false,
                      "Paging System Operator For A Chat... Won't be a sec....");
      // The reason can go in as typed, because the log masks card numbers itself; the status line
      // further down needs its own masking.
      door.log().Line("SysOp Paged : \"" + reason + "\"");
      DrawPageBox(console.screen());
      const unsigned char answer = PlayPageTune(console, LoadPageTune(door, check.sys_dir));
      // Counted however the tune ended: with "C", with "A" or with no answer.
      record.SetPagesThisCall(static_cast<uint16_t>(record.PagesThisCall() + 1));
      console.ClearScreen();
      if (answer == 'C') {
        door.actions().SysopChat(door);
      } else {
        // "A" and an unanswered page look the same to the caller, who is not told that the sysop
        // ended it.
        console.NewLine();
        WillBreakInLater(console);
      }
    }
    // The sysop's screen shows a card number in the reason as the logs do.
    door.status_line().SetText(kReasonLayout, 2, StatusText::Plain(MaskCardNumbers(reason)));
  }

  // Set for a page outside the hours too, so the BBS learns of the wish although no tune was
  // played.
  record.SetWantChat(true);
  // Without a BBS record to write, the new count and the wish stay in memory, where they still
  // apply to later pages of this run.
  if (!session.writes_bbs_record()) return;
  const Status written =
      WriteExitInfo(door.services().files(), session.exit_info_path, record);
  EndRun(written);
}

}  // namespace vdx
