#pragma once
// The door's console: everything the caller sees and every key the door reads. Output goes to
// the caller's line (when there is one) and is echoed on the sysop's local screen through the
// local ANSI interpreter. The console is made of parts with one job each, which it wires
// together and which the door reaches through it:
//   - the output queue (console/output_queue.h): bytes on their way to the line, stalls;
//   - the session clock (console/session_clock.h): minutes left, inactivity, the 5-second
//     slots and the carrier tests that drive the tick (CheckTime);
//   - key input (console/key_input.h): GetKey, the hotkeys, the sysop-key seam;
//   - the line editor (console/line_editor.h): InputLine, InputWrap, AskYesNo, PromptKey;
// and keeps Print, the colours and the screen operations itself.
//
// Flushing: Print and SendString hand their text to the line at once, in one write with
// anything queued before it; SendChar queues; screen files (SendScreen) queue and leave in
// writes of 64 KiB or more; everything queued leaves before every wait for input or time and
// before every sleep. Waiting never spins: it blocks in InputWaiter::Wait until input arrives,
// the line takes output, or the next 5-second tick is due. The local screen takes every byte
// at once but is drawn on the terminal at most every few tens of milliseconds while output
// streams, and always before a wait, a sleep and the end. A headless console (no terminal:
// nobody sees the screen) has no screen file's text interpreted for it.
//
// Forced ends (carrier lost, time up, inactivity, output stalled, Ctrl-Break) are reported to
// the end handler, which ends the run and does not return (by default it raises the
// SessionEnd of platform/session_end.h). While a HeldEnds section is open an end is only noted,
// the line is no longer written when it is gone, and the end is raised when the section
// closes: a few writes that belong together (an order's records) are never cut in half by a
// Print or a tick between them. A key wait inside such a section raises the end at once.
//
// Colours are PC colours (platform/pc_colour.h). Texts are CP437 byte strings.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "console/key_input.h"
#include "console/line_editor.h"
#include "console/local_ansi.h"
#include "console/output_queue.h"
#include "console/session_clock.h"
#include "platform/caller_line.h"
#include "platform/pc_colour.h"
#include "platform/session_end.h"

namespace vdx {

class CallerLine;
class CellScreen;
class Clock;
class DebugLog;
class InputWaiter;
class LocalConsole;
class StatusHooks;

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
std::string ColourSequence(PcColour colour);
inline std::string ColourSequence(int background, int foreground, bool blink) {
  return ColourSequence(PcColour{background, foreground, blink});
}
// The text with its embedded colour codes (chr(11) "[" + background and foreground hex
// digits, either case) replaced by colour sequences (ansi) or removed. A background digit
// above 7 means blink, a foreground digit above 7 bold; any other character counts as 0.
std::string ExpandColourCodes(std::string_view text, bool ansi);

class Console {
 public:
  // Opens the caller's line for a serial port number (0 = COM1); a failed Status saying why
  // when the line is unusable.
  using LineOpener = std::function<OpenedLine(int port)>;
  // Makes the waiter for the line (may be null) and the local console.
  using WaiterFactory =
      std::function<std::unique_ptr<InputWaiter>(CallerLine* line, LocalConsole* local)>;
  // Ends the run with a termination reason; must not return.
  using EndHandler = std::function<void(int reason)>;

  Console(Clock& clock, LocalConsole& local, DebugLog& debug);
  ~Console();
  Console(const Console&) = delete;
  Console& operator=(const Console&) = delete;

  // --- wiring (set up by the door services) ---
  void SetLineOpener(LineOpener opener) { line_opener_ = std::move(opener); }
  void SetWaiterFactory(WaiterFactory factory);
  // The status line and sysop keys; nullptr restores the default (nothing drawn, no keys).
  void SetStatusHooks(StatusHooks* hooks) { keys_.SetStatusHooks(hooks); }
  // Signal checks: SIGHUP or SIGTERM (carrier lost) and SIGINT (Ctrl-Break). Defaults read
  // platform/signals.h.
  void SetSignalChecks(std::function<bool()> hangup, std::function<bool()> brk);
  // Uses an already opened line (tests, or a line chosen elsewhere); OpenComm then keeps it.
  void AttachLine(std::unique_ptr<CallerLine> line);
  // Where forced ends go; empty restores the default (SessionEnd).
  void SetEndHandler(EndHandler handler) { end_handler_ = std::move(handler); }

