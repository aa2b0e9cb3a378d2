/*
 * Moves text to the caller and the local screen, takes keys from both sides, and ends the run when
 * time, carrier or output gives out. A print echoes locally, then goes to the line, with whatever
 * the line refuses kept in out_ from out_pos_ on. Key reads poll both sides and block in the
 * waiter between rounds, after trying to send what is still buffered. Both paths run Tick, which
 * can call hooks or end the session, so a plain print may not return. Setting local_mode silences
 * the line side, which the closing steps rely on; a line must be opened or attached, and
 * local_mode off, before bytes reach a caller.
 */
#include "doorsvc/console.h"

#include <algorithm>

#include "doorsvc/debug_log.h"
#include "doorsvc/door_strings.h"
#include "doorsvc/session_end.h"
#include "doorsvc/status_hooks.h"
#include "platform/caller_line.h"
#include "platform/clock.h"
#include "platform/io_wait.h"
#include "platform/local_console.h"
#include "platform/signals.h"

namespace vdx {
namespace {

// ANSI colour digit of a PC colour; the eight values twice, so 8-15 give the same digits.
constexpr char kAnsiDigit[16] = {'0', '4', '2', '6', '1', '5', '3', '7',
                                 '0', '4', '2', '6', '1', '5', '3', '7'};

// The slot length and the time after which output that makes no progress ends the run.
constexpr int kSlotMs = 5000;
// Counted from the last bytes the line accepted, not from the start of a send, so a slow line that
// keeps taking bytes does not end the run.
constexpr int64_t kStallMs = 60000;
// Buffered output above this is handed to the line at once.
constexpr size_t kFlushThreshold = 16 * 1024;
// Between waits the carrier (a system call on a real line) is tested at most this often.
constexpr int64_t kCarrierTestMs = 20;

// Only capitals are read as hex letters: 'A' gives 10, 'a' gives 0.
int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return 0;
}

// Codes 8, 13 and 16 must stay outside this set, because InputLine tests it before it handles
// backspace and Enter. The flag adds 9 and 15, which InputWrap serves itself as tab and rub-out.
bool IsControlKey(unsigned char c, bool tab_and_si) {
  if ((c >= 1 && c <= 6) || c == 14 || (c >= 17 && c <= 28) || c >= 128) return true;
  return tab_and_si && (c == 9 || c == 15);
}

}  // namespace

// Background 1 with foreground 14 gives ESC[0;1;33;44m, and with blink ESC[1;5;33;44m: 14 is bold
// plus colour 6, whose digit is 3, and colour 1 has digit 4.
std::string ColourSequence(int background, int foreground, bool blink) {
  foreground &= 15;
  background &= 15;
  const bool bold = foreground > 7;
  if (bold) foreground -= 8;
  std::string seq = "\x1b[";
  const char bold_digit = bold ? '1' : '0';
  if (blink) {
    seq += bold_digit;
    seq += ";5";
  } else {
    // The leading 0 resets the attributes, so a blink left on by earlier text stops here.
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
      // For chr(11) "[9E" the 9 becomes blink on background 1 and the E foreground 14. Digits cut
      // off by the end of the text count as 0.
      int bg = i + 2 < text.size() ? HexDigit(text[i + 2]) : 0;
      const int fg = i + 3 < text.size() ? HexDigit(text[i + 3]) : 0;
      const bool blink = bg > 7;
      if (blink) bg -= 8;
      if (ansi) out += ColourSequence(bg, fg, blink);
      // Skips the bracket and both digits; the loop's own step skips the mark. A mark without a
      // bracket is copied as ordinary text.
      i += 3;
      continue;
    }
    out += text[i];
  }
  return out;
}

KeySet KeySetOf(std::string_view keys) {
  KeySet set;
  for (unsigned char c : keys) set.set(c);
  return set;
}

// status_ is set from default_status_, so that member must stay declared first: members are built
// in declaration order, whatever the order of this list. From then on status_ is not null, which
// is why it is called without a test.
Console::Console(Clock& clock, LocalConsole& local, DebugLog& debug)
    : clock_(clock),
      local_(local),
      debug_(debug),
      ansi_(local.Screen()),
      default_status_(std::make_unique<StatusHooks>()),
      status_(default_status_.get()),
      waiter_factory_([](CallerLine* line, LocalConsole* console) {
        return MakePollWaiter(line, console);
      }),
      hangup_received_(&HangupReceived),
      break_received_(&BreakReceived) {}

