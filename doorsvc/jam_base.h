#pragma once
// Posting one message into a JAM message base (see jam_records.h), shared with the BBS, its
// tossers and the other nodes while they run. Writers serialise on a lock of the first byte
// of the .JHR file, the rule of the format that jamlib, husky, MBSE and GoldED follow.
//
// Before anything is written the base is checked: the fixed header's signature, an index of
// whole records that holds at least the messages the fixed header counts, and the last
// message's header and text inside their files. A base that fails is refused untouched.
//
// A post is whole or absent: the text goes to the end of .JDT and the header to the end of
// .JHR, where no index record points yet; the index record appended to .JDX then makes the
// message exist; last the fixed header counts it (ActiveMsgs) and records the change
// (ModCounter). A failing step cuts every file back to where the post began and puts the
// counters back, so the base is byte for byte as it was. A post killed before the index
// record leaves only bytes nothing points to, which the next post leaves behind it.

#include <cstdint>
#include <string>
#include <string_view>

#include "doorsvc/jam_records.h"

namespace vdx {

class DebugLog;
class FileSystem;

// One message as the door posts it.
struct JamMessage {
  std::string sender;
  std::string receiver;
  std::string subject;
  std::string pid;   // the PID kludge's text, without chr(1) "PID:"
  std::string text;  // lines ending in CR
  uint32_t attribute = kJamLocal | kJamPrivate | kJamTypeLocal;
  uint32_t date_written = 0;  // JamDate of the time of writing
};

enum class JamPostCode {
  kPosted,
  kNotFound,  // no .JHR file: not a JAM base
  kLocked,    // another writer holds the lock
  kDamaged,   // the base fails the check before writing
  kFull,      // the message number or a file offset would pass 32 bits
  kIoError,   // opening, reading or writing a file failed
};

struct JamPostResult {
  JamPostCode code = JamPostCode::kPosted;
  std::string reason;   // what went wrong, one sentence naming the file; empty when posted
  uint32_t number = 0;  // the message number given, when posted
};

// Posts the message into the base at path (the path of the files without their extension).
// Missing .JDT, .JDX and .JLR files beside the .JHR are created empty. Never waits for the
// lock: a locked base gives kLocked at once. Each step goes to the debug log once the lock
// is let go.
JamPostResult PostJamMessage(FileSystem& files, std::string_view base, const JamMessage& message,
                             DebugLog& debug);

}  // namespace vdx
