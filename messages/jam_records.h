#pragma once
// The records of a JAM message base, the base of Mystic, MBSE, husky and most FidoNet tools.
// A base is a path without extension; its four files are that path plus .JHR (a 1024-byte
// fixed header, then the message headers, each 76 bytes and its subfields), .JDT (the texts,
// one after another), .JDX (one 8-byte index record per message number) and .JLR (the
// last-read records, which a poster never touches). Numbers are little-endian with no
// padding; strings in subfields carry no length byte and no terminating zero. Dates count
// seconds since 1970 on the local clock, as if it were UTC.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/clock.h"
#include "records/message_base_kind.h"

namespace vdx {

// The extensions of the four files (the files are matched without regard to case); .JHR's,
// kJamHeaderExtension, is with the kinds of message base.
inline constexpr char kJamTextExtension[] = ".JDT";
inline constexpr char kJamIndexExtension[] = ".JDX";
inline constexpr char kJamLastReadExtension[] = ".JLR";

// "JAM" and a zero byte: the first four bytes of the fixed header and of every message header.
inline constexpr std::string_view kJamSignature{"JAM\0", 4};

// Attribute bits of a message header.
inline constexpr uint32_t kJamLocal = 0x00000001;
inline constexpr uint32_t kJamPrivate = 0x00000004;
inline constexpr uint32_t kJamTypeLocal = 0x00800000;
inline constexpr uint32_t kJamDeleted = 0x80000000;

// .JHR offset 0: the fixed header.
struct JamFixedHeader {
  static constexpr size_t kSize = 1024;
  static constexpr size_t kReservedSize = 1000;
  std::string Signature{kJamSignature};
  uint32_t DateCreated = 0;
  uint32_t ModCounter = 0;   // bumped by every program that changes the base; wraps to 0
  uint32_t ActiveMsgs = 0;   // messages not deleted
  uint32_t PasswordCRC = 0xFFFFFFFF;
  uint32_t BaseMsgNum = 1;   // the number of the message in the first index record
  std::string Reserved = std::string(kReservedSize, '\0');  // kept as found

  // Reads the first kSize bytes; missing bytes count as 0.
  static JamFixedHeader Decode(std::string_view bytes);
  std::string Encode() const;
  friend bool operator==(const JamFixedHeader&, const JamFixedHeader&) = default;
};

// Offsets in the fixed header of the two counters every post changes, side by side.
inline constexpr size_t kJamModCounterOffset = 8;
inline constexpr size_t kJamActiveMsgsOffset = 12;

// A subfield of a message header: an 8-byte head (LoID, HiID, DatLen) and DatLen bytes.
struct JamSubfield {
  static constexpr size_t kHeadSize = 8;
  static constexpr uint16_t kSenderName = 2;
  static constexpr uint16_t kReceiverName = 3;
  static constexpr uint16_t kSubject = 6;
  static constexpr uint16_t kPid = 7;
  static constexpr size_t kNameMax = 100;  // sender, receiver and subject
  static constexpr size_t kPidMax = 40;

  uint16_t LoID = 0;
  uint16_t HiID = 0;
  std::string Data;

  friend bool operator==(const JamSubfield&, const JamSubfield&) = default;
};

// The subfields packed one after another.
std::string EncodeSubfields(const std::vector<JamSubfield>& subfields);
// The subfields of bytes; false when the last one's data runs past the end (the whole ones
// before it are still given).
bool DecodeSubfields(std::string_view bytes, std::vector<JamSubfield>* out);
// The data of the first subfield with that LoID; empty when there is none.
std::string SubfieldText(const std::vector<JamSubfield>& subfields, uint16_t lo_id);

// .JHR: a message header, 76 bytes and then SubfieldLen bytes of subfields.
struct JamMessageHeader {
  static constexpr size_t kSize = 76;
  std::string Signature{kJamSignature};
  uint16_t Revision = 1;
  uint16_t ReservedWord = 0;
  uint32_t SubfieldLen = 0;  // bytes of subfields after the 76
  uint32_t TimesRead = 0;
  uint32_t MSGIDcrc = 0xFFFFFFFF;
  uint32_t REPLYcrc = 0xFFFFFFFF;
  uint32_t ReplyTo = 0;
  uint32_t Reply1st = 0;
  uint32_t ReplyNext = 0;
  uint32_t DateWritten = 0;
  uint32_t DateReceived = 0;
  uint32_t DateProcessed = 0;
  uint32_t MessageNumber = 0;  // BaseMsgNum + the index position
  uint32_t Attribute = 0;
  uint32_t Attribute2 = 0;
  uint32_t TxtOffset = 0;  // where the text starts in .JDT
  uint32_t TxtLen = 0;
  uint32_t PasswordCRC = 0xFFFFFFFF;
  uint32_t Cost = 0;

  // Reads the first kSize bytes; missing bytes count as 0.
  static JamMessageHeader Decode(std::string_view bytes);
  std::string Encode() const;
  friend bool operator==(const JamMessageHeader&, const JamMessageHeader&) = default;
};

// .JDX: one record per message number.
struct JamIndexRecord {
  static constexpr size_t kSize = 8;
  uint32_t ToCRC = 0xFFFFFFFF;  // JamCrc of the addressee
  uint32_t HdrOffset = 0xFFFFFFFF;

  // A record of a message deleted and removed: both words 0xFFFFFFFF, no header.
  bool Removed() const { return ToCRC == 0xFFFFFFFF && HdrOffset == 0xFFFFFFFF; }
  static JamIndexRecord Decode(std::string_view bytes);
  std::string Encode() const;
  friend bool operator==(const JamIndexRecord&, const JamIndexRecord&) = default;
};

// The time as a JAM date: seconds since 1970-01-01 00:00 of the local clock's wall time
// (dates before 1970 give 0).
uint32_t JamDate(const DateTime& local);

// What is wrong with the message that index record position of a base points at, one
// sentence; empty when it is sound: its header lies inside .JHR after the fixed header and
// starts with the signature, its subfields fit in the file, its number is base_msg_num +
// position, and its text lies inside .JDT. header_bytes are the bytes of .JHR from the
// record's HdrOffset (at least the 76 of a header when the file holds them).
std::string JamMessageFault(const JamIndexRecord& record, uint64_t position, uint32_t base_msg_num,
                            std::string_view header_bytes, uint64_t header_file_size,
                            uint64_t text_file_size);

}  // namespace vdx