// Defined here because the header only forward-declares the types held by unique_ptr, and deleting
// them needs their full definitions.
Console::~Console() = default;

void Console::SetWaiterFactory(WaiterFactory factory) {
  waiter_factory_ = std::move(factory);
  // The next wait builds a waiter with the new factory.
  waiter_.reset();
}

void Console::SetStatusHooks(StatusHooks* hooks) {
  status_ = hooks ? hooks : default_status_.get();
}

void Console::SetSignalChecks(std::function<bool()> hangup, std::function<bool()> brk) {
  hangup_received_ = std::move(hangup);
  break_received_ = std::move(brk);
}

void Console::AttachLine(std::unique_ptr<CallerLine> line) {
  line_ = std::move(line);
  // The waiter was made for the old line pointer, so it must go when the line changes; waiter()
  // makes another at the next wait.
  waiter_.reset();
}

CellScreen& Console::screen() { return local_.Screen(); }

InputWaiter& Console::waiter() {
  if (!waiter_) waiter_ = waiter_factory_(line_.get(), &local_);
  return *waiter_;
}

void Console::Block(int timeout_ms, bool want_output) {
  waiter().Wait(timeout_ms, want_output);
  tick_time_fresh_ = false;  // time has passed
}

// ---------------------------------------------------------------------------------------------
// Output to the caller

void Console::Queue(std::string_view bytes) {
  if (state_.local_mode || bytes.empty()) return;
  // Everything queued earlier has been handed over, so the storage starts again and the next
  // leftover opens its own stall count instead of inheriting an old one.
  if (out_pos_ == out_.size()) {
    out_.clear();
    out_pos_ = 0;
    progress_noted_ = false;
  }
  out_.append(bytes);
}

bool Console::TrySend() {
  // Without a line the bytes are dropped and success is reported; otherwise PushOutput would keep
  // looping on a buffer that nothing empties.
  if (state_.local_mode || !line_) {
    out_.clear();
    out_pos_ = 0;
    return true;
  }
  bool progress = false;
  while (out_pos_ < out_.size()) {
    const size_t n = line_->Send(std::string_view(out_).substr(out_pos_));
    // The line may take only part of the text, so the loop offers the rest again until nothing
    // more is accepted.
    if (n == 0) break;
    out_pos_ += n;
    progress = true;
  }
  if (out_pos_ < out_.size()) {
    // The clock is read only when output is left waiting: the stall time counts from here.
    if (progress || !progress_noted_) {
      last_progress_ms_ = clock_.MonotonicMs();
      progress_noted_ = true;
    }
    return false;
  }
  out_.clear();
  out_pos_ = 0;
  return true;
}

// Buffered bytes, such as a colour sequence from SetColour, must leave before newer text, so the
// direct route is open only while the buffer is empty.
void Console::SendNow(std::string_view bytes) {
  if (state_.local_mode) return;
  // With nothing buffered the text goes to the line straight from the caller's string; only
  // what the line does not take now is copied into the buffer.
  if (out_pos_ == out_.size() && line_) {
    while (!bytes.empty()) {
      const size_t n = line_->Send(bytes);
      if (n == 0) break;
      bytes.remove_prefix(n);
    }
  }
  Queue(bytes);
  PushOutput(true);
}

void Console::StallCheck() {
  // Relies on a TrySend that left bytes behind, since that sets last_progress_ms_; both callers
  // try to send first. The buffer is emptied before the end so that later steps do not wait on the
  // same bytes.
  if (out_pos_ < out_.size() && clock_.MonotonicMs() - last_progress_ms_ >= kStallMs) {
    out_.clear();
    out_pos_ = 0;
    debug_.Log("Output stalled");
    EndSession(reason::kOutputStalled);
  }
}

