#include "console/console.h"

#include <algorithm>
#include <exception>

#include "console/status_hooks.h"
#include "platform/caller_line.h"
#include "platform/cell_screen.h"
#include "platform/clock.h"
#include "platform/debug_log.h"
#include "platform/door_strings.h"
#include "platform/io_wait.h"
#include "platform/local_console.h"
#include "platform/session_end.h"
#include "platform/signals.h"

namespace vdx {
namespace {

// ANSI colour digit of a PC colour; the eight values twice, so 8-15 give the same digits.
constexpr char kAnsiDigit[16] = {'0', '4', '2', '6', '1', '5', '3', '7',
                                 '0', '4', '2', '6', '1', '5', '3', '7'};

// While output streams, the local screen is drawn at most this often, and the clock is read
// for it only after this many bytes of echo.
constexpr int64_t kDrawIntervalMs = 40;
constexpr size_t kDrawCheckBytes = 4096;

// The caller's screen cleared and the cursor home, in ANSI mode.
constexpr std::string_view kAnsiClear = "\x1b[2J\x1b[H";

}  // namespace

std::string ColourSequence(PcColour colour) {
  int foreground = colour.foreground & 15;
  const int background = colour.background & 15;
  const bool bold = foreground > 7;
  if (bold) foreground -= 8;
  std::string seq = "\x1b[";
  const char bold_digit = bold ? '1' : '0';
  if (colour.blink) {
    seq += bold_digit;
    seq += ";5";
  } else {
    seq += "0;";
    seq += bold_digit;
  }
  seq += ";3";
  seq += kAnsiDigit[foreground];
  seq += ";4";
  seq += kAnsiDigit[background];
  seq += 'm';
  return seq;
}

std::string ExpandColourCodes(std::string_view text, bool ansi) {
  if (text.find(kColourCodeMark) == std::string_view::npos) return std::string(text);
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == kColourCodeMark && i + 1 < text.size() && text[i + 1] == '[') {
      const char bg = i + 2 < text.size() ? text[i + 2] : '0';
      const char fg = i + 3 < text.size() ? text[i + 3] : '0';
      if (ansi) out += ColourSequence(ColourFromCode(bg, fg));
      i += 3;
      continue;
    }
    out += text[i];
  }
  return out;
}

Console::Console(Clock& clock, LocalConsole& local, DebugLog& debug)
    : clock_(clock),
      local_(local),
      debug_(debug),
      ansi_(local.Screen()),
      watched_(!local.Headless()),
      output_(clock),
      session_clock_(clock),
      keys_(*this),
      editor_(*this),
      waiter_factory_([](CallerLine* line, LocalConsole* console) {
        return MakePollWaiter(line, console);
      }),
      hangup_received_(&HangupReceived),
      break_received_(&BreakReceived) {}

Console::~Console() = default;

void Console::SetWaiterFactory(WaiterFactory factory) {
  waiter_factory_ = std::move(factory);
  waiter_.reset();
}

void Console::SetSignalChecks(std::function<bool()> hangup, std::function<bool()> brk) {
  hangup_received_ = std::move(hangup);
  break_received_ = std::move(brk);
}

void Console::AttachLine(std::unique_ptr<CallerLine> line) {
  line_ = std::move(line);
  output_.SetLine(line_.get());
  waiter_.reset();
}

CellScreen& Console::screen() { return local_.Screen(); }

InputWaiter& Console::waiter() {
  if (!waiter_) waiter_ = waiter_factory_(line_.get(), &local_);
  return *waiter_;
}

void Console::Block(int timeout_ms, bool want_output) {
  waiter().Wait(timeout_ms, want_output);
  session_clock_.TimePassed();
}

void Console::Reset() {
  const bool no_drain_wait = no_drain_wait_;
  local_mode_ = true;
  port_ = 0;
  driver_present_ = false;
  no_drain_wait_ = no_drain_wait;
  ansi_mode_ = false;
  local_display_ = true;
  status_line_shown_ = false;
  status_due_ = false;
  keep_port_at_exit_ = true;
  colour_ = OnBlack(pc::kWhite);
  session_clock_.Reset();
  keys_.Reset();
  editor_.Reset();
  hooks_ = ConsoleHooks{};
}

void Console::ChangeColour(PcColour colour) {
  colour_ = colour;
  SetColour(colour);
}

void Console::AddMinutes(int minutes) {
  session_clock_.AddMinutes(minutes);
  RedrawStatus();
}

// ---------------------------------------------------------------------------------------------
// Ends

