#pragma once
// Key input: the next key from the caller's line or the sysop's keyboard, the sysop-key seam
// (status keys and sysop keys are offered to StatusHooks inside GetKey), and the hotkeys that
// stop output when the caller types one of a set of keys while text is shown.
//
// A two-byte local key (an arrow, a function key) reads as its scan code with the extended
// flag set; it is never a hotkey and never a character of GetKey (cursor down is 80, "P").
// The caller's line never produces two-byte keys.
//
// Hotkeys cost nothing while output is only queued: the line is asked for a key only after
// output has actually left (a key cannot stop text the caller has not been sent), and the
// local keyboard only after the local screen was drawn (and at every look while keys keep
// coming).

#include <bitset>
#include <cstdint>
#include <memory>
#include <string_view>

namespace vdx {

class Console;
class StatusHooks;

using KeySet = std::bitset<256>;
// The set of the characters of keys.
KeySet KeySetOf(std::string_view keys);

// The hotkey settings and what they caught, as a value: the chat keeps them aside and puts
// them back.
struct HotkeyState {
  bool enabled = false;
  bool hit = false;   // a key of the set stopped the output
  bool drop = false;  // the key that stopped the output is forgotten, not returned next
  KeySet keys;
  unsigned char pending = 0;  // key caught during output, for the next key read
};

class KeyInput {
 public:
  explicit KeyInput(Console& console);
  ~KeyInput();

  // The next character from the caller or the local keyboard; no sysop keys. A two-byte
  // local key sets the extended flag and gives its scan code.
  unsigned char ReadKeyRaw();
  // The next character; sysop keys and status keys are served (StatusHooks::ServeKey) and
  // produce none, as does a two-byte key nobody serves and a caller's NUL.
  unsigned char GetKey();
  // Whether a key (or a caught hotkey, or a queued key) waits; never blocks.
  bool InputPending();
  // A key the door answers a wait with itself: the next GetKey or ReadKeyRaw returns it
  // before anything typed (key_from_local is left as it was). 0 takes a queued key back.
  void QueueKey(unsigned char key) { queued_key_ = key; }

  // Output interruption: a key of the set typed during output stops further Print calls;
  // keep_key keeps it as the next key read.
  void SetHotKeys(bool keep_key, const KeySet& keys);
  void ClearHotKeys();
  const HotkeyState& hotkeys() const { return hotkeys_; }
  void RestoreHotKeys(const HotkeyState& state) { hotkeys_ = state; }
  bool hotkey_hit() const { return hotkeys_.enabled && hotkeys_.hit; }
  // While hotkeys are enabled: whether a hotkey has stopped the output, looking at a key
  // that waits now (when output has left since the last look). A key that is not a hotkey
  // is forgotten; a hotkey is kept for the next key read unless the hotkeys drop it.
  bool WatchHotkeys();
  // Whether WatchHotkeys would look at anything now (a hotkey caught, output left or the
  // local screen drawn since the last look, or keys coming): while not, printing can go on
  // without looking.
  bool WatchDue() const;

  // The last key was a two-byte local key (its scan code was returned).
  bool extended_key() const { return extended_key_; }
  // The last key came from the local keyboard.
  bool key_from_local() const { return key_from_local_; }

  // The status line and sysop keys; nullptr restores the default (nothing drawn, no keys).
  void SetStatusHooks(StatusHooks* hooks);
  StatusHooks& status() { return *status_; }

  // The start values: no hotkeys, no key flags.
  void Reset();

 private:
  bool CallerCharWaiting();
  // Whether a local key waits; notes when the keyboard was last found with none.
  bool LocalKeyPressed();
  unsigned char ReadCallerChar();
  unsigned char ReadLocalKey();
  // The queued key or else the caught hotkey, when there is one, which is then handed over.
  bool TakePending(unsigned char* key);

  Console& console_;
  HotkeyState hotkeys_;
  unsigned char queued_key_ = 0;
  bool extended_key_ = false;
  bool key_from_local_ = false;
  uint64_t sent_seen_ = UINT64_MAX;   // output counter at the last look for a hotkey
  uint64_t draws_seen_ = UINT64_MAX;  // local draws at the last look
  bool line_key_found_ = false;       // the last look found a key there
  bool local_key_found_ = false;
  uint64_t no_local_key_draws_ = UINT64_MAX;  // local draws when the keyboard last had no key
  int64_t no_local_key_ms_ = 0;               // and the clock's time then
  std::unique_ptr<StatusHooks> default_status_;
  StatusHooks* status_;
};

}  // namespace vdx
