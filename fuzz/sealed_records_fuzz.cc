// VENDAX.CRD of any content: the reader accounts for every byte, in order, and never opens
// a record the key did not seal; an order sealed behind whatever the file holds (a record
// torn part way, damage, another key's records) opens as the last record.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz/fuzz_check.h"
#include "fuzz/sealing_key.h"
#include "sealing/sealed_records.h"

using vdx::FoundRecord;
using vdx::fuzz::Fail;

namespace {

constexpr std::string_view kAppended = "the order sealed after the input";

void CheckCover(const std::vector<FoundRecord>& records, size_t size) {
  uint64_t covered = 0;
  for (const FoundRecord& record : records) {
    if (record.offset != covered) Fail("a record at %llu, after %llu bytes",
                                       static_cast<unsigned long long>(record.offset),
                                       static_cast<unsigned long long>(covered));
    if (record.length == 0) Fail("an empty record");
    if (record.kind == FoundRecord::Kind::kOpened && record.details.size() > vdx::kSealedDetailsMax) {
      Fail("details longer than a record holds");
    }
    covered += record.length;
  }
  if (covered != size) Fail("%llu of %zu bytes accounted for",
                            static_cast<unsigned long long>(covered), size);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const vdx::SecretKey key = vdx::fuzz::SealingKey();
  static const std::string appended = vdx::SealedRecord(key.public_key, kAppended);
  const std::string file(reinterpret_cast<const char*>(data), size);
  CheckCover(vdx::ReadSealedRecords(key, file), file.size());

  const std::string longer = file + appended;
  const std::vector<FoundRecord> records = vdx::ReadSealedRecords(key, longer);
  CheckCover(records, longer.size());
  if (records.empty() || records.back().kind != FoundRecord::Kind::kOpened ||
      records.back().details != kAppended || records.back().offset != file.size()) {
    Fail("the order appended after the input does not open");
  }
  return 0;
}
