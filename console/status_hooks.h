#pragma once
// The seam between the console and the sysop's status line and keys. The console calls these
// from inside its time tick and its key reader; the status-line module implements them. The
// default object draws nothing and serves no key, so every two-byte local key is dropped.

#include <string_view>

namespace vdx {

class StatusHooks {
 public:
  virtual ~StatusHooks() = default;

  // Redraws lines 24 and 25 of the local screen. Called only while the status line is shown:
  // every 5 seconds, at every minute tick, after InputLine and InputWrap.
  virtual void StatusLine() {}

  // Offers a key to the sysop keys and user keys. key is one character, or chr(0) + scan code
  // for a two-byte key from the local keyboard; from_local tells where it came from. Returns
  // true when the key was served: then it produces no character and GetKey goes on waiting.
  // A two-byte key that is not served is dropped; an ordinary character that is not served is
  // returned by GetKey.
  virtual bool ServeKey(std::string_view key, bool from_local) {
    (void)key;
    (void)from_local;
    return false;
  }
};

}  // namespace vdx
