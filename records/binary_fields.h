#pragma once
// Little-endian integers and length-prefixed strings inside a record held as its raw bytes.
// A string field of at most N characters occupies N + 1 bytes: a length byte, then N
// character bytes of which only the first (length) count. Every accessor checks the record
// size: a read outside the record gives 0 or an empty string, a write outside it does nothing.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/status.h"

namespace vdx {

uint8_t GetU8(std::string_view record, size_t offset);
uint16_t GetU16(std::string_view record, size_t offset);
int16_t GetI16(std::string_view record, size_t offset);
uint32_t GetU32(std::string_view record, size_t offset);
int32_t GetI32(std::string_view record, size_t offset);

void PutU8(std::string& record, size_t offset, uint8_t value);
void PutU16(std::string& record, size_t offset, uint16_t value);
void PutI16(std::string& record, size_t offset, int16_t value);
void PutU32(std::string& record, size_t offset, uint32_t value);
void PutI32(std::string& record, size_t offset, int32_t value);

// The string field of at most max_length characters at offset. A length byte above
// max_length reads as max_length: the text never runs past its field.
std::string GetString(std::string_view record, size_t offset, size_t max_length);

// Stores text (cut to max_length) as the length byte and its characters; the field's bytes
// after the text keep what they held.
void PutString(std::string& record, size_t offset, size_t max_length, std::string_view text);

// A Pascal boolean: true only when the byte is 1.
bool GetBool(std::string_view record, size_t offset);
// Stores a boolean as 1 or 0, leaving a stored byte that already reads as the value
// untouched.
void PutBool(std::string& record, size_t offset, bool value);

// Ok when bytes hold a whole record of size bytes; else Damaged, "<what> holds N bytes, not
// <size>".
Status CheckRecordSize(std::string_view bytes, size_t size, std::string_view what);

// The record's first size bytes, filled up with zeros when it is shorter.
std::string PaddedRecord(std::string_view bytes, size_t size);

// size bytes at offset (cut at the record's end).
std::string GetBytes(std::string_view record, size_t offset, size_t size);
// Copies bytes over the record at offset (cut at the record's end).
void PutBytes(std::string& record, size_t offset, std::string_view bytes);

}  // namespace vdx
