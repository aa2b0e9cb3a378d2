#pragma once
// The door's console: everything the caller sees and every key the door reads. Output goes to
// the caller's line (when there is one) and is echoed on the sysop's local screen through the
// local ANSI interpreter. The console also keeps the caller's time: every wait and every send
// runs CheckTime, which counts minutes left and inactivity, watches the carrier and ends the
// run (EndSession) when the caller is gone, out of time or idle.
//
// Output to the caller is collected in a buffer and leaves in large writes: SendChar appends,
// SendString and Print hand the whole buffer to the line, and the buffer is flushed before
// every wait for input or time. Waiting never spins: it blocks in InputWaiter::Wait until
// input arrives or the next 5-second tick is due.
//
// Colours are PC colour numbers (0 black .. 7 light grey, 8-15 their bright forms). Texts are
// CP437 byte strings.

#include <bitset>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "doorsvc/local_ansi.h"

namespace vdx {

class CallerLine;
class Clock;
class DebugLog;
class InputWaiter;
class LocalConsole;
class StatusHooks;

// Termination reasons the console raises (exit codes).
namespace reason {
constexpr int kNormal = 0;
constexpr int kCarrierLost = 1;
constexpr int kTimeLimit = 2;
constexpr int kInactivity = 3;
constexpr int kDorinfoMissing = 4;
constexpr int kExitInfoMissing = 5;
constexpr int kDirectoryError = 6;
constexpr int kOutputStalled = 7;
constexpr int kHangUp = 10;
constexpr int kCtrlBreak = 255;
}  // namespace reason

// Procedure slots the door may fill; an empty function does nothing.
struct ConsoleHooks {
  std::function<void()> exit;      // last step of the exit procedure (the door's Trapexit)
  std::function<void()> idle;      // every round of GetKey's wait loop (the wait itself blocks)
  std::function<void()> low_time;  // at each minute tick while minutes left is below 3
  std::function<void()> minute;    // at each minute tick
  std::function<void()> tick;      // once per 5-second slot
};

// The colour sequence for a print request: ESC "[" then "0;" + bold digit, or the bold digit
// + ";5" when blinking, then ";3" + foreground digit + ";4" + background digit + "m".
// Foregrounds 8-15 are bold; backgrounds 8-15 use the digit of their dark form.
std::string ColourSequence(int background, int foreground, bool blink);
// The text with its embedded colour codes (chr(11) "[" + background and foreground hex
// digits) replaced by colour sequences (ansi) or removed. A background digit above 7 means
// blink, a foreground digit above 7 bold; a digit outside 0-9 and A-F counts as 0.
std::string ExpandColourCodes(std::string_view text, bool ansi);

using KeySet = std::bitset<256>;
// The set of the characters of keys.
KeySet KeySetOf(std::string_view keys);

// The console's state. Start values as the door services set them up.
struct ConsoleState {
  bool local_mode = true;          // no caller line: no line I/O, carrier always present
  int port = 0;                    // serial port number (0 = COM1), from the drop file
  bool driver_present = false;     // OpenComm found a usable line
  bool ignore_carrier = false;     // every carrier test passes (nothing sets it)
  bool no_drain_wait = false;      // OUTBUFF=ON
  bool ansi_mode = false;          // the caller gets ANSI sequences
  bool local_display = true;       // the session is echoed on the local screen
  int background = 0;              // colours of the last print request
  int foreground = 15;
  bool blink = false;
  bool status_line_shown = false;  // lines 24 and 25 belong to the status line
  int status_layout = 1;           // 1-10
  int minutes_left = 5;            // caller's remaining time
  int inactivity_timeout = 5;      // minutes without a key before the end
  int inactivity_countdown = 5;    // minutes still allowed in this key wait
  bool waiting_for_key = false;    // inactivity is counted only while set
  int last_slot = 0;               // last 5-second slot of the hour seen
  int last_minute = 0;             // last minute of the day seen (0: the first tick counts)
  bool hotkeys_enabled = false;    // output interruption
  bool hotkey_hit = false;
  bool drop_hotkey = false;
  KeySet hotkey_set;
  unsigned char pending_key = 0;   // key caught during output, for the next key read
  bool extended_key = false;       // last key was a two-byte key; its scan code was returned
  bool key_from_local = false;     // last key came from the local keyboard
  std::string line_buffer;         // text being edited by InputLine and InputWrap
  std::string wrap_carry;          // start of the next InputWrap line
  bool control_chars_allowed = false;
  bool keep_port_at_exit = true;   // the exit procedure leaves the line open for the BBS
};

// InputLine kinds.
constexpr int kInputAny = 0;
constexpr int kInputUpper = 1;
constexpr int kInputDigits = 2;

class Console {
 public:
  // Opens the caller's line for a serial port number (0 = COM1); nullptr with *error when
  // the line is unusable.
  using LineOpener = std::function<std::unique_ptr<CallerLine>(int port, std::string* error)>;
  // Makes the waiter for the line (may be null) and the local console.
  using WaiterFactory =
      std::function<std::unique_ptr<InputWaiter>(CallerLine* line, LocalConsole* local)>;

