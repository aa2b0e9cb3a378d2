#pragma once
// Reading the sysop's terminal keys as PC keys. KeyDecoder is a pure state machine: bytes in
// (with the time they arrived), key and mouse events out. It knows the terminal's own key
// sequences (from its terminfo description), the common xterm, VT220, rxvt and Linux-console
// forms, xterm modifiers (Ctrl, Alt, Shift on cursor and function keys) and xterm mouse
// reports; UTF-8 characters become their CP437 bytes.
//
// Keys as PC keys:
//   - F1-F10, cursor keys, Home, End, PgUp, PgDn, Ins, Del: two-byte keys with the PC scan
//     codes (F11/F12 and the Shift/Ctrl/Alt forms too, as the PC BIOS numbers them);
//   - Esc + a letter or digit: Alt + that key (Alt-C 46, Alt-D 32); Shift-Tab: scan 15;
//   - Enter: 13; Backspace (127 or 8): 8; Tab: 9; other control characters as they are;
//   - Ctrl-Enter: the character 10, as the PC BIOS gives it (a raw terminal sends the line
//     feed byte for Ctrl-J, and xterm's and kitty's modified-key reports are decoded to it);
//   - the mouse wheel: Up and Down.
// A lone Esc is told from the start of a sequence by time: when nothing follows within
// kEscDelayMs it is the Esc key (27), and a key typed after that pause is a key of its own.
// Unknown or broken sequences are dropped and decoding carries on.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/pc_key.h"

namespace vdx {

// One sequence that a terminal sends for a key.
struct KeyBinding {
  std::string sequence;
  PcKey key;
};

// The key sequences of a terminal description. lookup(name) gives the terminfo string
// capability of that name ("kf1", "kcuu1", "khome", ...) or nullptr when the terminal has
// none. Only sequences that start with Esc are taken.
std::vector<KeyBinding> TerminfoKeyBindings(
    const std::function<const char*(const char* capability)>& lookup);

// Sequences that no general rule covers but common terminals send (the Linux console's
// F1-F5).
std::vector<KeyBinding> FallbackKeyBindings();

class KeyDecoder {
 public:
  static constexpr int kEscDelayMs = 40;

  // bindings are matched before the general rules, the first of equal sequences winning.
  // utf8 says whether bytes from 128 up are UTF-8 (else they are taken as CP437 bytes).
  explicit KeyDecoder(std::vector<KeyBinding> bindings, bool utf8 = true);

  // Bytes read from the terminal at now_ms (a monotonic clock).
  void Feed(std::string_view bytes, int64_t now_ms);
  // The next complete key or mouse event, if any, as of now_ms.
  std::optional<InputEvent> Next(int64_t now_ms);
  // Milliseconds from now_ms until bytes held back (a lone Esc, a cut sequence) are decided
  // by Next; -1 when nothing is held.
  int MsUntilDue(int64_t now_ms) const;

 private:
  struct Step {
    bool need_more = false;       // the bytes so far may start a longer sequence
    size_t consumed = 0;          // bytes used
    std::optional<InputEvent> event;  // empty for a dropped sequence
  };
  Step Decode(size_t available, bool final) const;
  Step DecodeEscape(size_t available, bool final) const;
  Step DecodeCsi(size_t available, bool final) const;
  size_t BurstLength() const;
  int64_t BurstDue() const;

  std::vector<KeyBinding> bindings_;
  bool utf8_;
  std::string bytes_;             // bytes not yet decoded
  std::vector<int64_t> arrived_;  // arrival time of each of bytes_
};

// Streaming UTF-8 to CP437: characters CP437 lacks, and malformed bytes, become '?'. A
// character cut across two calls is completed by the second. Used for a UTF-8 caller's input.
class Utf8InputDecoder {
 public:
  void Feed(std::string_view in, std::string* out);

 private:
  std::string partial_;
  size_t need_ = 0;
};

// The length of the UTF-8 sequence that starts with the byte: 1 for ASCII, 2 to 4, or 0 for
// a byte that cannot start one.
int Utf8SequenceLength(unsigned char lead);

}  // namespace vdx