void Console::End(int reason) {
  if (holds_ > 0) {
    if (held_reason_ < 0) held_reason_ = reason;
    return;
  }
  RaiseEnd(reason);
}

void Console::RaiseEnd(int reason) {
  held_reason_ = -1;
  if (end_handler_) end_handler_(reason);
  EndSession(reason);
}

void Console::ReleaseEnds(bool raise) {
  if (holds_ > 0) --holds_;
  if (holds_ == 0 && held_reason_ >= 0 && raise) RaiseEnd(held_reason_);
}

HeldEnds::HeldEnds(Console& console)
    : console_(console), unwinding_(std::uncaught_exceptions()) {
  console_.HoldEnds();
}

HeldEnds::~HeldEnds() noexcept(false) {
  console_.ReleaseEnds(std::uncaught_exceptions() == unwinding_);
}

// ---------------------------------------------------------------------------------------------
// Output to the caller

void Console::SendNow(std::string_view bytes) {
  if (local_mode_) return;
  // With nothing queued the text goes to the line straight from the caller's string; only
  // what the line does not take now is copied into the queue.
  output_.SendThrough(bytes);
  PushOutput(true);
}

void Console::StallCheck() {
  if (!output_.empty() && output_.Stalled()) {
    output_.Discard();
    debug_.Log("Output stalled");
    End(reason::kOutputStalled);
  }
}

void Console::PushOutput(bool tick) {
  while (!local_mode_ && !output_.TrySend()) {
    if (tick && !in_check_time_) CheckTimeWaiting();
    StallCheck();
    if (local_mode_ || output_.empty()) return;
    DrawLocal();
    const int64_t stall_left = output_.MsUntilStall();
    Block(static_cast<int>(std::clamp<int64_t>(stall_left, 10, session_clock_.MsToNextSlot())),
          true);
  }
  if (local_mode_) output_.Discard();
  if (draw_due_) DrawLocal();
}

void Console::Flush() { PushOutput(true); }

void Console::FinalFlush() {
  DrawLocal();
  if (local_mode_ || !line_) {
    output_.Discard();
    return;
  }
  // A bounded effort: the run is over, so neither the clock nor the caller is waited for long.
  for (int tries = 0; tries < 50 && !output_.TrySend(); ++tries) {
    if (!line_->Carrier()) break;
    Block(100, true);
  }
  output_.Discard();
}

void Console::Sleep(int ms) {
  Flush();
  DrawLocal();
  clock_.SleepMs(ms);
  session_clock_.TimePassed();
}

void Console::DrawLocal() {
  if (status_due_) RedrawStatus();
  draw_due_ = false;
  local_.Refresh();
  ++local_draws_;
  echoed_since_draw_check_ = 0;
  undrawn_since_ms_ = -1;
}

void Console::SendChar(unsigned char ch) {
  if (local_mode_) return;
  const char c = static_cast<char>(ch);
  output_.Append(std::string_view(&c, 1));
  if (output_.full()) PushOutput(true);
}

void Console::LocalEcho(std::string_view text) { ansi_.Feed(text); }

bool Console::EchoScreen(std::string_view text) {
  if ((!local_display_ && !local_mode_) || !watched_) return false;
  // A screen's text keeps above a status line that is shown.
  if (status_line_shown_) {
    ansi_.FeedAboveStatus(text);
  } else {
    ansi_.Feed(text);
  }
  // The screen is drawn once what it shows has waited the interval: a burst of output shorter
  // than that is drawn once, at its end (every wait and sleep draws first).
  if (undrawn_since_ms_ < 0) undrawn_since_ms_ = clock_.MonotonicMs();
  echoed_since_draw_check_ += text.size();
  if (echoed_since_draw_check_ < kDrawCheckBytes) return false;
  echoed_since_draw_check_ = 0;
  return clock_.MonotonicMs() - undrawn_since_ms_ >= kDrawIntervalMs;
}

void Console::SendString(std::string_view text) {
  if (local_display_ || local_mode_) LocalEcho(text);
  SendNow(text);
}

void Console::SendScreen(std::string_view text) {
  const bool draw = EchoScreen(text);
  if (local_mode_) {
    if (draw) DrawLocal();
    return;
  }
  // The caller's bytes first: drawing the terminal takes a moment, so the draw follows once
  // the queue has been handed over (below, or the next time).
  if (draw) draw_due_ = true;
  // Enough for a write: what waits leaves first, then the text goes to the line straight
  // from where it is; only what the line does not take is queued.
  if (output_.waiting() + text.size() >= OutputQueue::kFlushThreshold) {
    if (!output_.empty()) output_.TrySend();
    output_.SendThrough(text);
    PushOutput(true);
  } else {
    output_.Append(text);
    if (output_.full()) PushOutput(true);
  }
}

