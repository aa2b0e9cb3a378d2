#pragma once
// Delivering one message into the message base so that none is lost: the messages that wait
// in the spool (messages/message_spool.h) go in first, oldest first, under the same hold of the
// base's lock; then the message itself. A message the base does not take (its lock did not
// come within the wait, the base refused it or failed) is kept in the spool, unless no BBS
// was recognised, which refuses every post of the run.
//
// A message is in the base or in the spool, never both: a waiting message is marked as taken
// (with the slot and number it is going to) before its post and removed after it; a taken
// file that a post cut off left behind is looked up at that slot by the next deliverer, and
// removed when its message is there, posted otherwise. Only a base packed between the cut
// and that look could make it post a message twice.

#include <string>
#include <string_view>
#include <vector>

#include "messages/hudson_records.h"
#include "messages/message_base.h"
#include "platform/clock.h"
#include "platform/files.h"
#include "platform/status.h"

namespace vdx {

class DebugLog;
class FileSystem;

struct DeliveryPlace {
  FileSystem& files;
  DebugLog& debug;
  // The message base as configured: a JAM base's path (see records/message_base_kind.h) or a
  // Hudson directory, ending in a separator.
  std::string base_directory;
  std::string spool_directory;  // the spool, ending in a separator
  bool bbs_recognised = false;
  LockWait wait;                // between tries of the base's lock
  DateTime now;                 // names a message that is kept
  std::string node;             // the node's number, three digits
};

struct Delivery {
  Status posted;          // of the message's own post, as PostMsg's (PostResultOf)
  std::string kept_id;    // the message's id in the spool when it was kept there
  IoError keep_error = kIoOk;  // when it could not even be kept (the message is lost)
  // What became of the messages that waited, for the activity log (written after the base's
  // lock was let go).
  std::vector<std::string> log_lines;
};

// Delivers the message (header as for PostMsg, text the whole text).
Delivery DeliverMessage(const DeliveryPlace& place, MsgHdrRecord& header, std::string_view text);

}  // namespace vdx
