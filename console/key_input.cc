#include "console/key_input.h"

#include "console/console.h"
#include "console/status_hooks.h"
#include "platform/caller_line.h"
#include "platform/door_strings.h"
#include "platform/local_console.h"

namespace vdx {

KeySet KeySetOf(std::string_view keys) {
  KeySet set;
  for (unsigned char c : keys) set.set(c);
  return set;
}

KeyInput::KeyInput(Console& console)
    : console_(console),
      default_status_(std::make_unique<StatusHooks>()),
      status_(default_status_.get()) {}

KeyInput::~KeyInput() = default;

void KeyInput::SetStatusHooks(StatusHooks* hooks) {
  status_ = hooks ? hooks : default_status_.get();
}

void KeyInput::Reset() {
  hotkeys_ = HotkeyState{};
  queued_key_ = 0;
  extended_key_ = false;
  key_from_local_ = false;
}

bool KeyInput::CallerCharWaiting() {
  return !console_.local_mode() && console_.line() && console_.line()->InputReady();
}

bool KeyInput::LocalKeyPressed() {
  const bool pressed = console_.local().KeyPressed();
  no_local_key_draws_ = pressed ? UINT64_MAX : console_.local_draws();
  no_local_key_ms_ = console_.clock().MonotonicMs();
  return pressed;
}

unsigned char KeyInput::ReadCallerChar() {
  key_from_local_ = false;
  return console_.line()->ReadChar();
}

unsigned char KeyInput::ReadLocalKey() {
  const PcKey key = console_.local().ReadKey();
  key_from_local_ = true;
  extended_key_ = key.extended();
  return key.extended() ? key.scan : key.ch;
}

bool KeyInput::TakePending(unsigned char* key) {
  if (queued_key_ != 0) {
    *key = queued_key_;
    queued_key_ = 0;
    return true;
  }
  if (hotkeys_.pending == 0 || !hotkeys_.enabled) return false;
  *key = hotkeys_.pending;
  hotkeys_.pending = 0;
  hotkeys_.hit = false;
  return true;
}

bool KeyInput::WatchDue() const {
  return hotkeys_.enabled &&
         (hotkeys_.hit || line_key_found_ || local_key_found_ ||
          console_.output().sent() != sent_seen_ || console_.local_draws() != draws_seen_);
}

bool KeyInput::WatchHotkeys() {
  if (!hotkeys_.enabled) return false;
  if (hotkeys_.hit) return true;
  // A key can only answer what has been shown: the line is asked once output has left since
  // the last look, the local keyboard once the local screen has been drawn since; and again
  // at the next look while the last one found a key (the caller or the sysop is typing).
  const uint64_t sent = console_.output().sent();
  const uint64_t draws = console_.local_draws();
  const bool ask_line = sent != sent_seen_ || line_key_found_;
  const bool ask_local = draws != draws_seen_ || local_key_found_;
  if (!ask_line && !ask_local) return false;
  sent_seen_ = sent;
  draws_seen_ = draws;
  line_key_found_ = ask_line && CallerCharWaiting();
  local_key_found_ = !line_key_found_ && ask_local && LocalKeyPressed();
  unsigned char key;
  if (line_key_found_) {
    console_.CheckTime();
    key = ReadCallerChar();
  } else if (local_key_found_) {
    console_.CheckTime();
    key = ReadLocalKey();
  } else {
    return false;
  }
  // A two-byte local key (an arrow, a function key) is never a hotkey: its scan code would
  // read as a letter (cursor down is 80, "P").
  const bool extended = extended_key_;
  extended_key_ = false;
  key = UpCase(key);
  if (!extended && hotkeys_.keys[key]) {
    hotkeys_.hit = true;
    hotkeys_.pending = hotkeys_.drop ? 0 : key;
    return true;
  }
  hotkeys_.pending = 0;
  hotkeys_.hit = false;
  return false;
}

unsigned char KeyInput::ReadKeyRaw() {
  unsigned char key = 0;
  if (TakePending(&key)) return key;
  if (CallerCharWaiting()) {
    console_.CheckTime();
    return ReadCallerChar();
  }
  if (LocalKeyPressed()) {
    console_.CheckTime();
    return ReadLocalKey();
  }
  SessionClock& clock = console_.session_clock();
  clock.StartKeyWait();
  while (true) {
    clock.SetWaitingForKey(true);
    console_.CheckTimeWaiting();
    bool local_taken = false;
    if (LocalKeyPressed()) {
      key = ReadLocalKey();
      local_taken = true;
    }
    // A caller's character wins over a local key taken in the same round.
    if (CallerCharWaiting()) {
      key = ReadCallerChar();
      break;
    }
    if (local_taken) break;
    console_.WaitForInput();
  }
  clock.SetWaitingForKey(false);
  console_.CheckTime();
  return key;
}

bool KeyInput::InputPending() {
  return queued_key_ != 0 || CallerCharWaiting() || LocalKeyPressed() ||
         (hotkeys_.pending != 0 && hotkeys_.enabled);
}

unsigned char KeyInput::GetKey() {
  extended_key_ = false;
  SessionClock& clock = console_.session_clock();
  while (true) {
    console_.CheckTime();
    clock.StartKeyWait();
    while (true) {
      clock.SetWaitingForKey(true);
      console_.CheckTimeWaiting();
      clock.SetWaitingForKey(false);
      if (console_.hooks().idle) console_.hooks().idle();
      if (InputPending()) break;
      console_.WaitForInput();
    }
    unsigned char key = 0;
    if (TakePending(&key)) return key;
    if (LocalKeyPressed()) {
      const PcKey pc = console_.local().ReadKey();
      key_from_local_ = true;
      if (!pc.extended()) {
        extended_key_ = false;
        const char c = static_cast<char>(pc.ch);
        if (status_->ServeKey(std::string_view(&c, 1), true)) continue;
        return pc.ch;
      }
      extended_key_ = true;
      const char two[2] = {0, static_cast<char>(pc.scan)};
      status_->ServeKey(std::string_view(two, 2), true);
      // Served or not, a two-byte key produces no character.
      extended_key_ = false;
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

void KeyInput::SetHotKeys(bool keep_key, const KeySet& keys) {
  hotkeys_.keys = keys;
  hotkeys_.enabled = true;
  hotkeys_.hit = false;
  hotkeys_.drop = !keep_key;
  // A key typed ahead is looked for at the first watch: on the line always, on the local
  // keyboard unless it was found with none just now, the local screen as it is (the watch
  // would ask it again only after a draw, and a key pressed in between is one that comes
  // while the screen starts: the next watch catches it).
  constexpr int64_t kJustNowMs = 10;
  const bool local_just_looked_at =
      no_local_key_draws_ == console_.local_draws() &&
      console_.clock().MonotonicMs() - no_local_key_ms_ < kJustNowMs;
  sent_seen_ = UINT64_MAX;
  draws_seen_ = local_just_looked_at ? console_.local_draws() : UINT64_MAX;
  line_key_found_ = false;
  local_key_found_ = false;
}

void KeyInput::ClearHotKeys() {
  hotkeys_.enabled = false;
  hotkeys_.keys.reset();
  hotkeys_.hit = false;
  hotkeys_.drop = false;
}

}  // namespace vdx
