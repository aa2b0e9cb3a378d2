#pragma once
// Messages the message base did not take when they were posted (its lock did not come within
// the wait, or it refused the post), kept in a directory of their own until a later post
// takes them in, oldest first. Each message is one file, written whole (a temporary file
// renamed into place) and readable by its owner alone:
//
//   "VDXSPOOL 1" CR LF, the text's length (4 bytes, little-endian), the 187-byte MSGHDR.BBS
//   header (its board, addressee, sender, subject, date and time), the text as it is posted
//
// A message's id is its file's name: the time it was kept (YYYYMMDDhhmmsscc), the node and
// a sequence number, so names sort oldest first. The text carries the id in a kludge line
// (chr(1) "VDXSPOOL: " id CR after the first line), so that a post from the spool that was
// cut off before its file could be removed is recognised in the base.
//
// A file's name says where it stands:
//   ID.MSG                  waiting
//   ID+SLOT+NUMBER.PST      taken for a post into place SLOT (a Hudson header slot, a JAM
//                           index record) as message NUMBER; only a post that was cut off
//                           leaves it (whoever holds the base's lock next looks whether the
//                           message got in)
//   ID.BAD                  set aside: it could not be read as a message (the sysop's to see)

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "messages/hudson_records.h"
#include "platform/clock.h"
#include "platform/file_system.h"
#include "platform/status.h"

namespace vdx {

// The spool's directory in the door's directory.
inline constexpr char kMessageSpoolDirectory[] = "MSGSPOOL/";

struct SpoolEntry {
  std::string id;
  std::string file_name;  // as found in the directory
  bool taken = false;     // a post from it was begun (a .PST file)
  uint64_t slot = 0;      // where that post was going, when taken
  uint32_t number = 0;
};

struct SpooledMessage {
  MsgHdrRecord header;
  std::string text;  // as it is posted, the id kludge included
};

// The kludge line that carries a spooled message's id.
std::string SpoolKludge(std::string_view id);

class MessageSpool {
 public:
  // directory: the spool's, ending in a separator.
  MessageSpool(FileSystem& files, std::string directory)
      : files_(files), directory_(std::move(directory)) {}

  const std::string& directory() const { return directory_; }

  // Keeps the message (the directory made when missing); *id names it. The header's
  // MsgNum, StartBlock and NumBlocks are not kept.
  IoError Add(const MsgHdrRecord& header, std::string_view text, const DateTime& now,
              std::string_view node, std::string* id);
  // What waits (taken files too), oldest first; nothing when there is no spool.
  std::vector<SpoolEntry> Waiting();
  // The message of an entry; Damaged when the file is not a whole message.
  Status Read(const SpoolEntry& entry, SpooledMessage* message);

  // Marks the entry taken for a post into slot as number (a rename).
  IoError Take(SpoolEntry& entry, uint64_t slot, uint32_t number);
  // Back to waiting after a post that did not go through.
  IoError PutBack(SpoolEntry& entry);
  // The message is in the base.
  IoError Remove(const SpoolEntry& entry);
  // Renames a file that is no message to ID.BAD.
  IoError SetAside(const SpoolEntry& entry);

 private:
  IoError RenameEntry(SpoolEntry& entry, std::string new_name);

  FileSystem& files_;
  std::string directory_;
};

}  // namespace vdx