void Console::SendScreenEnd(std::string_view text) {
  if (local_mode_ || output_.waiting() + text.size() >= OutputQueue::kFlushThreshold) {
    SendScreen(text);
    Flush();
    return;
  }
  output_.Append(text);
  const bool sent = output_.TrySend();
  if (EchoScreen(text)) draw_due_ = true;
  if (!sent) PushOutput(true);
  if (draw_due_) DrawLocal();
}

void Console::SetColour(PcColour colour) {
  if (ansi_mode_) {
    const int key = (colour.background & 15) << 5 | (colour.foreground & 15) << 1 |
                    (colour.blink ? 1 : 0);
    if (key != colour_key_) {
      colour_sequence_ = ColourSequence(colour);
      colour_key_ = key;
    }
    // The local screen takes the colours directly, which is what interpreting the sequence
    // does, unless an unfinished sequence is open there and the bytes must join it.
    if (local_display_ || local_mode_) {
      if (ansi_.in_sequence()) {
        LocalEcho(colour_sequence_);
      } else {
        ansi_.ApplyColour(colour.background, colour.foreground, colour.blink);
      }
    }
    // Goes out with the text that follows, in the same write.
    if (!local_mode_) output_.Append(colour_sequence_);
  } else {
    ansi_.ApplyColour(colour.background, colour.foreground, colour.blink);
  }
}

void Console::PrintCore(PcColour colour, std::string_view text, bool crlf) {
  if (keys_.hotkey_hit()) return;
  // Plain text (the usual case) is sent as it stands, without a copy.
  std::string expanded;
  if (crlf || text.find(kColourCodeMark) != std::string_view::npos) {
    expanded = ExpandColourCodes(text, ansi_mode_);
    if (crlf) expanded += "\r\n";
    text = expanded;
  }
  CheckTime();
  // The later ticks of the print take the time the first one read, unless a wait in between
  // read it again: a print that does not wait takes no measurable time.
  if (colour != colour_) {
    colour_ = colour;
    Tick(false, true);
  }
  SetColour(colour);
  SendString(text);
  keys_.WatchHotkeys();
  Tick(false, true);
}

void Console::Print(PcColour colour, std::string_view text) { PrintCore(colour, text, false); }

void Console::PrintLn(PcColour colour, std::string_view text) {
  PrintCore(colour, text, true);
  KeepCursorAboveStatus();
}

void Console::LocalPrint(PcColour colour, std::string_view text) {
  SetColour(colour);
  if (local_display_ || local_mode_) LocalEcho(text);
}

void Console::LocalPrintLn(PcColour colour, std::string_view text) {
  std::string t(text);
  t += "\r\n";
  LocalPrint(colour, t);
  KeepCursorAboveStatus();
}

void Console::NewLine() {
  SendChar(13);
  SendChar(10);
  if (local_display_ || local_mode_) screen().Write("\r\n");
  KeepCursorAboveStatus();
}

void Console::KeepCursorAboveStatus() {
  if (status_line_shown_) ScrollAboveStatus();
}

void Console::ScrollAboveStatus() { screen().KeepCursorAbove(LocalAnsi::kRowsAboveStatus); }

void Console::RedrawStatus() {
  status_due_ = false;
  if (status_line_shown_) keys_.status().StatusLine();
}

void Console::StatusDue() {
  KeepCursorAboveStatus();
  status_due_ = status_line_shown_;
}

void Console::ClearScreen() {
  CellScreen& s = screen();
  s.SetAttr(MakeAttr(pc::kBlack, pc::kLightGrey));
  if (!status_line_shown_) {
    if (ansi_mode_) {
      Print(OnBlack(pc::kWhite), kAnsiClear);
    } else {
      s.Clear(s.Attr());
      SendChar(12);
    }
    return;
  }
  // Lines 24 and 25 of the local screen are the status line's; the caller's terminal has no
  // status rows, and an ANSI terminal takes a form feed for a line feed.
  if (ansi_mode_) {
    if (!local_mode_) output_.Append(kAnsiClear);
  } else {
    SendChar(12);
  }
  if (local_display_ || local_mode_) {
    for (int row = 1; row <= 23; ++row) s.ClearRegion(row, 1, row, CellScreen::kColumns, s.Attr());
  }
  s.SetCursor(1, 1);
}