void Console::PushOutput(bool tick) {
  while (!TrySend()) {
    if (tick && !in_check_time_) CheckTimeWaiting();
    StallCheck();
    if (state_.local_mode) return;
    local_.Refresh();
    const int64_t stall_left = kStallMs - (clock_.MonotonicMs() - last_progress_ms_);
    // Sleeps until the stall limit or the next slot, whichever comes first: after 58 s without
    // progress and 3400 ms before the slot, it waits 2000 ms. MsToNextSlot gives at least 10,
    // which keeps clamp's lower bound from exceeding its upper one.
    Block(static_cast<int>(std::clamp<int64_t>(stall_left, 10, MsToNextSlot())), true);
  }
}

void Console::Flush() { PushOutput(true); }

// Runs neither Tick nor StallCheck, so it does not start another end of the session while one is
// under way. With 50 rounds and a timeout of 100 ms each, it gives up after about 5 seconds and
// drops the rest.
void Console::FinalFlush() {
  if (state_.local_mode || !line_) {
    out_.clear();
    out_pos_ = 0;
    return;
  }
  // A bounded effort: the run is over, so neither the clock nor the caller is waited for long.
  for (int tries = 0; tries < 50 && !TrySend(); ++tries) {
    if (!line_->Carrier()) break;
    Block(100, true);
  }
  out_.clear();
  out_pos_ = 0;
}

void Console::SendChar(unsigned char ch) {
  if (state_.local_mode) return;
  const char c = static_cast<char>(ch);
  Queue(std::string_view(&c, 1));
  // Below the threshold the character just waits for the next send or key wait, so single
  // characters do not each cost a write.
  if (out_.size() - out_pos_ >= kFlushThreshold) PushOutput(true);
}

void Console::LocalEcho(std::string_view text) { ansi_.Feed(text); }

void Console::SendString(std::string_view text) {
  if (state_.local_display || state_.local_mode) LocalEcho(text);
  SendNow(text);
}

void Console::SetColour(int background, int foreground, bool blink) {
  if (state_.ansi_mode) {
    // Packs the request into one number so that a repeated colour reuses the built string:
    // background 1, foreground 14, no blink gives 32 + 28 = 60. The start value -1 matches no
    // request.
    const int key = (background & 15) << 5 | (foreground & 15) << 1 | (blink ? 1 : 0);
    if (key != colour_key_) {
      colour_sequence_ = ColourSequence(background, foreground, blink);
      colour_key_ = key;
    }
    // The local screen takes the colours directly, which is what interpreting the sequence
    // does, unless an unfinished sequence is open there and the bytes must join it.
    if (state_.local_display || state_.local_mode) {
      if (ansi_.in_sequence()) {
        LocalEcho(colour_sequence_);
      } else {
        ansi_.ApplyColour(background, foreground, blink);
      }
    }
    // Goes out with the text that follows, in the same write.
    Queue(colour_sequence_);
  } else {
    // A caller without ANSI gets no colour bytes, but the local screen still follows the colours.
    ansi_.ApplyColour(background, foreground, blink);
  }
}

void Console::PrintCore(int background, int foreground, bool blink, std::string_view text,
                        bool crlf) {
  // Stopped text is lost, not postponed. A kept hotkey lifts the stop when it is read; a dropped
  // one leaves it in force until SetHotKeys or ClearHotKeys.
  if (state_.hotkeys_enabled && state_.hotkey_hit) return;
  // Plain text (the usual case) is sent as it stands, without a copy.
  std::string expanded;
  if (crlf || text.find(kColourCodeMark) != std::string_view::npos) {
    expanded = ExpandColourCodes(text, state_.ansi_mode);
    if (crlf) expanded += "\r\n";
    // From here text points into expanded, which is why that string is declared outside this
    // block.
    text = expanded;
  }
  CheckTime();
  // The later ticks of the print take the time the first one read, unless a wait in between
  // read it again: a print that does not wait takes no measurable time.
  if (background != state_.background || foreground != state_.foreground ||
      blink != state_.blink) {
    state_.background = background;
    state_.foreground = foreground;
    state_.blink = blink;
    Tick(false, true);
  }
  // Needed even when the request equals the last one: LocalPrint changes the colours without
  // noting them in state_.
  SetColour(background, foreground, blink);
  SendString(text);
  // Looked at only after the text has gone out, so a hotkey stops the next print and not this one.
  HotkeyWatch();
  Tick(false, true);
}

