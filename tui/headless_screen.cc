/*
 * Feeds a program from one queue that holds both input events and checks, guarded by mu_.
 * Producers push and then notify cv_; NextEvent takes from the front, runs checks where they stand
 * and returns the first real event. feeding_ decides whether an empty queue means waiting or
 * aborting at once.
 */
#include "tui/headless_screen.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>

namespace vdx::tui {

InputEvent HeadlessScreen::NextEvent() {
  Present();
  for (;;) {
    Item item;
    {
      std::unique_lock lock(mu_);
      if (script_.empty() && feeding_) {
        // The predicate also lets go on EndFeed, after which an empty queue goes on to the abort
        // below.
        if (!cv_.wait_for(lock, std::chrono::minutes(1),
                          [&] { return !script_.empty() || !feeding_; })) {
          lock.unlock();
          OutOfScript("no event was fed for a minute");
        }
      }
      if (script_.empty()) {
        lock.unlock();
        OutOfScript("the scripted events are used up");
      }
      item = std::move(script_.front());
      script_.pop_front();
    }
    // mu_ is released by now, so a check may itself push events or call Pending without deadlock.
    if (auto* check = std::get_if<Check>(&item)) {
      (*check)(cells_);
      continue;
    }
    // Checks are not counted, only events handed to the program.
    ++taken_;
    return std::get<InputEvent>(item);
  }
}

void HeadlessScreen::Push(const InputEvent& event) {
  {
    std::lock_guard lock(mu_);
    script_.emplace_back(std::in_place_type<InputEvent>, event);
  }
  cv_.notify_all();
}

void HeadlessScreen::PushKey(PcKey key) {
  InputEvent e;
  e.kind = InputEvent::Kind::kKey;
  e.key = key;
  Push(e);
}

void HeadlessScreen::PushText(std::string_view cp437) {
  for (unsigned char c : cp437) PushKey(CharKey(c));
}

void HeadlessScreen::PushClick(int row, int col, int buttons) {
  InputEvent e;
  e.kind = InputEvent::Kind::kMouse;
  e.row = row;
  e.col = col;
  e.buttons = buttons;
  e.pressed = true;
  Push(e);
}

void HeadlessScreen::PushCheck(Check check) {
  {
    std::lock_guard lock(mu_);
    script_.push_back(std::move(check));
  }
  cv_.notify_all();
}

void HeadlessScreen::StartFeed() {
  std::lock_guard lock(mu_);
  feeding_ = true;
}

void HeadlessScreen::EndFeed() {
  {
    std::lock_guard lock(mu_);
    feeding_ = false;
  }
  cv_.notify_all();
}

// Counts queued checks as well as events.
size_t HeadlessScreen::Pending() const {
  std::lock_guard lock(mu_);
  return script_.size();
}

void HeadlessScreen::OutOfScript(const char* why) {
  std::fprintf(stderr, "HeadlessScreen: input wanted but %s (after %d events).\n", why, taken_);
  std::fprintf(stderr, "Screen at that moment:\n");
  for (int r = 1; r <= CellScreen::kRows; ++r)
    std::fprintf(stderr, "%2d|%s\n", r, cells_.RowText(r).c_str());
  std::fflush(stderr);
  std::abort();
}

}  // namespace vdx::tui