  // --- the parts ---
  OutputQueue& output() { return output_; }
  const OutputQueue& output() const { return output_; }
  SessionClock& session_clock() { return session_clock_; }
  KeyInput& keys() { return keys_; }
  LineEditor& editor() { return editor_; }
  ConsoleHooks& hooks() { return hooks_; }
  Clock& clock() { return clock_; }
  LocalConsole& local() { return local_; }
  CellScreen& screen();
  LocalAnsi& local_ansi() { return ansi_; }
  DebugLog& debug() { return debug_; }
  // The caller's line, or nullptr before OpenComm or in a local session.
  CallerLine* line() { return line_.get(); }

  // --- settings ---
  // The start values of the whole console (the no-drain-wait setting is kept).
  void Reset();
  // No caller's line: no line I/O, the carrier is always there. Cleared when the drop file
  // names a port; set again, for good, on carrier loss and hang-up.
  bool local_mode() const { return local_mode_; }
  void SetLocalMode(bool local) { local_mode_ = local; }
  // The serial port number of the drop file (0 = COM1).
  int port() const { return port_; }
  void SetPort(int port) { port_ = port; }
  // OpenComm found a usable line.
  bool driver_present() const { return driver_present_; }
  // OUTBUFF=ON.
  bool no_drain_wait() const { return no_drain_wait_; }
  void SetNoDrainWait(bool on) { no_drain_wait_ = on; }
  // The caller gets ANSI sequences.
  bool ansi_mode() const { return ansi_mode_; }
  void SetAnsiMode(bool ansi) { ansi_mode_ = ansi; }
  // The session is echoed on the local screen (always in local mode).
  bool local_display() const { return local_display_; }
  void SetLocalDisplay(bool on) { local_display_ = on; }
  // Lines 24 and 25 of the local screen belong to the status line; text stays on 1 to 23.
  bool status_line_shown() const { return status_line_shown_; }
  void ShowStatusLine(bool shown) { status_line_shown_ = shown; }
  // The exit procedure leaves the line open for the BBS (CloseComm otherwise).
  bool keep_port_at_exit() const { return keep_port_at_exit_; }
  void SetKeepPortAtExit(bool keep) { keep_port_at_exit_ = keep; }
  // The colours of the last print request.
  PcColour colour() const { return colour_; }
  // Makes colours current without printing (a screen file's colour code), then SetColour.
  void ChangeColour(PcColour colour);

  // The caller's time.
  int minutes_left() const { return session_clock_.minutes_left(); }
  void SetMinutesLeft(int minutes) { session_clock_.SetMinutesLeft(minutes); }
  // Gives the caller minutes (a negative count takes them) and redraws the status line.
  void AddMinutes(int minutes);

