#pragma once
// Posting into the BBS's Hudson message base (see hudson_records.h), shared with the BBS and
// the other nodes while they run. Writers serialise on a byte-range lock just past
// MSGINFO.BBS's 406-byte record; every open denies nobody, so readers are never shut out.
//
// MSGINFO.BBS is the base's commit record: the messages it counts (TotalMsgs, with the
// headers and both indexes one record per message in step) are the base, and a post is made
// by writing its text, header and index entries past them first and MSGINFO.BBS last. A post
// that fails, or is killed, before that last write leaves at most uncounted records behind,
// which the next post writes over (and cuts off past its own). A record file shorter than
// what MSGINFO.BBS counts, a last message whose text runs past MSGTXT.BBS or whose number is
// above HighMsg, is damage: the post is refused before anything is written, with the reason
// in words for the logs. A record that MSGINFO.BBS counts is never written or cut.

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "messages/hudson_records.h"
#include "messages/message_base_writer.h"
#include "platform/status.h"

namespace vdx {

class DebugLog;
class FileSystem;
class OpenFile;

// The text buffer handed to PostMsg: lines 0 to 210, each at most 80 characters, ending in CR
// where a line break is wanted. Line 0 is the kludge line.
inline constexpr int kMessageLines = 211;
using MessageLines = std::array<std::string, kMessageLines>;

// What PostMsg puts in an empty kludge line.
inline constexpr char kDefaultPidKludge[] = "\x01PID: Tarkle 4.1/bA\r";

// The writers' lock on MSGINFO.BBS: "the byte just past the 406-byte record" counted from 0
// (406) and from 1 (407), so the door is serialised with writers of either reading.
inline constexpr uint64_t kMessageBaseLockOffset = 406;
inline constexpr uint64_t kMessageBaseLockLength = 2;

// PostMsg's results, the detail of its Status (PostResultOf).
enum PostResult : int {
  kPosted = 0,
  kPostBbsUnknown = 1,   // no BBS version recognised
  kPostMsgInfo = 2,      // MSGINFO.BBS missing or failing (or a counter full, the board)
  kPostMsgIdx = 3,       // MSGIDX.BBS missing, failing or short
  kPostMsgHdr = 4,       // MSGHDR.BBS missing, failing or short
  kPostMsgTxt = 5,       // MSGTXT.BBS missing, failing or short (or the text blocks past 65535)
  kPostMsgToIdx = 6,     // MSGTOIDX.BBS missing, failing or short
  kPostLocked = 7,       // another writer held the lock for the whole wait
  kPostRefused = 8,      // a JAM base refused the post or failed: the message says why
};

// The result a post's Status carries (kPosted when ok).
inline PostResult PostResultOf(const Status& posted) {
  return static_cast<PostResult>(posted.detail());
}

// The lines 0 to last_line (cut to 0-210) joined, as a post stores them.
std::string JoinedText(const MessageLines& lines, int last_line);

// The Hudson base held for posting: the five files open and the writers' lock taken, for one
// post or several in a row (messages that waited, then the new one). The lock is held until
// Release or the end of the object; the debug lines of that time are gathered and written
// after it is let go, so no other writer waits on the debug log's disk. A message's place is
// its header slot.
class HudsonBaseWriter : public MessageBaseWriter {
 public:
  // directory: the base's, the file names appended as they stand (so it ends in a
  // separator).
  HudsonBaseWriter(FileSystem& files, std::string_view directory, DebugLog& debug);
  ~HudsonBaseWriter() override;
  HudsonBaseWriter(const HudsonBaseWriter&) = delete;
  HudsonBaseWriter& operator=(const HudsonBaseWriter&) = delete;

  // Checks that a BBS was recognised and the five files are there (nothing opened before),
  // opens MSGINFO.BBS and takes the lock, trying again for as long as wait says so.
  Status Lock(bool bbs_recognised, const LockWait& wait) override;
  // Posts one message (the base held): header as for PostMsg, text the whole text.
  Status Post(MsgHdrRecord& header, std::string_view text) override;
  // The next post's header slot and message number.
  bool NextPlace(uint64_t* slot, uint32_t* number) override;
  // Whether the base counts a message at header slot `slot` numbered `number` whose text
  // holds marker.
  bool Holds(uint64_t slot, uint32_t number, std::string_view marker) override;
  void Release() override;

  // One of the five files as the writer reaches it (defined with the writer).
  class BaseFile;

 private:
  // The post refused with its result, the reason in words (also written to the debug log).
  Status Refuse(PostResult result, std::string reason);

  FileSystem& files_;
  std::string dir_;
  DebugLog& debug_;
  std::unique_ptr<BaseFile> info_, idx_, hdr_, txt_, to_idx_;
  bool locked_ = false;
};

// Posts lines 0 to last_line (cut to 0-210) with the header into the base in directory. The
// caller fills every header field except MsgNum, StartBlock and NumBlocks, which PostMsg
// sets; an empty line 0 gets kDefaultPidKludge. bbs_recognised: a BBS version flag is set.
// Each step is written to the debug log. A locked base is tried again while wait says so.
//
// A failed post's Status has the result as its detail (PostResultOf) and an honest kind: not
// found for a missing file (and no BBS), an I/O error with its run-time error for a failing
// step (33 for the lock not taken), damaged for a post refused before anything is written
// (a damaged or full base, a board not 1-200). Only a refusal's message says why in words,
// for the logs; the others leave it empty, their result naming the file.
Status PostMsg(FileSystem& files, MsgHdrRecord& header, MessageLines& lines, int last_line,
               std::string_view directory, bool bbs_recognised, DebugLog& debug,
               const LockWait& wait = {});

}  // namespace vdx
