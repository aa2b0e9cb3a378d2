#pragma once
// The checks every record decoder of the data files gets: a record of any bytes decodes or
// is reported damaged, its encoding has the record's size, and decoding what was encoded
// gives a record that encodes the same again (a save after a load loses nothing more).

#include <string>
#include <string_view>

#include "fuzz/fuzz_check.h"

namespace vdx::fuzz {

template <typename Record>
void CheckRecordCodec(std::string_view bytes) {
  Record record;
  if (!Record::Decode(bytes, &record).ok()) {
    if (bytes.size() >= Record::kSize) Fail("a whole record was reported damaged");
    return;
  }
  const std::string encoded = record.Encode();
  if (encoded.size() != Record::kSize) {
    Fail("encoded %zu bytes, the record has %zu", encoded.size(), Record::kSize);
  }
  Record again;
  if (!Record::Decode(encoded, &again).ok() || again.Encode() != encoded) {
    Fail("a decoded and encoded record changed on the next save");
  }
}

// CheckRecordCodec on every record of a file's bytes (the last one may be short).
template <typename Record>
void CheckEveryRecord(std::string_view file) {
  for (size_t at = 0; at < file.size(); at += Record::kSize) {
    CheckRecordCodec<Record>(file.substr(at, Record::kSize));
  }
}

// The checks of a message base's record, which decodes from any bytes (missing ones read as
// 0): its encoding has the record's size and decodes to the same record.
template <typename Record>
void CheckPaddedRecordCodec(std::string_view bytes, const char* name) {
  const Record record = Record::Decode(bytes);
  const std::string encoded = record.Encode();
  if (encoded.size() != Record::kSize) Fail("%s: encoded %zu bytes", name, encoded.size());
  if (!(Record::Decode(encoded) == record)) Fail("%s: the encoded record decodes differently", name);
}

}  // namespace vdx::fuzz
