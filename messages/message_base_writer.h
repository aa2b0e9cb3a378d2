#pragma once
// The message base held for posting, whatever its kind: the Hudson base of RemoteAccess and
// QuickBBS (messages/message_base.h) or a JAM base (messages/jam_base_writer.h). The delivery of
// the door's messages (messages/message_delivery.h) reaches the base only through this: lock
// it, post the messages that waited and the new one, find a post that was cut off, let go.
// A message is given as the door makes it: a Hudson header (addressee, sender, subject, date
// and time, board) and the whole text, kludge lines included.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "messages/hudson_records.h"
#include "platform/status.h"

namespace vdx {

// How a poster waits for the writers' lock: called after each refused try, it waits a short
// while (watching what the caller's session must watch) and says whether to try again. An
// empty one does not wait: the first refusal gives kPostLocked.
using LockWait = std::function<bool()>;

// Tries try_lock, and again after each wait for as long as wait says so; returns how many
// tries were made and sets *locked to whether the last one took the lock.
inline int TakeLock(const std::function<bool()>& try_lock, const LockWait& wait, bool* locked) {
  int tries = 1;
  *locked = try_lock();
  while (!*locked && wait && wait()) {
    ++tries;
    *locked = try_lock();
  }
  return tries;
}

class MessageBaseWriter {
 public:
  virtual ~MessageBaseWriter() = default;

  // Takes the writers' lock, trying again for as long as wait says so; ok when the base is
  // held, else a failure as PostMsg's (its result as the detail).
  virtual Status Lock(bool bbs_recognised, const LockWait& wait) = 0;
  // Posts one message (the base held). The message is in the base whole, or the base is as
  // it was (but for bytes nothing counts or points to); the Status as PostMsg's.
  virtual Status Post(MsgHdrRecord& header, std::string_view text) = 0;
  // Where the next post would go: its place in the base and its message number. false when
  // that cannot be read.
  virtual bool NextPlace(uint64_t* place, uint32_t* number) = 0;
  // Whether the base holds a message at place numbered number whose text carries the
  // kludge line marker: a post that was made before the poster could note it.
  virtual bool Holds(uint64_t place, uint32_t number, std::string_view marker) = 0;
  // Lets go of the lock, closes the files and writes the gathered debug lines.
  virtual void Release() = 0;
};

}  // namespace vdx
