/*
 * Runs a door on its own thread against an in-memory caller line, local console and virtual clock,
 * with the test's thread driving it. Both sides meet at the hub: its mutex guards the shared state
 * and its condition variable wakes whichever side is waiting. The door blocks in FakeWaiter::Wait
 * until input, a signal, a new epoch or an abort; the test blocks in WaitFor until its condition
 * holds or the safety limit passes. A test calls Start, then sends, waits and advances time, then
 * calls Join.
 */
#include "tests/testkit/session/session_harness.h"

#include <gtest/gtest.h>

#include <chrono>

#include "platform/session_end.h"

namespace vdx::testing {
namespace {

using Lock = std::unique_lock<std::mutex>;

// Visible form of captured output for failure messages.
std::string Printable(std::string_view bytes) {
  std::string out;
  // Unsigned, so that bytes from 0x80 up are not negative and caught by the c < 32 test; they pass
  // through unchanged.
  for (unsigned char c : bytes) {
    if (c == '\r') {
      out += "\\r";
    } else if (c == '\n') {
      out += "\\n\n";
    } else if (c == 27) {
      out += "\\e";
    } else if (c < 32 || c == 127) {
      char buf[8];
      std::snprintf(buf, sizeof buf, "\\x%02X", c);
      out += buf;
    } else {
      out += static_cast<char>(c);
    }
  }
  return out;
}

// What the door holds: forwards to the harness's line, which outlives the door's use of it.
class ForwardingLine : public CallerLine {
 public:
  explicit ForwardingLine(FakeCallerLine& line) : line_(line) {}
  bool InputReady() override { return line_.InputReady(); }
  unsigned char ReadChar() override { return line_.ReadChar(); }
  size_t Send(std::string_view bytes) override { return line_.Send(bytes); }
  bool OutputEmpty() override { return line_.OutputEmpty(); }
  bool Carrier() override { return line_.Carrier(); }
  void SetDtr(bool on) override { line_.SetDtr(on); }
  void Disconnect() override { line_.Disconnect(); }
  void Release() override { line_.Release(); }
  int PollFd() const override { return line_.PollFd(); }