  Console(Clock& clock, LocalConsole& local, DebugLog& debug);
  ~Console();
  Console(const Console&) = delete;
  Console& operator=(const Console&) = delete;

  // --- wiring (set up by the door services) ---
  void SetLineOpener(LineOpener opener) { line_opener_ = std::move(opener); }
  void SetWaiterFactory(WaiterFactory factory);
  // The status line and sysop keys; nullptr restores the default (nothing drawn, no keys).
  void SetStatusHooks(StatusHooks* hooks);
  // Signal checks: SIGHUP or SIGTERM (carrier lost) and SIGINT (Ctrl-Break). Defaults read
  // platform/signals.h.
  void SetSignalChecks(std::function<bool()> hangup, std::function<bool()> brk);
  // Uses an already opened line (tests, or a line chosen elsewhere); OpenComm then keeps it.
  void AttachLine(std::unique_ptr<CallerLine> line);

  ConsoleState& state() { return state_; }
  const ConsoleState& state() const { return state_; }
  ConsoleHooks& hooks() { return hooks_; }
  Clock& clock() { return clock_; }
  LocalConsole& local() { return local_; }
  CellScreen& screen();
  LocalAnsi& local_ansi() { return ansi_; }
  DebugLog& debug() { return debug_; }
  // The caller's line, or nullptr before OpenComm or in a local session.
  CallerLine* line() { return line_.get(); }

  // Shorthands for the state most Parts read.
  bool local_mode() const { return state_.local_mode; }
  bool ansi_mode() const { return state_.ansi_mode; }
  int minutes_left() const { return state_.minutes_left; }
  bool extended_key() const { return state_.extended_key; }
  bool key_from_local() const { return state_.key_from_local; }

  // --- output ---
  // The text in the colours, to the caller and the local screen; embedded colour codes
  // (chr(11) "[" + background and foreground hex digits) become colour sequences in ANSI mode
  // and vanish otherwise. Prints nothing while a hotkey has stopped the output.
  void Print(int background, int foreground, bool blink, std::string_view text);
  // Print with CR LF appended, then keeps the cursor above the status line.
  void PrintLn(int background, int foreground, bool blink, std::string_view text);
  // The colours (sent to the caller in ANSI mode), then the text on the local screen only.
  void LocalPrint(int background, int foreground, bool blink, std::string_view text);
  void LocalPrintLn(int background, int foreground, bool blink, std::string_view text);
  // CR LF to the caller and the local screen.
  void NewLine();
  // Clears the caller's screen and the local one (lines 1-23 while the status line is shown).
  void ClearScreen();
  // Backspace, the character, backspace: used with a blank to rub out the last character.
  void EraseChar(unsigned char ch);
  // The colour sequence, to the caller in ANSI mode and always to the local interpreter.
  void SetColour(int background, int foreground, bool blink);
  // ESC [ row ; col H in ANSI mode for row 0-25 and column 0-80; nothing otherwise.
  void AnsiGoto(int row, int column);
  // One character to the caller (buffered); nothing in local mode.
  void SendChar(unsigned char ch);
  // Local echo with ANSI interpretation, then the text (with anything buffered) to the
  // caller, waiting as long as the line takes nothing.
  void SendString(std::string_view text);
  // Hands the output buffer to the line now.
  void Flush();
  // While the status line is shown: scrolls lines 1-23 so the cursor stays above line 24.
  void KeepCursorAboveStatus();
  // Redraws the status line when it is shown.
  void RedrawStatus();

  // --- input ---
  // The next character from the caller or the local keyboard; no sysop keys. A two-byte local
  // key sets the extended flag and gives its scan code.
  unsigned char ReadKeyRaw();
  // The next character; sysop keys and the status keys are served and produce none.
  unsigned char GetKey();
  // An edited line without the Enter. Only the first character of mask counts: it is echoed
  // for every accepted character when not empty. kind: kInputAny, kInputUpper, kInputDigits.
  std::string InputLine(std::string_view mask, int kind, int maximum);
  // One line of running text; a word that does not fit is carried into the next call.
  std::string InputWrap(int maximum, int tab_width, int foreground);
  // 'Y' or 'N'; the prompt and the answer are erased again.
  unsigned char AskYesNo(std::string_view prompt, int colour);
  // Shows the prompt, waits for one key, erases the prompt.
  void PromptKey(std::string_view prompt, int colour);
  // Output interruption: a key from the set typed during output stops further Print calls;
  // keep_key keeps it for the next key read.
  void SetHotKeys(bool keep_key, const KeySet& keys);
  void SetHotKeys(bool keep_key, std::string_view keys) { SetHotKeys(keep_key, KeySetOf(keys)); }
  void ClearHotKeys();