void Console::Print(int background, int foreground, bool blink, std::string_view text) {
  PrintCore(background, foreground, blink, text, false);
}

void Console::PrintLn(int background, int foreground, bool blink, std::string_view text) {
  PrintCore(background, foreground, blink, text, true);
  KeepCursorAboveStatus();
}

void Console::LocalPrintCore(int background, int foreground, bool blink, std::string_view text) {
  SetColour(background, foreground, blink);
  if (state_.local_display || state_.local_mode) LocalEcho(text);
}

void Console::LocalPrint(int background, int foreground, bool blink, std::string_view text) {
  LocalPrintCore(background, foreground, blink, text);
}

void Console::LocalPrintLn(int background, int foreground, bool blink, std::string_view text) {
  std::string t(text);
  t += "\r\n";
  LocalPrintCore(background, foreground, blink, t);
  KeepCursorAboveStatus();
}

// Only queues for the caller and ignores a hotkey stop, unlike PrintLn; the bytes leave with the
// next send or wait.
void Console::NewLine() {
  SendChar(13);
  SendChar(10);
  if (state_.local_display || state_.local_mode) screen().Write("\r\n");
  KeepCursorAboveStatus();
}

void Console::KeepCursorAboveStatus() {
  if (!state_.status_line_shown) return;
  CellScreen& s = screen();
  // A line feed on row 23 puts the cursor on row 24. Rows 1-23 then move up one, row 23 is blanked
  // and the cursor returns to it in the same column.
  if (s.CursorRow() < 24) return;
  const int col = s.CursorCol();
  s.ScrollUp(1, 23, s.Attr());
  s.ClearRegion(23, 1, 23, CellScreen::kColumns, s.Attr());
  s.SetCursor(23, col);
}

void Console::RedrawStatus() {
  if (state_.status_line_shown) status_->StatusLine();
}

void Console::ClearScreen() {
  CellScreen& s = screen();
  s.SetAttr(MakeAttr(0, 7));
  if (!state_.status_line_shown) {
    if (state_.ansi_mode) {
      // Being a Print, this also clears the local screen through the echo, leaves 0 and 15 as the
      // current colours, and does nothing while a hotkey has stopped the output.
      Print(0, 15, false, "\x1b[2J");
    } else {
      s.Clear(s.Attr());
      SendChar(12);
    }
    return;
  }
  SendChar(12);
  if (state_.local_display || state_.local_mode) {
    // Cleared row by row so that rows 24 and 25 keep the status line.
    for (int row = 1; row <= 23; ++row) s.ClearRegion(row, 1, row, CellScreen::kColumns, s.Attr());
  }
  s.SetCursor(1, 1);
}

void Console::EraseChar(unsigned char ch) {
  CheckTime();
  SendChar(8);
  SendChar(ch);
  SendChar(8);
  if (state_.local_display || state_.local_mode) {
    CellScreen& s = screen();
    s.WriteChar(8);
    s.WriteChar(ch);
    s.WriteChar(8);
  }
}

void Console::AnsiGoto(int row, int column) {
  if (!state_.ansi_mode || row < 0 || row > 25 || column < 0 || column > 80) return;
  // Printing in the current colours leaves the noted colours as they are.
  Print(state_.background, state_.foreground, state_.blink,
        "\x1b[" + std::to_string(row) + ";" + std::to_string(column) + "H");
}

// ---------------------------------------------------------------------------------------------
// Keys

bool Console::CallerCharWaiting() {
  return !state_.local_mode && line_ && line_->InputReady();
}

unsigned char Console::ReadLocalKey() {
  const PcKey key = local_.ReadKey();
  state_.key_from_local = true;
  state_.extended_key = key.extended();
  return key.extended() ? key.scan : key.ch;
}

