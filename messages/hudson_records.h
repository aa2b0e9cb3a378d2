#pragma once
// The records of the Hudson message base that QuickBBS and RemoteAccess keep in five files in
// one directory: MSGINFO.BBS (the counters), MSGIDX.BBS (number and board of each message),
// MSGTOIDX.BBS (each message's addressee), MSGHDR.BBS (the headers) and MSGTXT.BBS (the
// text in 256-byte blocks). Numbers are little-endian; a string field of at most N
// characters is a length byte and N character bytes. Every file is a headerless run of
// fixed-size records: a file holds size div record size of them, and a partial record at
// its end counts for nothing.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace vdx {

inline constexpr char kMsgInfoFileName[] = "MSGINFO.BBS";
inline constexpr char kMsgIdxFileName[] = "MSGIDX.BBS";
inline constexpr char kMsgHdrFileName[] = "MSGHDR.BBS";
inline constexpr char kMsgTxtFileName[] = "MSGTXT.BBS";
inline constexpr char kMsgToIdxFileName[] = "MSGTOIDX.BBS";

inline constexpr int kMessageBoards = 200;  // boards 1-200

// MSGINFO.BBS: one record of 406 bytes.
struct MsgInfoRecord {
  static constexpr size_t kSize = 406;
  uint16_t LowMsg = 0;
  uint16_t HighMsg = 0;
  uint16_t TotalMsgs = 0;
  std::array<uint16_t, kMessageBoards> ActiveMsgs{};  // board b at ActiveMsgs[b - 1]

  // Reads the first kSize bytes; missing bytes count as 0.
  static MsgInfoRecord Decode(std::string_view bytes);
  std::string Encode() const;
  friend bool operator==(const MsgInfoRecord&, const MsgInfoRecord&) = default;
};

// MSGIDX.BBS: one 3-byte record per message, in MSGHDR.BBS order.
struct MsgIdxRecord {
  static constexpr size_t kSize = 3;
  uint16_t MsgNum = 0;
  uint8_t Board = 0;

  static MsgIdxRecord Decode(std::string_view bytes);
  std::string Encode() const;
  friend bool operator==(const MsgIdxRecord&, const MsgIdxRecord&) = default;
};

// MSGTOIDX.BBS: one 36-byte record per message, the addressee as in the header's WhoTo.
struct MsgToIdxRecord {
  static constexpr size_t kSize = 36;
  static constexpr size_t kNameMax = 35;
  std::string WhoTo;

  static MsgToIdxRecord Decode(std::string_view bytes);
  std::string Encode() const;
  friend bool operator==(const MsgToIdxRecord&, const MsgToIdxRecord&) = default;
};

// MSGHDR.BBS: one 187-byte header per message.
struct MsgHdrRecord {
  static constexpr size_t kSize = 187;
  static constexpr size_t kTimeMax = 5;      // hh:mm
  static constexpr size_t kDateMax = 8;      // MM-DD-YY
  static constexpr size_t kNameMax = 35;     // WhoTo, WhoFrom
  static constexpr size_t kSubjectMax = 72;
  static constexpr uint8_t kPrivateBit = 8;  // MsgAttr bit 3
  static constexpr uint8_t kLocalBit = 64;   // MsgAttr bit 6

  uint16_t MsgNum = 0;
  uint16_t PrevReply = 0;
  uint16_t NextReply = 0;
  uint16_t TimesRead = 0;
  uint16_t StartBlock = 0;  // first MSGTXT.BBS record of the text
  uint16_t NumBlocks = 0;   // MSGTXT.BBS records of the text
  uint16_t DestNet = 0;
  uint16_t DestNode = 0;
  uint16_t OrigNet = 0;
  uint16_t OrigNode = 0;
  uint8_t DestZone = 0;
  uint8_t OrigZone = 0;
  uint16_t Cost = 0;
  uint8_t MsgAttr = 0;
  uint8_t NetAttr = 0;
  uint8_t Board = 0;  // 1-200
  std::string PostTime;
  std::string PostDate;
  std::string WhoTo;
  std::string WhoFrom;
  std::string Subject;

  // Reads the first kSize bytes; missing bytes count as 0, a length byte above its field's
  // maximum reads as the maximum.
  static MsgHdrRecord Decode(std::string_view bytes);
  // The record with every string cut to its field and the bytes after each text zero.
  std::string Encode() const;
  friend bool operator==(const MsgHdrRecord&, const MsgHdrRecord&) = default;
};

// MSGTXT.BBS: 256-byte records, each a string of at most 255 characters with zero bytes
// after it.
inline constexpr size_t kMsgTxtBlockSize = 256;
inline constexpr size_t kMsgTxtBlockText = 255;

// The text cut into blocks: every block but the last holds 255 characters; no blocks for an
// empty text.
std::vector<std::string> EncodeTextBlocks(std::string_view text);
// The characters of one block (its length byte counts, at most 255).
std::string DecodeTextBlock(std::string_view block);

}  // namespace vdx
