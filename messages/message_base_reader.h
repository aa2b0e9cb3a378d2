#pragma once
// Reading a whole Hudson message base back (see hudson_records.h), for the message lister
// and for checking that a base is whole: MSGINFO.BBS's counters agree with MSGIDX.BBS,
// MSGHDR.BBS and MSGTOIDX.BBS, and every header's text lies in MSGTXT.BBS and belongs to it
// alone. The door itself never reads the whole base.

#include <string>
#include <string_view>
#include <vector>

#include "messages/hudson_records.h"
#include "platform/file_system.h"
#include "platform/status.h"

namespace vdx {

struct StoredMessage {
  MsgHdrRecord header;
  std::string text;  // the characters of its text blocks, joined
};

struct MessageBaseContents {
  MsgInfoRecord info;
  std::vector<MsgIdxRecord> index;
  std::vector<MsgToIdxRecord> to_index;
  std::vector<StoredMessage> messages;  // in MSGHDR.BBS order
  size_t text_blocks = 0;               // whole records in MSGTXT.BBS
};

// Reads the five files in directory (the names appended as they stand). NotFound names the
// first missing file; Damaged when MSGINFO.BBS is shorter than its record. Partial records at
// a file's end are ignored; text blocks outside MSGTXT.BBS read as nothing.
Status ReadMessageBase(FileSystem& files, std::string_view directory,
                             MessageBaseContents* out);

// What is not whole about the base, one sentence each; empty when it is whole: counters and
// indexes that disagree with the headers, message numbers used twice, text blocks past
// MSGTXT.BBS or used by two headers.
std::vector<std::string> MessageBaseFaults(const MessageBaseContents& base);

// The message's text as lines: split at CR, a kludge line's chr(1) shown as "^A".
std::vector<std::string> MessageTextLines(std::string_view text);

}  // namespace vdx