void Console::HotkeyWatch() {
  if (!state_.hotkeys_enabled) return;
  unsigned char key;
  if (CallerCharWaiting()) {
    key = ReadKeyRaw();
  } else if (local_.KeyPressed()) {
    key = ReadLocalKey();
  } else {
    return;
  }
  // A two-byte local key (an arrow, a function key) is never a hotkey: its scan code would
  // read as a letter (cursor down is 80, "P").
  const bool extended = state_.extended_key;
  // Cleared here so that the next reader does not take its own key for a two-byte one.
  state_.extended_key = false;
  key = UpCase(key);
  state_.pending_key = key;
  if (!extended && state_.hotkey_set[key]) {
    state_.hotkey_hit = true;
    // The output still stops, but no key is left for the next read.
    if (state_.drop_hotkey) state_.pending_key = 0;
  } else {
    // Any other key typed during output is used up: it has already been taken from its source and
    // is not put back.
    state_.pending_key = 0;
    state_.hotkey_hit = false;
  }
}

// Slots follow the wall clock. At 12:03:07.25, 187 seconds into the hour leave a remainder of 2,
// so 2250 ms have passed and 2750 remain.
int Console::MsToNextSlot() {
  const DateTime now = clock_.Now();
  const int into = ((now.minute * 60 + now.second) % 5) * 1000 + now.hundredths * 10;
  return std::max(10, kSlotMs - into);
}

void Console::WaitForInput(int limit_ms) {
  local_.Refresh();
  // Tried before blocking, so a prompt still in the buffer is offered to the line before the wait
  // for its answer.
  const bool sent = TrySend();
  if (!sent) StallCheck();
  int timeout = MsToNextSlot();
  if (limit_ms >= 0) timeout = std::min(timeout, limit_ms);
  Block(timeout, !sent);
}

unsigned char Console::ReadKeyRaw() {
  // A key caught by HotkeyWatch was typed before anything still waiting, so it is returned first,
  // and reading it lifts the output stop.
  if (state_.pending_key != 0 && state_.hotkeys_enabled) {
    const unsigned char key = state_.pending_key;
    state_.pending_key = 0;
    state_.hotkey_hit = false;
    return key;
  }
  if (CallerCharWaiting()) {
    CheckTime();
    state_.key_from_local = false;
    return line_->ReadChar();
  }
  if (local_.KeyPressed()) {
    CheckTime();
    return ReadLocalKey();
  }
  // The inactivity allowance is renewed only when there is really a wait; a key already present
  // returns above.
  state_.inactivity_countdown = state_.inactivity_timeout;
  unsigned char key = 0;
  while (true) {
    // Set again in each round because a hook run by the tick may read a key itself and leave the
    // flag cleared.
    state_.waiting_for_key = true;
    CheckTimeWaiting();
    bool local_taken = false;
    if (local_.KeyPressed()) {
      key = ReadLocalKey();
      local_taken = true;
    }
    if (CallerCharWaiting()) {
      state_.key_from_local = false;
      key = line_->ReadChar();
      break;
    }
    if (local_taken) break;
    WaitForInput();
  }
  // Cleared before the last tick, so a minute that turns over there is not counted as inactivity.
  state_.waiting_for_key = false;
  CheckTime();
  return key;
}

bool Console::InputPending() {
  return CallerCharWaiting() || local_.KeyPressed() ||
         (state_.pending_key != 0 && state_.hotkeys_enabled);
}

unsigned char Console::GetKey() {
  state_.extended_key = false;
  while (true) {
    CheckTime();
    state_.inactivity_countdown = state_.inactivity_timeout;
    while (true) {
      // Set only around this tick: if the idle hook prints and a minute turns over meanwhile, that
      // minute does not count as inactivity.
      state_.waiting_for_key = true;
      CheckTimeWaiting();
      state_.waiting_for_key = false;
      if (hooks_.idle) hooks_.idle();
      if (InputPending()) break;
      WaitForInput();
    }
    if (state_.pending_key != 0 && state_.hotkeys_enabled) {
      const unsigned char key = state_.pending_key;
      state_.pending_key = 0;
      state_.hotkey_hit = false;
      return key;
    }
    if (local_.KeyPressed()) {
      const PcKey key = local_.ReadKey();
      state_.key_from_local = true;
      if (!key.extended()) {
        state_.extended_key = false;
        const char c = static_cast<char>(key.ch);
        // A served key yields nothing to the caller of GetKey, and the outer loop starts over with
        // a full inactivity allowance.
        if (status_->ServeKey(std::string_view(&c, 1), true)) continue;
        return key.ch;
      }
      state_.extended_key = true;
      // The leading 0 marks a two-byte key, so scan code 80 is not mistaken for the letter "P".
      // The length is passed explicitly because a C string would end at that 0.
      const char two[2] = {0, static_cast<char>(key.scan)};
      status_->ServeKey(std::string_view(two, 2), true);
      // Served or not, a two-byte key produces no character.
      state_.extended_key = false;
      continue;
    }
    if (CallerCharWaiting()) {
      const unsigned char ch = ReadKeyRaw();
      if (ch == 0) continue;  // a caller's NUL is no key
      const char c = static_cast<char>(ch);
      if (status_->ServeKey(std::string_view(&c, 1), false)) continue;
      return ch;
    }
  }
}