  // --- output ---
  // The text in the colours, to the caller and the local screen; embedded colour codes
  // (chr(11) "[" + background and foreground hex digits) become colour sequences in ANSI mode
  // and vanish otherwise. Prints nothing while a hotkey has stopped the output.
  void Print(PcColour colour, std::string_view text);
  // Print with CR LF appended, then keeps the cursor above the status line.
  void PrintLn(PcColour colour, std::string_view text);
  // The colours (sent to the caller in ANSI mode), then the text on the local screen only.
  void LocalPrint(PcColour colour, std::string_view text);
  void LocalPrintLn(PcColour colour, std::string_view text);
  // The colour sequence, to the caller in ANSI mode and always to the local interpreter.
  void SetColour(PcColour colour);
  // The same with the colours as three numbers.
  void Print(int background, int foreground, bool blink, std::string_view text) {
    Print(PcColour{background, foreground, blink}, text);
  }
  void PrintLn(int background, int foreground, bool blink, std::string_view text) {
    PrintLn(PcColour{background, foreground, blink}, text);
  }
  void LocalPrint(int background, int foreground, bool blink, std::string_view text) {
    LocalPrint(PcColour{background, foreground, blink}, text);
  }
  void LocalPrintLn(int background, int foreground, bool blink, std::string_view text) {
    LocalPrintLn(PcColour{background, foreground, blink}, text);
  }
  void SetColour(int background, int foreground, bool blink) {
    SetColour(PcColour{background, foreground, blink});
  }
  // CR LF to the caller and the local screen.
  void NewLine();
  // Clears the caller's screen (ANSI: clear and home; otherwise a form feed) and the local
  // one (only lines 1-23 while the status line is shown).
  void ClearScreen();
  // Backspace, the character, backspace: used with a blank to rub out the last character.
  void EraseChar(unsigned char ch);
  // ESC [ row ; col H in ANSI mode for row 0-25 and column 0-80; nothing otherwise.
  void AnsiGoto(int row, int column);
  // One character to the caller (queued); nothing in local mode.
  void SendChar(unsigned char ch);
  // Local echo with ANSI interpretation, then the text (with anything queued) to the
  // caller, waiting as long as the line takes nothing.
  void SendString(std::string_view text);
  // Local echo with ANSI interpretation, then the text queued for the caller: a screen file's
  // output, which leaves in large writes (at 64 KiB, before waits and sleeps, on Flush). While
  // the status line is shown the local screen keeps the text above it, and after every line
  // feed keeps the cursor there too (LocalAnsi::FeedAboveStatus).
  void SendScreen(std::string_view text);
  // The last text of a screen, after which nothing is queued: it leaves now, with what waits,
  // and the local screen takes it once the line has it (first, as SendScreen does, when the
  // line keeps it waiting, so the sysop's screen shows it meanwhile).
  void SendScreenEnd(std::string_view text);
  // Hands everything queued to the line now, waiting as long as it takes nothing.
  void Flush();
  // Sends what is queued, draws the local screen, then waits ms on the clock.
  void Sleep(int ms);
  // While the status line is shown: scrolls lines 1-23 so the cursor stays above line 24.
  void KeepCursorAboveStatus();
  // The same whether or not the status line is shown (the chat keeps lines 24 and 25 free).
  void ScrollAboveStatus();
  // Redraws the status line when it is shown.
  void RedrawStatus();
  // Keeps the cursor above a status line that is shown and has the status line redrawn
  // before the local screen is next drawn (or by RedrawStatus, whichever comes first).
  void StatusDue();
  // Draws the local screen on the terminal now.
  void DrawLocal();
  // Whether a forced end came while ends are held: it is raised when the section closes, so a
  // wait inside the section stops early.
  bool end_held() const { return held_reason_ >= 0; }
  // Local draws so far (key input looks for local keys only after one).
  uint64_t local_draws() const { return local_draws_; }

  // --- input (key input and the line editor) ---
  unsigned char ReadKeyRaw() { return keys_.ReadKeyRaw(); }
  unsigned char GetKey() { return keys_.GetKey(); }
  std::string InputLine(std::string_view mask, int kind, int maximum) {
    return editor_.InputLine(mask, kind, maximum);
  }
  std::string InputWrap(int maximum, int tab_width, int foreground) {
    return editor_.InputWrap(maximum, tab_width, foreground);
  }
  unsigned char AskYesNo(std::string_view prompt, int colour) {
    return editor_.AskYesNo(prompt, colour);
  }
  void PromptKey(std::string_view prompt, int colour) { editor_.PromptKey(prompt, colour); }
  void SetHotKeys(bool keep_key, const KeySet& keys) { keys_.SetHotKeys(keep_key, keys); }
  void SetHotKeys(bool keep_key, std::string_view keys) { SetHotKeys(keep_key, KeySetOf(keys)); }
  void ClearHotKeys() { keys_.ClearHotKeys(); }
  bool hotkey_hit() const { return keys_.hotkey_hit(); }
  bool extended_key() const { return keys_.extended_key(); }
  bool key_from_local() const { return keys_.key_from_local(); }

