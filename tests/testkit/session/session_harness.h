#pragma once
// Runs door code in-process against a scripted caller, a fake local console and a virtual
// clock. The door runs on its own thread; the test talks to it like a caller and a sysop:
//
//   SessionHarness h;
//   h.Start([&](DoorServices& s) { s.console().GetKey(); ... });
//   h.Send("P");
//   h.WaitForText("Select");
//   h.AdvanceMinutes(5);
//   int code = h.Join();   // the run's exit code
//
// Time moves only when the test advances it. Advancing goes in steps of at most a second and
// lets the door catch up after each step (it runs until it waits again), so minute ticks,
// bells and time-outs happen as they would in real time, without real waiting. Every wait of
// the test has a generous real-time safety limit; when it runs out the test fails with what
// the caller saw, and the door is stopped at its next wait or time tick (its run then ends
// with kAborted), so even a door that prints without end cannot hang the test.

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "console/door_services.h"
#include "platform/caching_file_system.h"
#include "platform/caller_line.h"
#include "platform/cell_screen.h"
#include "platform/clock.h"
#include "platform/io_wait.h"
#include "platform/local_console.h"
#include "tests/testkit/faulty_file_system.h"
#include "tests/testkit/temp_dir.h"

namespace vdx::testing {

// The exit code of a run the harness had to stop.
constexpr int kAborted = -1;
// The exit code a test's body ends its run with to show that the run went on up to there:
// distinct from kAborted, so a door that hung is never taken for one that carried on.
constexpr int kStillRunning = -2;

// What the fakes share: one lock and one condition, so a waiting door wakes on any change.
struct HarnessHub {
  std::mutex mu;
  std::condition_variable cv;
  uint64_t epoch = 0;     // grows whenever time moves or a signal is raised
  bool aborted = false;   // the harness stopped the door
};

// A caller's line: scripted input, captured output, a carrier the test can drop and a
// throttle that makes the line take only so many bytes per Send (0: it takes nothing).
class FakeCallerLine : public CallerLine {
 public:
  explicit FakeCallerLine(HarnessHub& hub) : hub_(hub) {}

  // Test side (any thread).
  void PushInput(std::string_view bytes);
  void DropCarrier();
  void SetAcceptLimit(size_t bytes_per_send);
  std::string Output() const;
  // The sizes of the Send calls that took bytes, in order.
  std::vector<size_t> SendSizes() const;
  bool released() const;
  bool disconnected() const;
  // DTR changes in order: "0" lowered, "1" raised.
  std::string DtrLog() const;
  // Whether the door could act on the line now (under the hub's lock).
  bool InputPendingLocked() const { return !input_.empty() || !carrier_; }
  bool RoomLocked() const { return accept_limit_ > 0 || !carrier_; }

  // CallerLine.
  bool InputReady() override;
  unsigned char ReadChar() override;
  size_t Send(std::string_view bytes) override;
  bool OutputEmpty() override { return true; }
  bool Carrier() override;
  void SetDtr(bool on) override;
  void Disconnect() override;
  void Release() override;
  int PollFd() const override { return -1; }

 private:
  friend class SessionHarness;
  HarnessHub& hub_;
  std::deque<unsigned char> input_;
  std::string output_;
  std::vector<size_t> send_sizes_;
  size_t accept_limit_ = SIZE_MAX;
  bool carrier_ = true;
  bool released_ = false;
  bool disconnected_ = false;
  std::string dtr_log_;
};

// The sysop's console: a cell screen whose last drawn state the test reads, and a keyboard
// the test presses (two-byte keys included).
class FakeLocalConsole : public LocalConsole {
 public:
  explicit FakeLocalConsole(HarnessHub& hub) : hub_(hub) {}

