/*
 * Turns the five files of a message base into decoded records in memory, and judges from those
 * records alone whether the base is whole. Reading cuts each file into fixed-size records first
 * and decodes only once all five have been read, so a failed read leaves the caller's result as it
 * was. The check takes the headers as its yardstick: counters, indexes and text blocks are
 * compared with them, and it opens no file itself. Nothing here asks for the writers' lock, so the
 * files of a base in use may be read at different moments of a post.
 */
#include "messages/message_base_reader.h"

#include <algorithm>
#include <map>

#include "platform/door_strings.h"
#include "platform/file_system.h"

namespace vdx {
namespace {

// The whole records of a file, each record_size bytes.
Status ReadRecords(FileSystem& files, const std::string& path, size_t record_size,
                         std::vector<std::string>* out) {
  std::string bytes;
  if (const IoError e = files.ReadWholeFile(path, &bytes); e != kIoOk) {
    return Status::IoFailure(e, path);
  }
  out->clear();
  // Only a full record is taken: 600 bytes of 256-byte blocks give two records, and the 88 bytes
  // left over are dropped.
  for (size_t at = 0; at + record_size <= bytes.size(); at += record_size) {
    out->push_back(bytes.substr(at, record_size));
  }
  return Status::Ok();
}


}  // namespace

Status ReadMessageBase(FileSystem& files, std::string_view directory,
                             MessageBaseContents* out) {
  const std::string dir(directory);
  std::vector<std::string> info, idx, hdr, txt, to_idx;
  const struct {
    const char* name;
    size_t size;
    std::vector<std::string>* records;
  } base_files[] = {
      {kMsgInfoFileName, MsgInfoRecord::kSize, &info},
      {kMsgIdxFileName, MsgIdxRecord::kSize, &idx},
      {kMsgHdrFileName, MsgHdrRecord::kSize, &hdr},
      {kMsgTxtFileName, kMsgTxtBlockSize, &txt},
      {kMsgToIdxFileName, MsgToIdxRecord::kSize, &to_idx},
  };
  for (const auto& file : base_files) {
    if (const Status s = ReadRecords(files, dir + file.name, file.size, file.records);
        !s.ok()) {
      return s;
    }
  }
  if (info.empty()) return Status::Damaged(dir + kMsgInfoFileName + " is too short");

  *out = MessageBaseContents{};
  out->info = MsgInfoRecord::Decode(info[0]);
  for (const std::string& r : idx) out->index.push_back(MsgIdxRecord::Decode(r));
  for (const std::string& r : to_idx) out->to_index.push_back(MsgToIdxRecord::Decode(r));
  out->text_blocks = txt.size();
  for (const std::string& r : hdr) {
    StoredMessage message{MsgHdrRecord::Decode(r), ""};
    // The sum is made as size_t: StartBlock 65535 with one block ends at 65536, then is cut to the
    // blocks in the file. A StartBlock past that end gives an empty text.
    const size_t end = std::min<size_t>(message.header.StartBlock + size_t{message.header.NumBlocks},
                                        txt.size());
    for (size_t b = message.header.StartBlock; b < end; ++b) message.text += DecodeTextBlock(txt[b]);
    out->messages.push_back(std::move(message));
  }
  return Status::Ok();
}

std::vector<std::string> MessageBaseFaults(const MessageBaseContents& base) {
  std::vector<std::string> faults;
  const size_t count = base.messages.size();
  if (base.info.TotalMsgs != count) {
    faults.push_back("MSGINFO.BBS counts " + UnsignedText(base.info.TotalMsgs) + " messages, MSGHDR.BBS holds " +
                     UnsignedText(count));
  }
  if (base.index.size() != count) {
    faults.push_back("MSGIDX.BBS holds " + UnsignedText(base.index.size()) + " entries for " + UnsignedText(count) +
                     " headers");
  }
  if (base.to_index.size() != count) {
    faults.push_back("MSGTOIDX.BBS holds " + UnsignedText(base.to_index.size()) + " entries for " +
                     UnsignedText(count) + " headers");
  }
  std::array<uint32_t, kMessageBoards> per_board{};
  uint16_t highest = 0;
  // The header that claimed each text block first, -1 while none has. Blocks still at -1 at the
  // end are no fault, since a post that fails can leave them behind.
  std::vector<int> owner(base.text_blocks, -1);
  std::map<uint16_t, size_t> numbered;  // message number -> its first header
  for (size_t i = 0; i < count; ++i) {
    const MsgHdrRecord& h = base.messages[i].header;
    const std::string which = "message " + UnsignedText(h.MsgNum) + " (header " + UnsignedText(i) + ")";
    highest = std::max(highest, h.MsgNum);
    if (const auto [first, fresh] = numbered.emplace(h.MsgNum, i); !fresh) {
      faults.push_back(which + ": header " + UnsignedText(first->second) + " has the same number");
    }
    if (h.Board >= 1 && h.Board <= kMessageBoards) {
      ++per_board[h.Board - 1];
    } else {
      faults.push_back(which + " is on board " + UnsignedText(h.Board));
    }
    // An index shorter than the headers was reported by its count above, so only the entries it
    // has are compared.
    if (i < base.index.size() &&
        (base.index[i].MsgNum != h.MsgNum || base.index[i].Board != h.Board)) {
      faults.push_back(which + ": MSGIDX.BBS says message " + UnsignedText(base.index[i].MsgNum) +
                       " on board " + UnsignedText(base.index[i].Board));
    }
    if (i < base.to_index.size() && base.to_index[i].WhoTo != h.WhoTo) {
      faults.push_back(which + ": MSGTOIDX.BBS names " + base.to_index[i].WhoTo);
    }
    for (size_t b = h.StartBlock; b < size_t{h.StartBlock} + h.NumBlocks; ++b) {
      if (b >= base.text_blocks) {
        faults.push_back(which + ": text block " + UnsignedText(b) + " is past the end of MSGTXT.BBS");
        // One sentence a message is enough here: without the break, a wrong StartBlock would be
        // reported once for each of its blocks.
        break;
      }
      if (owner[b] >= 0) {
        faults.push_back(which + ": text block " + UnsignedText(b) + " belongs to header " +
                         UnsignedText(static_cast<uint64_t>(owner[b])) + " too");
        break;
      }
      owner[b] = static_cast<int>(i);
    }
  }
  // With no headers highest is still 0, so an empty base passes only if HighMsg is 0 too.
  if (base.info.HighMsg != highest) {
    faults.push_back("MSGINFO.BBS says the highest message is " + UnsignedText(base.info.HighMsg) +
                     ", the headers " + UnsignedText(highest));
  }
  for (int b = 1; b <= kMessageBoards; ++b) {
    if (base.info.ActiveMsgs[b - 1] != per_board[b - 1]) {
      faults.push_back("MSGINFO.BBS counts " + UnsignedText(base.info.ActiveMsgs[b - 1]) +
                       " messages on board " + UnsignedText(b) + ", the headers " + UnsignedText(per_board[b - 1]));
    }
  }
  return faults;
}

std::vector<std::string> MessageTextLines(std::string_view text) {
  std::vector<std::string> lines;
  std::string line;
  for (const char c : text) {
    if (c == '\r') {
      lines.push_back(line);
      line.clear();
    } else if (c == '\x01') {
      line += "^A";
    } else if (c != '\n') {
      line += c;
    }
  }
  // Text after the last CR is a line of its own: "a\rb" gives "a" and "b", while "a\r" gives just
  // "a".
  if (!line.empty()) lines.push_back(line);
  return lines;
}

}  // namespace vdx