  // --- line and session ---
  // Opens the caller's line for the port (local mode: reports present, opens nothing).
  // Returns whether the line is usable.
  bool OpenComm();
  // Stops using the line (the exit procedure calls it only when keep port at exit is off).
  void CloseComm();
  // True in local mode; otherwise whether the caller is still there.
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
  // Sends what is still queued, as far as the line takes it, without the tick (the end of
  // the run), and draws the local screen.
  void FinalFlush();
  // Gives the line back to the BBS as it was handed over; the very last step of a run.
  void ReleaseLine();

 private:
  friend class HeldEnds;
  friend class KeyInput;
  friend class LineEditor;

  void PrintCore(PcColour colour, std::string_view text, bool crlf);
  void LocalEcho(std::string_view text);
  // The local echo of screen output; true when the local screen is due to be drawn (a few
  // tens of milliseconds have passed since it last was).
  bool EchoScreen(std::string_view text);
  // Sends the output queue; with tick, runs CheckTime between tries and ends with reason 7
  // after a minute without progress.
  void PushOutput(bool tick);
  // Draws the local screen, sends the output and blocks until input or the next 5-second
  // slot. A held end is raised here.
  void WaitForInput();
  void EndWithCarrierLost();
  // CheckTime in a round of a wait loop: the carrier is always tested.
  void CheckTimeWaiting();
  // reuse_time: the time the previous tick read stands for now (no clock read) unless the
  // door has waited or run the tick's hooks since.
  void Tick(bool force_carrier, bool reuse_time);
  // The bytes to the caller after anything queued, waiting as long as the line takes
  // nothing (PushOutput).
  void SendNow(std::string_view bytes);
  // Ends with reason 7 when queued output made no progress for a minute.
  void StallCheck();
  InputWaiter& waiter();
  // Waits in the waiter (InputWaiter::Wait).
  void Block(int timeout_ms, bool want_output);
  // A forced end: to the end handler, or noted while ends are held.
  void End(int reason);
  // The end handler, which does not return.
  [[noreturn]] void RaiseEnd(int reason);
  void HoldEnds() { ++holds_; }
  void ReleaseEnds(bool raise);

  Clock& clock_;
  LocalConsole& local_;
  DebugLog& debug_;
  LocalAnsi ansi_;
  // Someone can see the local screen: a headless console has no screen file interpreted for
  // it (what else is printed there still is, for the notices it shows).
  const bool watched_;
  OutputQueue output_;
  SessionClock session_clock_;
  KeyInput keys_;
  LineEditor editor_;
  ConsoleHooks hooks_;
  LineOpener line_opener_;
  WaiterFactory waiter_factory_;
  EndHandler end_handler_;
  std::unique_ptr<CallerLine> line_;
  std::unique_ptr<InputWaiter> waiter_;
  std::function<bool()> hangup_received_;
  std::function<bool()> break_received_;

  bool local_mode_ = true;
  int port_ = 0;
  bool driver_present_ = false;
  bool no_drain_wait_ = false;
  bool ansi_mode_ = false;
  bool local_display_ = true;
  bool status_line_shown_ = false;
  bool keep_port_at_exit_ = true;
  PcColour colour_ = OnBlack(pc::kWhite);

  bool in_check_time_ = false;
  int colour_key_ = -1;  // the colours colour_sequence_ was built for
  std::string colour_sequence_;
  bool carrier_lost_ = false;  // the run was ended for a lost carrier or a hang-up signal
  uint64_t local_draws_ = 0;
  int64_t undrawn_since_ms_ = -1;  // when the first text not yet drawn was echoed; -1: none
  size_t echoed_since_draw_check_ = 0;
  bool draw_due_ = false;  // screen output asks for a draw once the queue has left
  bool status_due_ = false;  // the status line is redrawn before the next draw
  int holds_ = 0;
  int held_reason_ = -1;  // the first end noted while held; -1 none
};

// Holds the console's forced ends while it lives: an end that comes meanwhile is raised when
// it closes (not while an exception unwinds it). Keep such a section short and without key
// waits: the writes of one order, for instance.
class HeldEnds {
 public:
  explicit HeldEnds(Console& console);
  ~HeldEnds() noexcept(false);
  HeldEnds(const HeldEnds&) = delete;
  HeldEnds& operator=(const HeldEnds&) = delete;

 private:
  Console& console_;
  int unwinding_;
};

}  // namespace vdx