void Console::SetHotKeys(bool keep_key, const KeySet& keys) {
  state_.hotkey_set = keys;
  state_.hotkeys_enabled = true;
  state_.hotkey_hit = false;
  state_.drop_hotkey = !keep_key;
}

// A kept key has to be read before this call, since the readers ignore pending_key while hotkeys
// are off.
void Console::ClearHotKeys() {
  state_.hotkeys_enabled = false;
  state_.hotkey_set.reset();
  state_.hotkey_hit = false;
  state_.drop_hotkey = false;
}

// ---------------------------------------------------------------------------------------------
// Line editing

void Console::Backspace() {
  // With nothing typed there is nothing to rub out, so backspace cannot eat into the prompt before
  // the field.
  if (state_.line_buffer.empty()) return;
  state_.line_buffer.pop_back();
  EraseChar(' ');
}

// Edits state_.line_buffer in place, because Backspace works on that same buffer; the caller gets
// a copy.
std::string Console::InputLine(std::string_view mask, int kind, int maximum) {
  maximum = std::clamp(maximum, 0, 255);
  std::string& buffer = state_.line_buffer;
  buffer.clear();
  while (true) {
    unsigned char c = GetKey();
    if (state_.extended_key) continue;
    const bool backspace = c == 8 || c == 16 || c == 127;
    if (kind == kInputDigits && !backspace && c != 13 && !(c >= '0' && c <= '9')) continue;
    if (IsControlKey(c, true) && !state_.control_chars_allowed) continue;
    if (backspace) {
      Backspace();
      continue;
    }
    if (c == 13) break;
    if (kind == kInputUpper) c = UpCase(c);
    // Backspace and Enter were handled above, so they still work in a full field. With a maximum
    // of 0 each accepted character only rings the bell.
    if (static_cast<int>(buffer.size()) >= maximum) {
      Print(state_.background, state_.foreground, state_.blink, "\a");
      continue;
    }
    buffer += static_cast<char>(c);
    const char echo = mask.empty() ? static_cast<char>(c) : mask[0];
    Print(state_.background, state_.foreground, state_.blink, std::string_view(&echo, 1));
  }
  NewLine();
  RedrawStatus();
  return buffer;
}