  // Test side.
  void Press(PcKey key);
  // The screen as last drawn (every wait draws it first).
  CellScreen Drawn() const;
  int Refreshes() const;
  int Tones() const;
  // Runs action on the door's thread at every tone, with the number of tones so far: the
  // sysop can answer at a given moment of a tune.
  void OnTone(std::function<void(int count)> action);
  bool KeyPendingLocked() const { return !keys_.empty(); }
  // A console without a terminal (set before the run): Headless() says so, and notices are
  // kept, one line each, for Notices().
  void SetHeadless(bool headless) { headless_ = headless; }
  std::vector<std::string> Notices() const;
  // A terminal smaller than 80 x 25 when false (set before the run).
  void SetShowsWholeScreen(bool whole) { whole_screen_ = whole; }

  // LocalConsole (door thread).
  CellScreen& Screen() override { return screen_; }
  void Refresh() override;
  bool KeyPressed() override;
  PcKey ReadKey() override;
  void Tone(int hertz, int milliseconds) override;
  int PollFd() const override { return -1; }
  void Suspend() override {}
  void Resume() override { Refresh(); }
  bool Headless() const override { return headless_; }
  bool ShowsWholeScreen() const override { return whole_screen_; }
  void Notice(std::string_view line) override;

 private:
  friend class SessionHarness;
  HarnessHub& hub_;
  bool headless_ = false;
  bool whole_screen_ = true;
  std::vector<std::string> notices_;
  CellScreen screen_;
  CellScreen drawn_;
  std::deque<PcKey> keys_;
  int refreshes_ = 0;
  int tones_ = 0;
  std::function<void(int)> on_tone_;
};

// A waiter that blocks until the caller or the sysop types, the line takes output (when
// asked), time moves, or the harness stops the door; never on its own timeout, since no
// virtual time passes while the door waits.
class SessionHarness;
class FakeWaiter : public InputWaiter {
 public:
  // line: the line the door waits on, or nullptr in a local session.
  FakeWaiter(SessionHarness& harness, FakeCallerLine* line) : harness_(harness), line_(line) {}
  void Wait(int timeout_ms, bool want_output) override;

 private:
  SessionHarness& harness_;
  FakeCallerLine* line_;
};

// The virtual clock, noting what the sysop's screen showed at every sleep of the door.
class SleepWatchingClock : public VirtualClock {
 public:
  SleepWatchingClock(const DateTime& start, FakeLocalConsole& local)
      : VirtualClock(start), local_(local) {}
  void SleepMs(int ms) override;
  // The drawn local screen at the start of each sleep, in order.
  std::vector<CellScreen> ScreensAtSleeps() const;

 private:
  FakeLocalConsole& local_;
  mutable std::mutex mu_;
  std::vector<CellScreen> screens_;
};

struct SessionOptions {
  // The door's command line (parameters and switches).
  std::vector<std::string> args;
  // The environment the door sees (nothing else of the process's).
  std::map<std::string, std::string> env;
  // A remote caller: before the body runs, local mode is cleared and OpenComm opens the fake
  // line. Off: the body (the door's own start-up) decides, and OpenComm still gets the fake
  // line.
  bool connect = true;
  bool ansi = false;
  // Minutes left set before the body (with connect); the start value otherwise.
  int minutes_left = 60;
  // Whether the line can be opened at all (false: OpenComm fails).
  bool line_available = true;
  // A local console without a terminal (see FakeLocalConsole::SetHeadless).
  bool headless = false;
  // The sysop's terminal shows all 80 x 25 cells (false: a smaller one).
  bool whole_screen = true;
  // The banner's pauses (they only move the virtual clock).
  bool banner_pauses = false;
  // The virtual clock's start.
  DateTime start{1994, 1, 8, 12, 0, 30, 0, 6};
  // Real-time limit for every wait of the test.
  int safety_ms = 20000;
  // When set, the door's files remember what their lookups found, as the real door's do
  // (CachingFileSystem over files()), files settling by this clock. Unset: nothing is
  // remembered.
  FileTimeClock caching_clock;
};

class SessionHarness {
 public:
  explicit SessionHarness(SessionOptions options = {});
  ~SessionHarness();
  SessionHarness(const SessionHarness&) = delete;
  SessionHarness& operator=(const SessionHarness&) = delete;

