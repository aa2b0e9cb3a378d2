/*
 * Converts the message base's records between their on-disk bytes and structs, and message text to
 * and from fixed-size blocks. Decoding first brings the input to the full record size, with
 * missing bytes read as 0, so a short record still gives a value and no error is reported.
 * Encoding starts from a zero-filled record and puts each field at the offset its decoder reads,
 * so the two sides of a pair must change together.
 */
#include "messages/hudson_records.h"

#include "records/binary_fields.h"

namespace vdx {

MsgInfoRecord MsgInfoRecord::Decode(std::string_view bytes) {
  const std::string r = PaddedRecord(bytes, kSize);
  MsgInfoRecord info;
  info.LowMsg = GetU16(r, 0);
  info.HighMsg = GetU16(r, 2);
  info.TotalMsgs = GetU16(r, 4);
  // Boards count from 1 but the array from 0: board 1 is read from offset 6, just after TotalMsgs,
  // into ActiveMsgs[0].
  for (int b = 1; b <= kMessageBoards; ++b) info.ActiveMsgs[b - 1] = GetU16(r, 4 + 2 * b);
  return info;
}

std::string MsgInfoRecord::Encode() const {
  std::string r(kSize, '\0');
  PutU16(r, 0, LowMsg);
  PutU16(r, 2, HighMsg);
  PutU16(r, 4, TotalMsgs);
  for (int b = 1; b <= kMessageBoards; ++b) PutU16(r, 4 + 2 * b, ActiveMsgs[b - 1]);
  return r;
}

MsgIdxRecord MsgIdxRecord::Decode(std::string_view bytes) {
  const std::string r = PaddedRecord(bytes, kSize);
  return MsgIdxRecord{GetU16(r, 0), GetU8(r, 2)};
}

std::string MsgIdxRecord::Encode() const {
  std::string r(kSize, '\0');
  PutU16(r, 0, MsgNum);
  PutU8(r, 2, Board);
  return r;
}

// The entry holds a name and no message number, so only its position in the file ties it to a
// header.
MsgToIdxRecord MsgToIdxRecord::Decode(std::string_view bytes) {
  return MsgToIdxRecord{GetString(PaddedRecord(bytes, kSize), 0, kNameMax)};
}

std::string MsgToIdxRecord::Encode() const {
  std::string r(kSize, '\0');
  PutString(r, 0, kNameMax, WhoTo);
  return r;
}

MsgHdrRecord MsgHdrRecord::Decode(std::string_view bytes) {
  const std::string r = PaddedRecord(bytes, kSize);
  MsgHdrRecord h;
  h.MsgNum = GetU16(r, 0);
  h.PrevReply = GetU16(r, 2);
  h.NextReply = GetU16(r, 4);
  h.TimesRead = GetU16(r, 6);
  h.StartBlock = GetU16(r, 8);
  h.NumBlocks = GetU16(r, 10);
  h.DestNet = GetU16(r, 12);
  h.DestNode = GetU16(r, 14);
  h.OrigNet = GetU16(r, 16);
  h.OrigNode = GetU16(r, 18);
  h.DestZone = GetU8(r, 20);
  h.OrigZone = GetU8(r, 21);
  h.Cost = GetU16(r, 22);
  h.MsgAttr = GetU8(r, 24);
  h.NetAttr = GetU8(r, 25);
  h.Board = GetU8(r, 26);
  // Each string must fit before the next offset: the time has 6 bytes (27 to 32), the date 9, each
  // name 36.
  h.PostTime = GetString(r, 27, kTimeMax);
  h.PostDate = GetString(r, 33, kDateMax);
  h.WhoTo = GetString(r, 42, kNameMax);
  h.WhoFrom = GetString(r, 78, kNameMax);
  h.Subject = GetString(r, 114, kSubjectMax);
  return h;
}

std::string MsgHdrRecord::Encode() const {
  std::string r(kSize, '\0');
  PutU16(r, 0, MsgNum);
  PutU16(r, 2, PrevReply);
  PutU16(r, 4, NextReply);
  PutU16(r, 6, TimesRead);
  PutU16(r, 8, StartBlock);
  PutU16(r, 10, NumBlocks);
  PutU16(r, 12, DestNet);
  PutU16(r, 14, DestNode);
  PutU16(r, 16, OrigNet);
  PutU16(r, 18, OrigNode);
  PutU8(r, 20, DestZone);
  PutU8(r, 21, OrigZone);
  PutU16(r, 22, Cost);
  PutU8(r, 24, MsgAttr);
  PutU8(r, 25, NetAttr);
  PutU8(r, 26, Board);
  PutString(r, 27, kTimeMax, PostTime);
  PutString(r, 33, kDateMax, PostDate);
  PutString(r, 42, kNameMax, WhoTo);
  PutString(r, 78, kNameMax, WhoFrom);
  PutString(r, 114, kSubjectMax, Subject);
  return r;
}

// Empty text gives no blocks. A text one character longer than kMsgTxtBlockText gives two, the
// second holding that one character and still kMsgTxtBlockSize bytes long.
std::vector<std::string> EncodeTextBlocks(std::string_view text) {
  std::vector<std::string> blocks;
  for (size_t at = 0; at < text.size(); at += kMsgTxtBlockText) {
    std::string block(kMsgTxtBlockSize, '\0');
    PutString(block, 0, kMsgTxtBlockText, text.substr(at, kMsgTxtBlockText));
    blocks.push_back(std::move(block));
  }
  return blocks;
}

// Returns only the text stored in the block, without its padding, so joining the decoded blocks in
// order restores the message.
std::string DecodeTextBlock(std::string_view block) {
  return GetString(PaddedRecord(block, kMsgTxtBlockSize), 0, kMsgTxtBlockText);
}

}  // namespace vdx