std::string Console::InputWrap(int maximum, int tab_width, int foreground) {
  if (maximum <= 0) maximum = 77;
  // A full line briefly takes one character more before it wraps, so the buffer reaches at most
  // 255.
  maximum = std::min(maximum, 254);
  if (tab_width > 32) tab_width = 8;
  if (foreground > 15 || foreground < 0) foreground = 7;
  std::string& buffer = state_.line_buffer;
  // The word carried over from the last call is shown and can be edited as if it had just been
  // typed.
  buffer = state_.wrap_carry;
  Print(0, foreground, false, buffer);
  while (true) {
    const unsigned char c = GetKey();
    if (state_.extended_key) continue;
    if (c == 8 || c == 15 || c == 16 || c == 127) {
      Backspace();
      continue;
    }
    if (c == 13) {
      NewLine();
      state_.wrap_carry.clear();
      break;
    }
    if (c == 9) {
      // A tab becomes a fixed number of blanks, not a move to a tab stop, and stops at the maximum
      // without wrapping.
      for (int i = 0; i < tab_width && static_cast<int>(buffer.size()) < maximum; ++i) {
        Print(0, foreground, false, " ");
        buffer += ' ';
      }
      continue;
    }
    if (IsControlKey(c, false) && !state_.control_chars_allowed) continue;
    const char ch = static_cast<char>(c);
    if (static_cast<int>(buffer.size()) < maximum) {
      Print(0, foreground, false, std::string_view(&ch, 1));
      buffer += ch;
      continue;
    }
    // The line is full: the word being typed moves to the next line.
    buffer += ch;
    int blank = 0;  // 1-based position of the last blank at or before the maximum
    // A blank in the first column is not a place to break, since the line would hold nothing else.
    for (int pos = maximum; pos >= 2; --pos) {
      if (buffer[static_cast<size_t>(pos - 1)] == ' ') {
        blank = pos;
        break;
      }
    }
    // A single unbroken word is not split back: the extra character stays on this line, which is
    // then maximum + 1 long, and nothing is carried.
    if (blank == 0) {
      Print(0, foreground, false, std::string_view(&ch, 1));
      state_.wrap_carry.clear();
      NewLine();
      break;
    }
    // With maximum 10, typing "d" after "hello worl" finds the blank at 6: "hello " stays and
    // "world" is carried.
    state_.wrap_carry = buffer.substr(static_cast<size_t>(blank), 35);
    buffer.resize(static_cast<size_t>(blank));
    // The character that overflowed was never shown, so in that example the 5 rub-outs remove
    // "worl" and the blank before it.
    for (int i = 0; i < maximum - blank + 1; ++i) EraseChar(' ');
    NewLine();
    break;
  }
  RedrawStatus();
  return buffer;
}

unsigned char Console::AskYesNo(std::string_view prompt, int colour) {
  Print(0, colour, false, prompt);
  unsigned char answer;
  do {
    answer = UpCase(GetKey());
  } while (answer != 'Y' && answer != 'N');
  const char a = static_cast<char>(answer);
  Print(0, colour, false, std::string_view(&a, 1));
  // Rubs out exactly what was shown: the prompt's visible characters and the answer.
  for (int i = 0; i < VisibleLength(prompt) + 1; ++i) EraseChar(' ');
  return answer;
}

void Console::PromptKey(std::string_view prompt, int colour) {
  Print(0, colour, false, prompt);
  GetKey();
  for (int i = 0; i < VisibleLength(prompt); ++i) EraseChar(' ');
}

// ---------------------------------------------------------------------------------------------
// Line and session

bool Console::OpenComm() {
  if (state_.local_mode) {
    state_.driver_present = true;
    return true;
  }
  if (!line_) {
    std::string error;
    // An attached line skips this block. Without an opener line_ stays null, and the failure is
    // reported below.
    if (line_opener_) line_ = line_opener_(state_.port, &error);
    waiter_.reset();
    if (!line_) {
      debug_.Log("Cannot open the caller's line: " + error);
      state_.driver_present = false;
      return false;
    }
  }
  state_.driver_present = true;
  return true;
}

void Console::CloseComm() {
  // Must come before the release, while there is still a line to send on.
  FinalFlush();
  ReleaseLine();
  state_.driver_present = false;
}

void Console::ReleaseLine() {
  if (!line_) return;
  line_->Release();
  line_.reset();
  waiter_.reset();
  // Later output and carrier tests then take their local branches instead of looking for a line.
  state_.local_mode = true;
}

bool Console::CarrierDetected() {
  if (state_.local_mode || state_.ignore_carrier) return true;
  if (hangup_received_ && hangup_received_()) return false;
  // No line yet counts as connected, so a tick before OpenComm does not end the run as a lost
  // carrier.
  return !line_ || line_->Carrier();
}

void Console::SetDtr(bool on) {
  if (!state_.local_mode && line_) line_->SetDtr(on);
}

// The farewell text is flushed before the line is dropped. The waits sleep on the clock without a
// tick, so the carrier lost on purpose here is not reported as reason 1 in place of reason 10.
void Console::HangUp() {
  FinalFlush();
  if (!state_.local_mode && line_) line_->Disconnect();
  local_.Refresh();  // the sysop sees the farewell screen during the waits
  SetDtr(false);
  clock_.SleepMs(700);
  SetDtr(true);
  clock_.SleepMs(700);
  debug_.Log("Hanging up...");
  state_.local_mode = true;
  EndSession(reason::kHangUp);
}