  // Runs DoorServices::Run(args, body) on the door's thread.
  void Start(std::function<void(DoorServices&)> body);
  // Waits for the run to end and returns its exit code (kAborted when it had to be stopped).
  int Join();
  bool finished() const;

  // The caller types.
  void Send(std::string_view bytes);
  // The sysop presses keys: ordinary characters, or a two-byte key.
  void Press(std::string_view chars);
  void Press(PcKey key);

  // Waits until the caller's output since the last match contains text, and moves the mark
  // past it. False (and a test failure showing the output) after the safety limit.
  bool WaitForText(std::string_view text);
  // Waits until the drawn local screen contains text.
  bool WaitForScreen(std::string_view text);
  // Waits until the door waits for input or time with nothing to act on (or has ended).
  bool WaitIdle();

  // Moves the virtual clock, in steps of at most a second, letting the door catch up after
  // each step.
  void AdvanceMs(int64_t ms);
  void AdvanceSeconds(int seconds) { AdvanceMs(int64_t{seconds} * 1000); }
  void AdvanceMinutes(int minutes) { AdvanceMs(int64_t{minutes} * 60000); }

  void DropCarrier() { line_.DropCarrier(); }
  // SIGHUP and the sysop's Ctrl-Break (SIGINT), as the door's signal checks see them.
  void RaiseHangup();
  void RaiseBreak();

  // Everything the caller received, and what came after the last WaitForText match.
  std::string Output() const { return line_.Output(); }
  std::string NewOutput() const;
  // The local screen as last drawn; after Join, the final screen.
  CellScreen Screen() const { return local_.Drawn(); }
  // How many times the door has waited so far (a door that does not spin waits once per
  // event).
  uint64_t Waits() const;

  FakeCallerLine& line() { return line_; }
  FakeLocalConsole& local() { return local_; }
  VirtualClock& clock() { return clock_; }
  // What the sysop's screen showed at the start of each sleep of the door (a pause shows what
  // was drawn before it).
  std::vector<CellScreen> ScreensAtSleeps() const { return clock_.ScreensAtSleeps(); }
  const TempDir& dir() const { return dir_; }
  // The door's files: the disk, with the options' environment, through a file system that
  // fails what a test asks it to fail (on the virtual clock). Arm it before Start or from the
  // door's thread.
  FaultyFileSystem& files() { return faults_; }
  // The door's services; touch them only before Start or after Join.
  DoorServices& services() { return *services_; }

 private:
  friend class FakeWaiter;
  bool WaitFor(const std::function<bool()>& done_locked, std::string_view what);
  bool IdleLocked() const;
  bool WakeLocked(FakeCallerLine* line, bool want_output) const;
  void Abort();

  SessionOptions options_;
  TempDir dir_;
  HarnessHub hub_;
  FakeLocalConsole local_;
  SleepWatchingClock clock_;
  RealFileSystem disk_;
  FaultyFileSystem faults_;
  std::unique_ptr<CachingFileSystem> caching_;  // with options_.caching_clock
  // The door gets a forwarding handle, so the line stays readable after the door let go.
  FakeCallerLine line_;
  std::unique_ptr<DoorServices> services_;
  std::thread thread_;
  bool started_ = false;
  bool joined_ = false;
  int exit_code_ = kAborted;
  size_t mark_ = 0;
  bool hangup_ = false;
  bool break_ = false;

  // Waiter bookkeeping, under hub_.mu.
  bool finished_ = false;
  bool blocked_ = false;
  bool blocked_for_output_ = false;
  FakeCallerLine* blocked_line_ = nullptr;
  uint64_t blocked_epoch_ = 0;
  uint64_t waits_ = 0;
  // Signals raised, and raised before the door's last wake-up: a signal wakes one wait even
  // when it came while the door was busy, as the real signal pipe does.
  uint64_t signals_raised_ = 0;
  uint64_t signals_seen_ = 0;
};

}  // namespace vdx::testing
