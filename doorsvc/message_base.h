#pragma once
// Posting one message into the BBS's Hudson message base (see hudson_records.h), shared with
// the BBS and the other nodes while they run. Writers serialise on a byte-range lock just
// past MSGINFO.BBS's 406-byte record; every open denies nobody, so readers are never shut
// out.
//
// A post is whole or absent: the text, the header and the two index entries are written
// first and MSGINFO.BBS, which makes the message count, last; a failing step cuts every file
// it lengthened back to where the post began. A post that was killed half-way leaves at most
// uncounted records at the ends of the files: MSGHDR.BBS, MSGIDX.BBS and MSGTOIDX.BBS hold one
// record per message in step, so records beyond the shortest of them are left-overs, and the
// next post writes over them and cuts them off.

#include <array>
#include <string>
#include <string_view>

#include "doorsvc/hudson_records.h"

namespace vdx {

class DebugLog;
class FileSystem;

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

// PostMsg's results.
enum PostResult : int {
  kPosted = 0,
  kPostBbsUnknown = 1,   // no BBS version recognised
  kPostMsgInfo = 2,      // MSGINFO.BBS missing or failing (or a counter, the board, out of range)
  kPostMsgIdx = 3,       // MSGIDX.BBS missing or failing
  kPostMsgHdr = 4,       // MSGHDR.BBS missing or failing
  kPostMsgTxt = 5,       // MSGTXT.BBS missing or failing (or the text blocks past 65535)
  kPostMsgToIdx = 6,     // MSGTOIDX.BBS missing or failing
  kPostLocked = 7,       // another writer holds the lock
};

// Posts lines 0 to last_line (cut to 0-210) with the header into the base in directory (the
// file names are appended to it as they stand, so it ends in a separator). The caller fills
// every header field except MsgNum, StartBlock and NumBlocks, which PostMsg sets; an empty
// line 0 gets kDefaultPidKludge. bbs_recognised: a BBS version flag is set. Each step is
// written to the debug log. Never waits for the lock: a locked base gives kPostLocked at once.
int PostMsg(FileSystem& files, MsgHdrRecord& header, MessageLines& lines, int last_line,
            std::string_view directory, bool bbs_recognised, DebugLog& debug);

}  // namespace vdx