 private:
  FakeCallerLine& line_;
};

}  // namespace

// ---------------------------------------------------------------------------------------------
// FakeCallerLine

void FakeCallerLine::PushInput(std::string_view bytes) {
  Lock lock(hub_.mu);
  for (unsigned char c : bytes) input_.push_back(c);
  hub_.cv.notify_all();
}

void FakeCallerLine::DropCarrier() {
  Lock lock(hub_.mu);
  // Unlike RaiseHangup this moves no epoch, so a blocked Wait ends only if WakeLocked says so;
  // otherwise the door learns of the drop at its next Carrier call.
  carrier_ = false;
  hub_.cv.notify_all();
}

void FakeCallerLine::SetAcceptLimit(size_t bytes_per_send) {
  Lock lock(hub_.mu);
  accept_limit_ = bytes_per_send;
  hub_.cv.notify_all();
}

std::string FakeCallerLine::Output() const {
  Lock lock(hub_.mu);
  return output_;
}

std::vector<size_t> FakeCallerLine::SendSizes() const {
  Lock lock(hub_.mu);
  return send_sizes_;
}

bool FakeCallerLine::released() const {
  Lock lock(hub_.mu);
  return released_;
}

bool FakeCallerLine::disconnected() const {
  Lock lock(hub_.mu);
  return disconnected_;
}

std::string FakeCallerLine::DtrLog() const {
  Lock lock(hub_.mu);
  return dtr_log_;
}

bool FakeCallerLine::InputReady() {
  Lock lock(hub_.mu);
  return !input_.empty();
}

unsigned char FakeCallerLine::ReadChar() {
  Lock lock(hub_.mu);
  // Answers 0 instead of blocking; front() on an empty queue would be undefined.
  if (input_.empty()) return 0;
  const unsigned char c = input_.front();
  input_.pop_front();
  return c;
}

size_t FakeCallerLine::Send(std::string_view bytes) {
  Lock lock(hub_.mu);
  EXPECT_FALSE(bytes.empty()) << "zero-length send";
  // Reporting the full size lets the door go on as if all was sent, while output_ and send_sizes_
  // stay as they were.
  if (!carrier_) return bytes.size();  // a gone caller swallows everything
  // With a limit of 4, a send of 10 bytes takes 4 and the door must offer the other 6 again. A
  // limit of 0 acts as a full line and records nothing.
  const size_t n = std::min(bytes.size(), accept_limit_);
  if (n == 0) return 0;
  output_.append(bytes.substr(0, n));
  send_sizes_.push_back(n);
  hub_.cv.notify_all();
  return n;
}

bool FakeCallerLine::Carrier() {
  Lock lock(hub_.mu);
  return carrier_;
}

void FakeCallerLine::SetDtr(bool on) {
  Lock lock(hub_.mu);
  // One character per call, in order: DTR lowered and then raised reads "01".
  dtr_log_ += on ? '1' : '0';
}

void FakeCallerLine::Disconnect() {
  Lock lock(hub_.mu);
  disconnected_ = true;
}

void FakeCallerLine::Release() {
  Lock lock(hub_.mu);
  released_ = true;
}

// ---------------------------------------------------------------------------------------------
// FakeLocalConsole

void FakeLocalConsole::Press(PcKey key) {
  Lock lock(hub_.mu);
  keys_.push_back(key);
  hub_.cv.notify_all();
}

CellScreen FakeLocalConsole::Drawn() const {
  Lock lock(hub_.mu);
  return drawn_;
}

int FakeLocalConsole::Refreshes() const {
  Lock lock(hub_.mu);
  return refreshes_;
}

std::vector<std::string> FakeLocalConsole::Notices() const {
  Lock lock(hub_.mu);
  return notices_;
}

void FakeLocalConsole::Notice(std::string_view line) {
  if (!headless_) return;
  Lock lock(hub_.mu);
  notices_.emplace_back(line);
}

int FakeLocalConsole::Tones() const {
  Lock lock(hub_.mu);
  return tones_;
}

void FakeLocalConsole::Refresh() {
  Lock lock(hub_.mu);
  // Drawn and WaitForScreen read this copy, so tests see what was last refreshed and not a screen
  // half written.
  drawn_ = screen_;
  ++refreshes_;
  hub_.cv.notify_all();
}

bool FakeLocalConsole::KeyPressed() {
  Lock lock(hub_.mu);
  return !keys_.empty();
}

PcKey FakeLocalConsole::ReadKey() {
  Lock lock(hub_.mu);
  if (keys_.empty()) return PcKey{};
  const PcKey key = keys_.front();
  keys_.pop_front();
  return key;
}

void FakeLocalConsole::Tone(int, int) {
  std::function<void(int)> on_tone;
  int count;
  {
    // The action is copied and then called with the mutex free, because it may call Press, which
    // locks the same non-recursive mutex. The first tone passes 1.
    Lock lock(hub_.mu);
    count = ++tones_;
    on_tone = on_tone_;
  }
  if (on_tone) on_tone(count);
}

void FakeLocalConsole::OnTone(std::function<void(int count)> action) {
  Lock lock(hub_.mu);
  on_tone_ = std::move(action);
}

// ---------------------------------------------------------------------------------------------
// FakeWaiter

void FakeWaiter::Wait(int, bool want_output) {
  // The timeout argument is ignored: virtual time passes only when AdvanceMs moves it, and the new
  // epoch then ends this wait.
  SessionHarness& h = harness_;
  Lock lock(h.hub_.mu);
  ++h.waits_;
  h.blocked_ = true;
  h.blocked_for_output_ = want_output;
  h.blocked_line_ = line_;
  // Noted under the lock, so any later step of the clock differs from it. IdleLocked compares it
  // too.
  h.blocked_epoch_ = h.hub_.epoch;
  h.hub_.cv.notify_all();
  // Twice the test side's limit, so a WaitFor begun at about the same time gives up first and
  // reports what the caller saw.
  const auto limit = std::chrono::milliseconds(h.options_.safety_ms * 2);
  const bool woke = h.hub_.cv.wait_for(lock, limit, [&] {
    return h.hub_.aborted || h.hub_.epoch != h.blocked_epoch_ || h.WakeLocked(line_, want_output) ||
           h.signals_raised_ != h.signals_seen_;
  });
  h.blocked_ = false;
  // Like the real signal pipe: a signal raised before the wait began still ends it, once.
  h.signals_seen_ = h.signals_raised_;
  const bool aborted = h.hub_.aborted;
  lock.unlock();
  if (!woke) ADD_FAILURE() << "the door waited for longer than the harness's safety limit";
  if (aborted || !woke) EndSession(kAborted);
}

// ---------------------------------------------------------------------------------------------
// SessionHarness

void SleepWatchingClock::SleepMs(int ms) {
  {
    // The screen is stored before time moves, so it is the one that stands during the sleep. Drawn
    // locks the hub while mu_ is held; code holding the hub's mutex must therefore not take mu_.
    std::lock_guard<std::mutex> lock(mu_);
    screens_.push_back(local_.Drawn());
  }
  VirtualClock::SleepMs(ms);
}

std::vector<CellScreen> SleepWatchingClock::ScreensAtSleeps() const {
  std::lock_guard<std::mutex> lock(mu_);
  return screens_;
}

SessionHarness::SessionHarness(SessionOptions options)
    : options_(std::move(options)),
      local_(hub_),
      clock_(options_.start, local_),
      disk_([this](std::string_view name) -> std::optional<std::string> {
        // Looks only in the test's own variables, so the environment of the machine running the
        // tests has no effect here.
        auto it = options_.env.find(std::string(name));
        if (it == options_.env.end()) return std::nullopt;
        return it->second;
      }),
      faults_(disk_, &clock_),
      line_(hub_) {
  local_.SetHeadless(options_.headless);
  local_.SetShowsWholeScreen(options_.whole_screen);
  DoorPlatform platform;
  platform.clock = &clock_;
  platform.local = &local_;
  platform.open_line = [this](const DoorSwitches&, int) -> OpenedLine {
    if (!options_.line_available) return Status::IoFailure(kIoBadHandle, "no line in this test");
    // The door owns and may destroy this wrapper, while the test can still read line_ after the
    // run.
    return std::make_unique<ForwardingLine>(line_);
  };
  platform.make_waiter = [this](CallerLine* line, LocalConsole*) -> std::unique_ptr<InputWaiter> {
    // Passes line_ and not the wrapper it was given, since WakeLocked needs the fake's own methods
    // that expect the mutex to be held. Null means there is no caller line.
    return std::make_unique<FakeWaiter>(*this, line ? &line_ : nullptr);
  };
  if (options_.caching_clock) {
    caching_ = std::make_unique<CachingFileSystem>(faults_, options_.caching_clock);
  }
  // The cache, when there is one, lies above faults_, so faults strike what the cache asks of the
  // disk.
  platform.files = caching_ ? static_cast<FileSystem*>(caching_.get()) : &faults_;
  platform.hangup_received = [this] {
    Lock lock(hub_.mu);
    return hangup_;
  };
  platform.break_received = [this] {
    Lock lock(hub_.mu);
    // A stopped door that never waits (printing without end) is stopped at its next tick.
    if (hub_.aborted) {
      lock.unlock();
      EndSession(kAborted);
    }
    return break_;
  };
  platform.door_directory = dir_.path();
  platform.os_text = "Linux 6.1.0";
  platform.banner_pauses = options_.banner_pauses;
  services_ = std::make_unique<DoorServices>(std::move(platform));
}

SessionHarness::~SessionHarness() {
  // Destroying a thread that was not joined terminates the program, and joining without Abort
  // could hang on a door waiting for input.
  if (started_ && !joined_) {
    Abort();
    thread_.join();
  }
}

void SessionHarness::Start(std::function<void(DoorServices&)> body) {
  ASSERT_FALSE(started_) << "Start called twice";
  started_ = true;
  thread_ = std::thread([this, body = std::move(body)] {
    const int code = services_->Run(options_.args, [&](DoorServices& s) {
      if (options_.connect) {
        Console& c = s.console();
        c.SetLocalMode(false);
        c.SetAnsiMode(options_.ansi);
        c.SetMinutesLeft(options_.minutes_left);
        // A line that cannot be opened ends the run with code 0 before body is called.
        if (!s.console().OpenComm()) EndSession(0);
      }
      body(s);
    });
    Lock lock(hub_.mu);
    // Set together with finished_ under the lock; Join reads the code only after joining the
    // thread.
    exit_code_ = code;
    finished_ = true;
    hub_.cv.notify_all();
  });
}

int SessionHarness::Join() {
  if (!started_) {
    ADD_FAILURE() << "Join without Start";
    return kAborted;
  }
  // A thread can be joined only once, so later calls return the stored code.
  if (joined_) return exit_code_;
  const bool ended = WaitFor([this] { return finished_; }, "the door's run to end");
  // Without this the join below could block forever. Abort ends a waiting door through Wait and a
  // busy one through break_received.
  if (!ended) Abort();
  thread_.join();
  joined_ = true;
  return ended ? exit_code_ : kAborted;
}

bool SessionHarness::finished() const {
  Lock lock(const_cast<std::mutex&>(hub_.mu));
  return finished_;
}

void SessionHarness::Abort() {
  Lock lock(hub_.mu);
  hub_.aborted = true;
  hub_.cv.notify_all();
}

void SessionHarness::Send(std::string_view bytes) { line_.PushInput(bytes); }

void SessionHarness::Press(std::string_view chars) {
  for (unsigned char c : chars) local_.Press(CharKey(c));
}

void SessionHarness::Press(PcKey key) { local_.Press(key); }

void SessionHarness::RaiseHangup() {
  Lock lock(hub_.mu);
  hangup_ = true;
  // The count also ends a wait that begins after the signal. The epoch alone could not, as Wait
  // notes the current epoch on entry.
  ++signals_raised_;
  ++hub_.epoch;
  hub_.cv.notify_all();
}

void SessionHarness::RaiseBreak() {
  Lock lock(hub_.mu);
  break_ = true;
  ++signals_raised_;
  ++hub_.epoch;
  hub_.cv.notify_all();
}

bool SessionHarness::WaitFor(const std::function<bool()>& done_locked, std::string_view what) {
  Lock lock(hub_.mu);
  // The condition runs with the mutex held, so it must read fields directly; calling Output() or
  // Drawn() in it would deadlock.
  const bool ok = hub_.cv.wait_for(lock, std::chrono::milliseconds(options_.safety_ms),
                                   [&] { return done_locked(); });
  if (!ok) {
    // Copied while locked; the mutex is then freed because Drawn below takes it again.
    const std::string out = line_.output_;
    lock.unlock();
    ADD_FAILURE() << "timed out waiting for " << what << "\n--- the caller saw:\n"
                  << Printable(out) << "\n--- the local screen:\n"
                  << [&] {
                       std::string s;
                       CellScreen screen = local_.Drawn();
                       for (int r = 1; r <= CellScreen::kRows; ++r) s += screen.RowText(r) + "\n";
                       return s;
                     }();
  }
  return ok;
}

bool SessionHarness::WaitForText(std::string_view text) {
  size_t found = std::string::npos;
  const bool ok = WaitFor(
      [&] {
        // The search starts where the last match ended. With "Name: Name: ", the first wait for
        // "Name: " moves mark_ to 6 and the second to 12; a timeout leaves it alone. Text before a
        // match is passed over for later waits.
        found = line_.output_.find(text, mark_);
        return found != std::string::npos;
      },
      "the caller to see \"" + Printable(text) + "\"");
  if (ok) mark_ = found + text.size();
  return ok;
}

bool SessionHarness::WaitForScreen(std::string_view text) {
  // There is no mark here: text already on the screen satisfies the wait at once.
  return WaitFor([&] { return local_.drawn_.Contains(text); },
                 "the local screen to show \"" + std::string(text) + "\"");
}

std::string SessionHarness::NewOutput() const {
  Lock lock(const_cast<std::mutex&>(hub_.mu));
  // Reading leaves mark_ in place, so a later WaitForText can still find this text.
  return mark_ < line_.output_.size() ? line_.output_.substr(mark_) : std::string();
}

uint64_t SessionHarness::Waits() const {
  Lock lock(const_cast<std::mutex&>(hub_.mu));
  return waits_;
}

bool SessionHarness::WakeLocked(FakeCallerLine* line, bool want_output) const {
  if (local_.KeyPendingLocked()) return true;
  if (line && line->InputPendingLocked()) return true;
  // Room on the line counts only when the door wants to send; otherwise a line with room would end
  // each wait at once.
  if (line && want_output && line->RoomLocked()) return true;
  return false;
}

bool SessionHarness::IdleLocked() const {
  // A finished run counts as idle, so WaitIdle does not time out after the door has ended.
  if (finished_) return true;
  // blocked_ stays true until the woken thread gets the mutex back. The epoch and signal checks
  // tell such a door, about to run, from one that is really waiting.
  if (!blocked_ || blocked_epoch_ != hub_.epoch || signals_raised_ != signals_seen_) return false;
  return !WakeLocked(blocked_line_, blocked_for_output_);
}

bool SessionHarness::WaitIdle() {
  return WaitFor([this] { return IdleLocked(); }, "the door to wait for input");
}

void SessionHarness::AdvanceMs(int64_t ms) {
  while (ms > 0) {
    if (!WaitIdle()) return;
    // Steps of at most one second let the door react to each: 2500 ms becomes 1000, 1000 and 500,
    // with a wait for idle before every step.
    const int64_t step = std::min<int64_t>(ms, 1000);
    {
      Lock lock(hub_.mu);
      // WaitIdle also succeeds for a finished run, where the clock is left alone.
      if (finished_) return;
      clock_.AdvanceMs(step);
      // Moved under the same lock as the clock, so a door that wakes for the new epoch finds the
      // new time.
      ++hub_.epoch;
      hub_.cv.notify_all();
    }
    ms -= step;
  }
  // Lets the door finish what the last step set off before the test looks at the result.
  WaitIdle();
}

}  // namespace vdx::testing