void Console::EndWithCarrierLost() {
  // Once: the signal stays noted, and the exit procedure must not be cut short by it.
  carrier_lost_ = true;
  // Set before the end so that whatever the exit steps print goes to the local screen only.
  state_.local_mode = true;
  out_.clear();
  out_pos_ = 0;
  EndSession(reason::kCarrierLost);
}

void Console::CheckTime() { Tick(false, false); }

void Console::CheckTimeWaiting() { Tick(true, false); }

void Console::Tick(bool force_carrier, bool last_time) {
  // Hooks run from here may print or wait, which ticks again; without this test they would
  // re-enter themselves.
  if (in_check_time_) return;
  in_check_time_ = true;
  // The destructor clears the flag on every way out of the function; left set, it would switch off
  // all later ticks.
  struct Leave {
    bool& flag;
    ~Leave() { flag = false; }
  } leave{in_check_time_};

  if (break_received_ && break_received_()) EndSession(reason::kCtrlBreak);
  // SIGHUP or SIGTERM: the BBS or the sysop wants the door gone, whether or not there is a
  // caller's line, so the run ends as for a lost carrier in every mode.
  if (!carrier_lost_ && hangup_received_ && hangup_received_()) EndWithCarrierLost();
  // The slot and the minute change only at a 5-second boundary of the clock, so the time of
  // day is read again only once the next boundary may have been reached.
  const int64_t mono = last_time && tick_time_fresh_ ? last_tick_ms_ : clock_.MonotonicMs();
  last_tick_ms_ = mono;
  tick_time_fresh_ = true;
  if (!time_read_ || mono >= next_slot_mono_ms_) {
    tick_time_fresh_ = false;  // the hooks below may take time
    const DateTime now = clock_.Now();
    time_read_ = true;
    const int into = ((now.minute * 60 + now.second) % 5) * 1000 + now.hundredths * 10;
    // Ties the wall-clock boundary to the monotonic clock: 2250 ms into a slot, the next reading
    // is due 2750 ms from now.
    next_slot_mono_ms_ = mono + (kSlotMs - into);
    const int slot = (now.minute * 60 + now.second) / 5;
    // Slots run from 0 to 719 within the hour, 12:03:07 being 187 / 5 = 37. Only a change matters,
    // so the return to 0 at the full hour counts as well.
    if (slot != state_.last_slot) {
      state_.last_slot = slot;
      if (hooks_.tick) hooks_.tick();
      RedrawStatus();
    }
    const int minute = now.hour * 60 + now.minute;
    if (minute != state_.last_minute) {
      state_.last_minute = minute;
      MinuteTick();
    }
  }
  if (state_.local_mode) return;
  if (force_carrier || !carrier_tested_ || mono - last_carrier_ms_ >= kCarrierTestMs) {
    carrier_tested_ = true;
    last_carrier_ms_ = mono;
    if (!CarrierDetected()) EndWithCarrierLost();
  }
}

void Console::MinuteTick() {
  --state_.minutes_left;
  if (hooks_.minute) hooks_.minute();
  RedrawStatus();
  // Called before the time test, so the hook can still raise minutes_left and avert the end.
  // Starting from 5 minutes, it runs at 2, 1 and 0.
  if (state_.minutes_left < 3 && hooks_.low_time) hooks_.low_time();
  if (state_.minutes_left < 1) EndSession(reason::kTimeLimit);
  // The time limit above holds in a local session too; inactivity counts only for a caller in a
  // key wait.
  if (state_.local_mode || !state_.waiting_for_key) return;
  --state_.inactivity_countdown;
  // With a timeout of 5, the fourth minute change rings once as a warning and the fifth ends the
  // run; with a timeout of 1 the end comes without a warning.
  if (state_.inactivity_countdown == 1) {
    SendChar(7);
  } else if (state_.inactivity_countdown <= 0) {
    SendChar(7);
    SendChar(7);
    SendChar(7);
    // Pushes the bells out before the pause, since the session ends right after it.
    FinalFlush();
    clock_.SleepMs(1000);
    EndSession(reason::kInactivity);
  }
}

}  // namespace vdx
