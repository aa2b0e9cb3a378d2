/*
 * Reads and writes fields at byte offsets in a record held as a string. The integer functions all
 * go through GetLittle and PutLittle, which assemble values byte by byte and so do not depend on
 * the machine's byte order or alignment. Integers and strings are handled whole or not at all,
 * while GetBytes and PutBytes cut at the record's end. No Put function changes the record's
 * length.
 */
#include "records/binary_fields.h"

#include <algorithm>

namespace vdx {
namespace {

// Whether size bytes at offset lie inside the record.
bool Inside(size_t record_size, size_t offset, size_t size) {
  // Subtracting instead of adding offset and size avoids wrap-around: offset size_t(-1) plus size
  // 1 would give 0 and seem to fit. The first test keeps the subtraction from going below zero.
  return offset <= record_size && size <= record_size - offset;
}

uint32_t GetLittle(std::string_view record, size_t offset, size_t size) {
  if (!Inside(record.size(), offset, size)) return 0;
  uint32_t value = 0;
  // Runs from the highest byte down: 34 12 gives 0x12, then 0x1234. The cast to uint8_t stops a
  // byte above 0x7F from being sign-extended. size may be at most 4.
  for (size_t i = size; i-- > 0;) value = value << 8 | static_cast<uint8_t>(record[offset + i]);
  return value;
}

void PutLittle(std::string& record, size_t offset, size_t size, uint32_t value) {
  if (!Inside(record.size(), offset, size)) return;
  for (size_t i = 0; i < size; ++i) {
    record[offset + i] = static_cast<char>(value & 0xFF);
    value >>= 8;
  }
}

}  // namespace

uint8_t GetU8(std::string_view record, size_t offset) {
  return static_cast<uint8_t>(GetLittle(record, offset, 1));
}
uint16_t GetU16(std::string_view record, size_t offset) {
  return static_cast<uint16_t>(GetLittle(record, offset, 2));
}
int16_t GetI16(std::string_view record, size_t offset) {
  // The bytes FE FF read as 0xFFFE, which becomes -2.
  return static_cast<int16_t>(GetU16(record, offset));
}
uint32_t GetU32(std::string_view record, size_t offset) { return GetLittle(record, offset, 4); }
int32_t GetI32(std::string_view record, size_t offset) {
  return static_cast<int32_t>(GetU32(record, offset));
}

void PutU8(std::string& record, size_t offset, uint8_t value) {
  PutLittle(record, offset, 1, value);
}
void PutU16(std::string& record, size_t offset, uint16_t value) {
  PutLittle(record, offset, 2, value);
}
void PutI16(std::string& record, size_t offset, int16_t value) {
  PutU16(record, offset, static_cast<uint16_t>(value));
}
void PutU32(std::string& record, size_t offset, uint32_t value) {
  PutLittle(record, offset, 4, value);
}
void PutI32(std::string& record, size_t offset, int32_t value) {
  PutU32(record, offset, static_cast<uint32_t>(value));
}

std::string GetString(std::string_view record, size_t offset, size_t max_length) {
  // The whole field must fit, length byte included, even when the stored text is shorter.
  if (!Inside(record.size(), offset, max_length + 1)) return {};
  const size_t length = std::min<size_t>(static_cast<uint8_t>(record[offset]), max_length);
  return std::string(record.substr(offset + 1, length));
}

void PutString(std::string& record, size_t offset, size_t max_length, std::string_view text) {
  if (!Inside(record.size(), offset, max_length + 1)) return;
  // One length byte can count no further than 255, even in a longer field.
  text = text.substr(0, std::min<size_t>(max_length, 255));
  record[offset] = static_cast<char>(text.size());
  record.replace(offset + 1, text.size(), text);
}

std::string GetBytes(std::string_view record, size_t offset, size_t size) {
  // Beyond the end, substr and replace would throw, hence this test here and in PutBytes.
  if (offset >= record.size()) return {};
  return std::string(record.substr(offset, size));
}

void PutBytes(std::string& record, size_t offset, std::string_view bytes) {
  if (offset >= record.size()) return;
  // Without this cut, replace would lengthen the record.
  bytes = bytes.substr(0, record.size() - offset);
  record.replace(offset, bytes.size(), bytes);
}

bool GetBool(std::string_view record, size_t offset) { return GetU8(record, offset) == 1; }

void PutBool(std::string& record, size_t offset, bool value) {
  if (GetBool(record, offset) != value) PutU8(record, offset, value ? 1 : 0);
}

Status CheckRecordSize(std::string_view bytes, size_t size, std::string_view what) {
  if (bytes.size() >= size) return Status::Ok();
  return Status::Damaged(std::string(what) + " holds " + std::to_string(bytes.size()) +
                         " bytes, not " + std::to_string(size));
}

std::string PaddedRecord(std::string_view bytes, size_t size) {
  std::string record(bytes.substr(0, size));
  record.resize(size, '\0');
  return record;
}

}  // namespace vdx
