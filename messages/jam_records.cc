/*
 * Turns the records of a JAM base into structs and back, and checks that an index record leads to
 * a sound message. Each fixed-size Decode reads from a PaddedRecord copy of kSize bytes, so its
 * field offsets stay in range for short input; each Encode fills a zeroed string of kSize at the
 * same offsets. Nothing here opens a file or keeps state: callers pass in the bytes and file
 * sizes. JamMessageHeader::Encode gives only the 76 bytes, so the caller sets SubfieldLen to the
 * size of what EncodeSubfields returns and appends those bytes itself.
 */
#include "messages/jam_records.h"

#include "platform/door_strings.h"
#include "records/binary_fields.h"

namespace vdx {

// The signature is copied, not checked, so other bytes there still decode.
JamFixedHeader JamFixedHeader::Decode(std::string_view bytes) {
  const std::string r = PaddedRecord(bytes, kSize);
  JamFixedHeader h;
  h.Signature = r.substr(0, 4);
  h.DateCreated = GetU32(r, 4);
  h.ModCounter = GetU32(r, kJamModCounterOffset);
  h.ActiveMsgs = GetU32(r, kJamActiveMsgsOffset);
  h.PasswordCRC = GetU32(r, 16);
  h.BaseMsgNum = GetU32(r, 20);
  h.Reserved = r.substr(24, kReservedSize);
  return h;
}

std::string JamFixedHeader::Encode() const {
  std::string r(kSize, '\0');
  // Clipping to four bytes keeps a longer Signature from running into DateCreated at offset 4.
  PutBytes(r, 0, Signature.substr(0, 4));
  PutU32(r, 4, DateCreated);
  PutU32(r, kJamModCounterOffset, ModCounter);
  PutU32(r, kJamActiveMsgsOffset, ActiveMsgs);
  PutU32(r, 16, PasswordCRC);
  PutU32(r, 20, BaseMsgNum);
  PutBytes(r, 24, Reserved.substr(0, kReservedSize));
  return r;
}

std::string EncodeSubfields(const std::vector<JamSubfield>& subfields) {
  std::string bytes;
  for (const JamSubfield& s : subfields) {
    std::string head(JamSubfield::kHeadSize, '\0');
    PutU16(head, 0, s.LoID);
    PutU16(head, 2, s.HiID);
    PutU32(head, 4, static_cast<uint32_t>(s.Data.size()));
    bytes += head;
    bytes += s.Data;
  }
  return bytes;
}

// Each pass takes one subfield off the front of bytes. Empty input is a valid, empty list.
bool DecodeSubfields(std::string_view bytes, std::vector<JamSubfield>* out) {
  out->clear();
  while (!bytes.empty()) {
    // This has to come first: the length is read from the head, and the subtraction below would
    // wrap with fewer than 8 bytes left.
    if (bytes.size() < JamSubfield::kHeadSize) return false;
    const uint32_t length = GetU32(bytes, 4);
    // Comparing with what is left, instead of adding 8 to length, cannot overflow. With 14 bytes
    // left, a length of 6 passes and 7 fails.
    if (length > bytes.size() - JamSubfield::kHeadSize) return false;
    out->push_back({GetU16(bytes, 0), GetU16(bytes, 2),
                    std::string(bytes.substr(JamSubfield::kHeadSize, length))});
    bytes.remove_prefix(JamSubfield::kHeadSize + length);
  }
  return true;
}

std::string SubfieldText(const std::vector<JamSubfield>& subfields, uint16_t lo_id) {
  for (const JamSubfield& s : subfields) {
    // HiID is not compared, and a subfield with empty data looks the same as a missing one.
    if (s.LoID == lo_id) return s.Data;
  }
  return {};
}

JamMessageHeader JamMessageHeader::Decode(std::string_view bytes) {
  const std::string r = PaddedRecord(bytes, kSize);
  JamMessageHeader h;
  h.Signature = r.substr(0, 4);
  h.Revision = GetU16(r, 4);
  h.ReservedWord = GetU16(r, 6);
  // The order of this table is the file layout: word i lies at 8 + 4 * i, so SubfieldLen is at 8
  // and Cost, with i = 16, at 72. Encode's table must keep the same order.
  uint32_t* const words[] = {&h.SubfieldLen,  &h.TimesRead,    &h.MSGIDcrc,      &h.REPLYcrc,
                             &h.ReplyTo,      &h.Reply1st,     &h.ReplyNext,     &h.DateWritten,
                             &h.DateReceived, &h.DateProcessed, &h.MessageNumber, &h.Attribute,
                             &h.Attribute2,   &h.TxtOffset,    &h.TxtLen,        &h.PasswordCRC,
                             &h.Cost};
  for (size_t i = 0; i < std::size(words); ++i) *words[i] = GetU32(r, 8 + 4 * i);
  return h;
}

std::string JamMessageHeader::Encode() const {
  std::string r(kSize, '\0');
  PutBytes(r, 0, Signature.substr(0, 4));
  PutU16(r, 4, Revision);
  PutU16(r, 6, ReservedWord);
  const uint32_t words[] = {SubfieldLen,  TimesRead,     MSGIDcrc,      REPLYcrc,  ReplyTo,
                            Reply1st,     ReplyNext,     DateWritten,   DateReceived,
                            DateProcessed, MessageNumber, Attribute,     Attribute2,
                            TxtOffset,    TxtLen,        PasswordCRC,   Cost};
  for (size_t i = 0; i < std::size(words); ++i) PutU32(r, 8 + 4 * i, words[i]);
  return r;
}

JamIndexRecord JamIndexRecord::Decode(std::string_view bytes) {
  const std::string r = PaddedRecord(bytes, kSize);
  return JamIndexRecord{GetU32(r, 0), GetU32(r, 4)};
}

std::string JamIndexRecord::Encode() const {
  std::string r(kSize, '\0');
  PutU32(r, 0, ToCRC);
  PutU32(r, 4, HdrOffset);
  return r;
}

uint32_t JamDate(const DateTime& local) {
  DateTime whole_second = local;
  whole_second.hundredths = 0;
  const int64_t seconds = ToEpochMs(whole_second) / 1000;
  if (seconds < 0) return 0;
  // Later dates stay at the maximum instead of wrapping round to 1970.
  return seconds > 0xFFFFFFFF ? 0xFFFFFFFF : static_cast<uint32_t>(seconds);
}

// Returns the first fault found; the order matters, as the header is decoded only once it is known
// to be whole. A removed record gets no special treatment, so callers that allow one test
// Removed() first.
std::string JamMessageFault(const JamIndexRecord& record, uint64_t position, uint32_t base_msg_num,
                            std::string_view header_bytes, uint64_t header_file_size,
                            uint64_t text_file_size) {
  // Added in 64 bits, so a number past the 32-bit range is seen rather than wrapped.
  const uint64_t number = uint64_t{base_msg_num} + position;
  const std::string which = "message " + UnsignedText(number) + " (index record " + UnsignedText(position) + ")";
  if (number > 0xFFFFFFFF) return which + " is numbered past 4294967295";
  const uint64_t at = record.HdrOffset;
  if (at < JamFixedHeader::kSize) {
    return which + ": its header at " + UnsignedText(at) + " lies inside the fixed header";
  }
  // The second test matters because Decode would fill missing bytes with zeros.
  if (at + JamMessageHeader::kSize > header_file_size || header_bytes.size() < JamMessageHeader::kSize) {
    return which + ": its header at " + UnsignedText(at) + " is past the end of .JHR (" +
           UnsignedText(header_file_size) + " bytes)";
  }
  const JamMessageHeader h = JamMessageHeader::Decode(header_bytes);
  if (h.Signature != kJamSignature) {
    return which + ": the bytes at " + UnsignedText(at) + " of .JHR are not a message header";
  }
  if (h.MessageNumber != number) {
    return which + ": its header says message " + UnsignedText(h.MessageNumber);
  }
  if (at + JamMessageHeader::kSize + h.SubfieldLen > header_file_size) {
    return which + ": its " + UnsignedText(h.SubfieldLen) + " bytes of subfields run past the end of .JHR";
  }
  // Widened before adding, so the sum cannot wrap. Text may end exactly at the end of the file.
  if (uint64_t{h.TxtOffset} + h.TxtLen > text_file_size) {
    return which + ": its text (" + UnsignedText(h.TxtLen) + " bytes at " + UnsignedText(h.TxtOffset) +
           ") is past the end of .JDT (" + UnsignedText(text_file_size) + " bytes)";
  }
  return {};
}

}  // namespace vdx
