#include "sysop/status_line.h"

#include "console/console.h"
#include "console/door_services.h"
#include "platform/cell_screen.h"
#include "platform/clock.h"
#include "platform/cp437.h"
#include "platform/local_console.h"
#include "platform/pc_colour.h"
#include "platform/pc_key.h"
#include "records/session_values.h"

namespace vdx {
namespace {

constexpr int kFirstRow = 24;
constexpr int kLastRow = 25;
constexpr int kTextColumn = 2;
constexpr int kNoticePauseMs = 2000;

const StatusText& NoText() {
  static const StatusText empty;
  return empty;
}

bool ValidPlace(int layout, int line) {
  return layout >= 1 && layout <= 10 && (line == 1 || line == 2);
}

}  // namespace

std::string TwoByteKey(unsigned char scan_code) {
  return std::string(1, '\0') + static_cast<char>(scan_code);
}

SysopStatusLine::SysopStatusLine(DoorServices& services) : services_(services) {}

StatusParticulars SysopStatusLine::Particulars() const {
  StatusParticulars p;
  if (session_ != nullptr) {
    p.caller_name = session_->caller_name;
    p.location = session_->caller_location;
    p.bbs_name = session_->bbs_name;
    p.sysop_name = session_->sysop_name;
  }
  p.this_node = services_.ThisNode();
  p.program_name = services_.program_name();
  p.start_date = services_.start_date();
  p.start_time = services_.start_time();
  return p;
}

void SysopStatusLine::BuildStatusTexts(const SessionValues& session) {
  session_ = &session;
  vdx::BuildStatusTexts(Particulars(), &layouts_);
  services_.console().RedrawStatus();
}

void SysopStatusLine::SetText(int layout, int line, StatusText text) {
  if (!ValidPlace(layout, line)) return;
  text.CutTo(kStatusTextMax);
  layouts_[static_cast<size_t>(layout - 1)][static_cast<size_t>(line - 1)] = std::move(text);
}

const StatusText& SysopStatusLine::Text(int layout, int line) const {
  return ValidPlace(layout, line)
             ? layouts_[static_cast<size_t>(layout - 1)][static_cast<size_t>(line - 1)]
             : NoText();
}

void SysopStatusLine::SelectStatus(int layout) {
  if (layout < 1 || layout > kHiddenLayout) return;
  Console& console = services_.console();
  console.ShowStatusLine(layout != kHiddenLayout);
  layout_ = layout;
  if (console.status_line_shown()) {
    SayWhenScreenTooSmall();
    StatusLine();
    return;
  }
  CellScreen& screen = console.screen();
  const int row = screen.CursorRow();
  const int col = screen.CursorCol();
  screen.ClearRegion(kFirstRow, 1, kLastRow, CellScreen::kColumns, 0x07);
  screen.SetCursor(row, col);
}

void SysopStatusLine::SayWhenScreenTooSmall() {
  if (told_screen_too_small_ || services_.local().ShowsWholeScreen()) return;
  told_screen_too_small_ = true;
  services_.Debug("Local screen smaller than 80 x 25: the status line's second row is lost");
  Console& console = services_.console();
  CellScreen& screen = console.screen();
  const unsigned char attr = screen.Attr();
  screen.SetAttr(MakeAttr(pc::kBlack, pc::kWhite));
  screen.Write(Cp437FromUtf8(
      "■ Local screen smaller than 80 x 25: the status line's second row is not shown\r\n"));
  screen.SetAttr(attr);
  console.KeepCursorAboveStatus();
  // In view for a moment before the door's screens go on (the start-up clears the screen).
  console.Sleep(kNoticePauseMs);
}

void SysopStatusLine::StatusLine() {
  Console& console = services_.console();
  CellScreen& screen = console.screen();
  console.KeepCursorAboveStatus();
  const int row = screen.CursorRow();
  const int col = screen.CursorCol();
  screen.ClearRegion(kFirstRow, 1, kLastRow, CellScreen::kColumns, kAttr);

  const int layout = layout_;
  // The security level as the caller's record holds it now: an order's upgrade shows at once.
  const StatusValues values = MakeStatusValues(
      session_ ? std::string_view(session_->baud_text) : std::string_view(),
      console.minutes_left(), session_ ? session_->exit_info.SecurityLevel() : 0,
      services_.clock().Now(), console.ansi_mode());
  std::array<StatusText, 2> lines;
  if (layout == 3) {
    std::array<uint8_t, 4> flags{};
    for (int set = 0; set < 4 && session_ != nullptr; ++set) {
      flags[static_cast<size_t>(set)] = session_->exit_info.Flags(set);
    }
    lines = Layout3Texts(Particulars(), flags, console.local_display());
  } else if (layout >= 1 && layout < kHiddenLayout) {
    lines = layouts_[static_cast<size_t>(layout - 1)];
  }
  screen.PutText(kFirstRow, kTextColumn, lines[0].Render(values), kAttr);
  screen.PutText(kLastRow, kTextColumn, lines[1].Render(values), kAttr);
  screen.SetCursor(row, col);
}

bool SysopStatusLine::ServeStatusKey(unsigned char scan_code) {
  if (scan_code >= scan::kF1 && scan_code <= scan::kF10) {
    SelectStatus(scan_code - scan::kF1 + 1);
    return true;
  }
  if (scan_code != scan::kAltD) return false;
  Console& console = services_.console();
  if (!console.local_mode()) console.SetLocalDisplay(!console.local_display());
  console.RedrawStatus();
  return true;
}

bool SysopStatusLine::ServeKey(std::string_view key, bool from_local) {
  const bool two_byte = key.size() == 2 && key[0] == '\0';
  if (two_byte) {
    // Two-byte keys come only from the local keyboard; a caller's bytes are never one.
    if (!from_local) return false;
    bool served = ServeStatusKey(static_cast<unsigned char>(key[1]));
    if (sysop_keys_enabled_ && RunKey(sysop_keys_, key)) served = true;
    return served;
  }
  return key.size() == 1 && user_keys_enabled_ && RunKey(user_keys_, key);
}

bool SysopStatusLine::AddSysopKey(std::string_view key, std::function<void()> action) {
  return AddKey(sysop_keys_, key, std::move(action));
}

bool SysopStatusLine::AddUserKey(std::string_view key, std::function<void()> action) {
  return AddKey(user_keys_, key, std::move(action));
}

bool SysopStatusLine::AddKey(std::vector<KeyEntry>& table, std::string_view key,
                             std::function<void()> action) {
  if (table.size() >= kKeyTableSize || key.empty() || key.size() > 2) return false;
  table.push_back({std::string(key), std::move(action)});
  return true;
}

bool SysopStatusLine::RunKey(const std::vector<KeyEntry>& table, std::string_view key) {
  for (const KeyEntry& entry : table) {
    if (entry.key != key) continue;
    // A copy: the action may run for long (a chat) and register keys meanwhile.
    const std::function<void()> action = entry.action;
    if (action) action();
    return true;
  }
  return false;
}

}  // namespace vdx
