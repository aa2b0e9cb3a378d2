#pragma once
// Waiting without using the processor: blocks until the caller or the sysop types, the line
// can take more output, a signal arrives, or the time is up.

#include <memory>

namespace vdx {

class CallerLine;
class LocalConsole;

class InputWaiter {
 public:
  virtual ~InputWaiter() = default;
  // Returns when input may be waiting on the line or the keyboard, when want_output and the
  // line can take output, when a signal arrived, or after timeout_ms. Callers check again
  // afterwards; a spurious return is allowed.
  virtual void Wait(int timeout_ms, bool want_output) = 0;
};

// The real waiter: poll() on the line's and the console's descriptors and the signal pipe.
// Either may be null.
std::unique_ptr<InputWaiter> MakePollWaiter(CallerLine* line, LocalConsole* console);

}  // namespace vdx