  // --- line and session ---
  // Opens the caller's line for state().port (local mode: reports present, opens nothing).
  // Returns whether the line is usable.
  bool OpenComm();
  // Stops using the line (the exit procedure calls it only when keep port at exit is off).
  void CloseComm();
  // True in local mode or with ignore carrier; otherwise whether the caller is still there.
  bool CarrierDetected();
  void SetDtr(bool on);
  // DTR off and on (700 ms each), disconnects a socket, local mode; ends with reason 10.
  [[noreturn]] void HangUp();
  // The time and carrier tick; every wait loop and every send runs it. The carrier is tested
  // in every round of a wait; between waits (a stream of output) at most every 20 ms. A
  // hang-up signal (SIGHUP, SIGTERM) ends the run with reason 1 in every mode, local too.
  void CheckTime();
  // One minute of the caller's time used.
  void MinuteTick();
  // Sends what is still buffered, as far as the line takes it, without the tick (the end of
  // the run).
  void FinalFlush();
  // Gives the line back to the BBS as it was handed over; the very last step of a run.
  void ReleaseLine();

 private:
  void PrintCore(int background, int foreground, bool blink, std::string_view text, bool crlf);
  void LocalPrintCore(int background, int foreground, bool blink, std::string_view text);
  void LocalEcho(std::string_view text);
  void HotkeyWatch();
  bool CallerCharWaiting();
  unsigned char ReadLocalKey();
  // Sends the output buffer; with tick, runs CheckTime between tries and gives up with
  // reason 7 after a minute without progress.
  void PushOutput(bool tick);
  // Refreshes the local display, flushes the output and blocks until input or the next
  // 5-second slot (or the given limit in ms).
  void WaitForInput(int limit_ms = -1);
  int MsToNextSlot();
  [[noreturn]] void EndWithCarrierLost();
  // CheckTime in a round of a wait loop: the carrier is always tested.
  void CheckTimeWaiting();
  // last_time: the time the previous tick read stands for now (no clock read) unless the
  // door has waited or run the tick's hooks since.
  void Tick(bool force_carrier, bool last_time);
  // Appends bytes for the caller to the output buffer.
  void Queue(std::string_view bytes);
  // The bytes to the caller after anything buffered, waiting as long as the line takes
  // nothing (PushOutput).
  void SendNow(std::string_view bytes);
  // Hands the line as much of the buffer as it takes now; true when the buffer is empty.
  bool TrySend();
  // Ends with reason 7 when buffered output made no progress for a minute.
  void StallCheck();
  InputWaiter& waiter();
  // Waits in the waiter (InputWaiter::Wait).
  void Block(int timeout_ms, bool want_output);
  bool InputPending();
  void Backspace();

  Clock& clock_;
  LocalConsole& local_;
  DebugLog& debug_;
  LocalAnsi ansi_;
  ConsoleState state_;
  ConsoleHooks hooks_;
  std::unique_ptr<StatusHooks> default_status_;
  StatusHooks* status_;
  LineOpener line_opener_;
  WaiterFactory waiter_factory_;
  std::unique_ptr<CallerLine> line_;
  std::unique_ptr<InputWaiter> waiter_;
  std::function<bool()> hangup_received_;
  std::function<bool()> break_received_;
  std::string out_;           // bytes for the caller not yet handed to the line
  size_t out_pos_ = 0;        // bytes of out_ already handed over
  int64_t last_progress_ms_ = 0;  // valid once progress_noted_
  bool progress_noted_ = false;   // last_progress_ms_ is set for the bytes now buffered
  bool in_check_time_ = false;
  bool carrier_tested_ = false;
  bool time_read_ = false;
  int64_t next_slot_mono_ms_ = 0;  // when the next 5-second boundary may have come
  int64_t last_carrier_ms_ = 0;
  int64_t last_tick_ms_ = 0;       // the monotonic time the last tick read
  bool tick_time_fresh_ = false;   // and nothing has taken time since
  int colour_key_ = -1;            // the colours colour_sequence_ was built for
  std::string colour_sequence_;
  bool carrier_lost_ = false;  // the run was ended for a lost carrier or a hang-up signal
};

}  // namespace vdx
