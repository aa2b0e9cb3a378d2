#pragma once
// A TuiScreen without a display, for tests: the input is a script of events queued in
// advance (or pushed from another thread), and the cells are there to be read. Checks
// queued between events run when the program asks for the next event at that point, so a
// test can look at a dialogue while it waits. Asking for an event when the script is used up
// prints what was on screen and aborts the test program: a script that is too short fails
// loudly, never hangs.

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <string_view>
#include <variant>

#include "tui/tui_screen.h"

namespace vdx::tui {

class HeadlessScreen : public TuiScreen {
 public:
  using Check = std::function<void(const CellScreen&)>;

  HeadlessScreen() = default;

  CellScreen& Cells() override { return cells_; }
  void Present() override { ++presents_; }
  InputEvent NextEvent() override;
  void Beep() override { ++beeps_; }
  bool LargeEnough() const override { return true; }
  void Suspend() override { ++suspends_; }
  void Resume() override { ++resumes_; }

  // Queues one event, a key, every character of a CP437 text as keys, or a mouse press of
  // buttons (1 left, 2 right) at row/col.
  void Push(const InputEvent& event);
  void PushKey(PcKey key);
  void PushText(std::string_view cp437);
  void PushClick(int row, int col, int buttons = 1);
  // Queues a check on the cells, run when the event after it is asked for.
  void PushCheck(Check check);

  // Another thread feeds the script: an empty queue waits (up to a minute, then aborts)
  // until Push or EndFeed.
  void StartFeed();
  void EndFeed();

  // Events still queued, events handed out, bells, presents, suspends and resumes so far.
  size_t Pending() const;
  int EventsTaken() const { return taken_; }
  int Beeps() const { return beeps_; }
  int Presents() const { return presents_; }
  int Suspends() const { return suspends_; }
  int Resumes() const { return resumes_; }

 private:
  using Item = std::variant<InputEvent, Check>;
  [[noreturn]] void OutOfScript(const char* why);

  CellScreen cells_;
  mutable std::mutex mu_;
  std::condition_variable cv_;
  std::deque<Item> script_;
  bool feeding_ = false;
  int taken_ = 0;
  int beeps_ = 0;
  int presents_ = 0;
  int suspends_ = 0;
  int resumes_ = 0;
};

}  // namespace vdx::tui