void Console::EraseChar(unsigned char ch) {
  CheckTime();
  SendChar(8);
  SendChar(ch);
  SendChar(8);
  if (local_display_ || local_mode_) {
    CellScreen& s = screen();
    s.WriteChar(8);
    s.WriteChar(ch);
    s.WriteChar(8);
  }
}

void Console::AnsiGoto(int row, int column) {
  if (!ansi_mode_ || row < 0 || row > 25 || column < 0 || column > 80) return;
  Print(colour_, "\x1b[" + std::to_string(row) + ";" + std::to_string(column) + "H");
}

// ---------------------------------------------------------------------------------------------
// Waiting

void Console::WaitForInput() {
  // A section that holds the ends promised to be short: a key wait inside one would wait for
  // a caller who may be gone.
  if (held_reason_ >= 0) RaiseEnd(held_reason_);
  DrawLocal();
  const bool sent = local_mode_ || output_.TrySend();
  if (!sent) StallCheck();
  Block(session_clock_.MsToNextSlot(), !sent && !output_.empty());
}

// ---------------------------------------------------------------------------------------------
// Line and session

bool Console::OpenComm() {
  if (local_mode_) {
    driver_present_ = true;
    return true;
  }
  if (!line_) {
    std::string error;
    if (line_opener_) {
      OpenedLine opened = line_opener_(port_);
      if (opened.ok()) line_ = std::move(*opened);
      else error = opened.status().message();
    }
    output_.SetLine(line_.get());
    waiter_.reset();
    if (!line_) {
      debug_.Log("Cannot open the caller's line: " + error);
      driver_present_ = false;
      return false;
    }
  }
  driver_present_ = true;
  return true;
}

void Console::CloseComm() {
  FinalFlush();
  ReleaseLine();
  driver_present_ = false;
}

void Console::ReleaseLine() {
  if (!line_) return;
  line_->Release();
  output_.SetLine(nullptr);
  line_.reset();
  waiter_.reset();
  local_mode_ = true;
}

bool Console::CarrierDetected() {
  if (local_mode_) return true;
  if (hangup_received_ && hangup_received_()) return false;
  return !line_ || line_->Carrier();
}

void Console::SetDtr(bool on) {
  if (!local_mode_ && line_) line_->SetDtr(on);
}

void Console::HangUp() {
  FinalFlush();
  if (!local_mode_ && line_) line_->Disconnect();
  SetDtr(false);
  clock_.SleepMs(700);
  SetDtr(true);
  clock_.SleepMs(700);
  debug_.Log("Hanging up...");
  local_mode_ = true;
  RaiseEnd(reason::kHangUp);
}

void Console::EndWithCarrierLost() {
  // Once: the signal stays noted, and the exit procedure must not be cut short by it.
  carrier_lost_ = true;
  local_mode_ = true;
  output_.Discard();
  End(reason::kCarrierLost);
}

void Console::CheckTime() { Tick(false, false); }

void Console::CheckTimeWaiting() { Tick(true, false); }

void Console::Tick(bool force_carrier, bool reuse_time) {
  if (in_check_time_) return;
  in_check_time_ = true;
  struct Leave {
    bool& flag;
    ~Leave() { flag = false; }
  } leave{in_check_time_};

  if (break_received_ && break_received_()) End(reason::kCtrlBreak);
  // SIGHUP or SIGTERM: the BBS or the sysop wants the door gone, whether or not there is a
  // caller's line, so the run ends as for a lost carrier in every mode.
  if (!carrier_lost_ && hangup_received_ && hangup_received_()) EndWithCarrierLost();
  const SessionClock::Tick tick = session_clock_.Advance(force_carrier, reuse_time, !local_mode_);
  if (tick.new_slot) {
    if (hooks_.tick) hooks_.tick();
    RedrawStatus();
  }
  if (tick.new_minute) MinuteTick();
  if (tick.test_carrier && !local_mode_ && !CarrierDetected()) EndWithCarrierLost();
}

void Console::MinuteTick() {
  session_clock_.TakeMinute();
  if (hooks_.minute) hooks_.minute();
  RedrawStatus();
  const int left = session_clock_.minutes_left();
  if (left < 3 && hooks_.low_time) hooks_.low_time();
  if (left < 1) End(reason::kTimeLimit);
  if (local_mode_ || !session_clock_.waiting_for_key()) return;
  const int idle_left = session_clock_.CountIdleMinute();
  if (idle_left == 1) {
    SendChar(7);
  } else if (idle_left <= 0) {
    SendChar(7);
    SendChar(7);
    SendChar(7);
    FinalFlush();
    clock_.SleepMs(1000);
    End(reason::kInactivity);
  }
}

}  // namespace vdx
