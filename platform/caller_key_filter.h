#pragma once
// The caller's keys among the data bytes a caller's terminal sends, as a pure state machine
// over bytes and the time they arrived. The escape sequence a terminal sends for a key the
// door has no use for (a function or cursor key: ESC "[" parameters and a final byte, or
// ESC "O" and one byte) is one unit and is dropped whole, so none of its bytes reaches a key
// set, a prompt or an input line: xterm's F1 (ESC O P) is not the menu key P, PuTTY's F1
// (ESC [ 1 1 ~) not the key 1. An Esc followed by nothing within kLoneEscMs is the Esc key
// (27); one followed by another byte is Esc, then that byte. A sequence broken off by a
// control byte or an 8-bit byte is dropped as far as it got, and that byte is read as usual.
// The state survives input split at any byte.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace vdx {

class CallerKeyFilter {
 public:
  // Long enough for a sequence split across network packets, short enough for a key.
  static constexpr int kLoneEscMs = 300;
  // Bytes after ESC "[" beyond which a sequence is no key's: what came so far is dropped.
  static constexpr size_t kMaxSequence = 32;

  // Data bytes received at now_ms (a monotonic clock); the caller's keys go to *out.
  void Feed(std::string_view in, int64_t now_ms, std::string* out);
  // Decides what is held as of now_ms: a lone Esc whose time is up becomes the Esc key, a
  // sequence cut off for as long is dropped. Keys go to *out.
  void Settle(int64_t now_ms, std::string* out);
  // Milliseconds from now_ms until Settle decides what is held; -1 when nothing is held.
  int MsUntilDue(int64_t now_ms) const;

 private:
  enum class State { kData, kEsc, kCsi, kSs3 };
  void Take(unsigned char b, std::string* out);

  State state_ = State::kData;
  int64_t last_ms_ = 0;  // when the last held byte arrived
  size_t length_ = 0;    // bytes of the sequence after ESC "["
};

}  // namespace vdx
