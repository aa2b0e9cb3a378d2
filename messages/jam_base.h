#pragma once
// Posting into a JAM message base (see jam_records.h), shared with the BBS, its tossers and
// the other nodes while they run. Writers serialise on a lock of the first byte of the .JHR
// file, the rule of the format that jamlib, husky, MBSE and GoldED follow.
//
// Before each post the base is checked: the fixed header's signature, an index of whole
// records that holds at least the messages the fixed header counts, and the last message's
// header and text inside their files. A base that fails is refused untouched.
//
// A post is whole or absent: the text goes to the end of .JDT and the header to the end of
// .JHR, where no index record points yet; the index record appended to .JDX then makes the
// message exist; last the fixed header counts it (ActiveMsgs) and records the change
// (ModCounter). A failing step cuts every file back to where the post began and puts the
// counters back, so the base is byte for byte as it was. A post killed before the index
// record leaves only bytes nothing points to, which the next post leaves behind it; one
// killed between the index record and the fixed header leaves the message in the base with
// ActiveMsgs one short (list_messages --check names it).

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "messages/jam_files.h"
#include "messages/jam_records.h"
#include "messages/message_base_writer.h"
#include "platform/files.h"

namespace vdx {

class DebugLog;
class FileSystem;

// One message as the door posts it.
struct JamMessage {
  std::string sender;
  std::string receiver;
  std::string subject;
  std::string pid;                   // the PID kludge's text, without chr(1) "PID:"
  std::vector<std::string> kludges;  // other kludge lines, without chr(1)
  std::string text;                  // lines ending in CR
  uint32_t attribute = kJamLocal | kJamPrivate | kJamTypeLocal;
  uint32_t date_written = 0;  // JamDate of the time of writing
};

enum class JamPostCode {
  kPosted,
  kNotFound,  // no .JHR file: not a JAM base
  kLocked,    // another writer held the lock for the whole wait
  kDamaged,   // the base fails the check before writing
  kFull,      // the message number or a file offset would pass 32 bits
  kIoError,   // opening, reading or writing a file failed
};

struct JamPostResult {
  JamPostCode code = JamPostCode::kPosted;
  std::string reason;   // what went wrong, one sentence naming the file; empty when posted
  uint32_t number = 0;  // the message number given, when posted
};

// The JAM base held for posting: its files open and the writers' lock taken, for one post or
// several in a row. The lock is held until Release or the end of the object; the debug lines
// of that time are gathered and written after it is let go.
class JamBase {
 public:
  // base: the path of the base's files without their extension.
  JamBase(FileSystem& files, std::string_view base, DebugLog& debug);
  ~JamBase();
  JamBase(const JamBase&) = delete;
  JamBase& operator=(const JamBase&) = delete;

  // Opens .JHR and takes the lock on its first byte, trying again for as long as wait says
  // so (an empty wait tries once). Missing .JDT, .JDX and .JLR files are made at the first
  // post.
  JamPostResult Lock(const LockWait& wait);
  // Checks the base and posts the message (the base held).
  JamPostResult Post(const JamMessage& message);
  // The next post's index record and message number; false when the fixed header cannot be
  // read.
  bool NextPlace(uint64_t* record, uint32_t* number);
  // Whether index record `record` is message `number` with the kludge (without chr(1)) among
  // its subfields.
  bool Holds(uint64_t record, uint32_t number, std::string_view kludge);
  void Release();

  // One of the base's files as the poster reaches it (defined with the poster).
  struct BaseFile;

 private:
  JamPostResult Fail(JamPostCode code, std::string reason);
  JamPostResult IoFail(IoError error, const BaseFile& file, std::string_view step);
  // The check before writing; empty when the base may take the post.
  std::string CheckBase(const JamFixedHeader& fixed, uint64_t records);
  // Whatever the post wrote taken back out, the counters put back and made files removed.
  void Undo(const std::string& old_counters, bool counters_written);

  FileSystem& files_;
  std::string base_;
  DebugLog& debug_;
  std::unique_ptr<BaseFile> header_, text_, index_, last_read_;
  bool locked_ = false;
};

// Posts the message into the base at path: Lock without waiting, Post, Release.
JamPostResult PostJamMessage(FileSystem& files, std::string_view base, const JamMessage& message,
                             DebugLog& debug);

}  // namespace vdx
