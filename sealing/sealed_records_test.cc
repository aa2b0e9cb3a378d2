#include "sealing/sealed_records.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "records/binary_fields.h"

namespace vdx {
namespace {

using Kind = FoundRecord::Kind;

SecretKey NewKey() {
  SecretKey key;
  EXPECT_TRUE(GenerateKeys(&key));
  return key;
}

// The details of the records the key opened, and the kinds of the others, in file order.
std::vector<std::string> Read(const SecretKey& key, std::string_view file) {
  std::vector<std::string> seen;
  uint64_t covered = 0;
  for (const FoundRecord& r : ReadSealedRecords(key, file)) {
    EXPECT_EQ(r.offset, covered) << "records cover the file without gaps";
    covered += r.length;
    switch (r.kind) {
      case Kind::kOpened: seen.push_back(r.details); break;
      case Kind::kOtherKey: seen.push_back("<other key " + r.key_id + ">"); break;
      case Kind::kDamaged: seen.push_back("<damaged>"); break;
      case Kind::kCutShort: seen.push_back("<cut short>"); break;
    }
  }
  EXPECT_EQ(covered, file.size());
  return seen;
}

using Seen = std::vector<std::string>;

TEST(SealedRecords, EachRecordOpensWithItsKeyOnly) {
  const SecretKey key = NewKey();
  const SecretKey other = NewKey();
  const std::string file = SealedRecord(key.public_key, "first order") +
                           SealedRecord(other.public_key, "another board's order") +
                           SealedRecord(key.public_key, std::string(kSealedDetailsMax, 'x')) +
                           SealedRecord(key.public_key, "");
  EXPECT_EQ(Read(key, file),
            (Seen{"first order", "<other key " + HexText(KeyId(other.public_key)) + ">",
                  std::string(kSealedDetailsMax, 'x'), ""}));
  EXPECT_EQ(Read(key, ""), Seen{});
  EXPECT_EQ(SealedRecord(key.public_key, std::string(kSealedDetailsMax + 1, 'x')), "");
  // The details are nowhere in the file in clear, and sealing twice gives other bytes.
  EXPECT_EQ(file.find("first order"), std::string::npos);
  EXPECT_NE(SealedRecord(key.public_key, "first order"),
            SealedRecord(key.public_key, "first order"));
}

// A write stopped at any byte: the records before it open, the rest of it is a record cut
// short, and an order appended after it opens as well.
// The torn record may be of another key (the sysop changed keys) and its length run to the
// very end of the order behind it: that order still opens.
TEST(SealedRecords, ARecordCutAtAnyByteIsSkippedAndLaterAppendsStillOpen) {
  const SecretKey key = NewKey();
  const SecretKey other = NewKey();
  const std::string first = SealedRecord(key.public_key, "first");
  const std::string later = SealedRecord(key.public_key, "later");
  for (const SecretKey* torn_key : {&key, &other}) {
    const std::string torn = SealedRecord(torn_key->public_key, "torn");
    for (size_t cut = 1; cut < torn.size(); ++cut) {
      SCOPED_TRACE("cut at " + std::to_string(cut) + (torn_key == &key ? "" : ", another key"));
      const std::string tail = first + torn.substr(0, cut);
      EXPECT_EQ(Read(key, tail), (Seen{"first", "<cut short>"}));
      EXPECT_EQ(Read(key, tail + later), (Seen{"first", "<cut short>", "later"}));
    }
    // A torn record whose length ends exactly where the order behind it ends.
    std::string exact = torn.substr(0, 20);
    PutU32(exact, 13, static_cast<uint32_t>(20 - 17 + later.size()));
    EXPECT_EQ(Read(key, first + exact + later), (Seen{"first", "<cut short>", "later"}));
  }
}

// One byte changed anywhere in a record: that record does not open (whatever the byte was),
// and its neighbours do.
TEST(SealedRecords, AChangedByteSpoilsOnlyItsOwnRecord) {
  const SecretKey key = NewKey();
  const std::string before = SealedRecord(key.public_key, "before");
  const std::string middle = SealedRecord(key.public_key, "middle");
  const std::string after = SealedRecord(key.public_key, "after");
  for (size_t at = 0; at < middle.size(); ++at) {
    SCOPED_TRACE("byte " + std::to_string(at));
    std::string spoilt = middle;
    spoilt[at] = static_cast<char>(spoilt[at] ^ 0x20);
    const Seen seen = Read(key, before + spoilt + after);
    ASSERT_GE(seen.size(), 3u);
    EXPECT_EQ(seen.front(), "before");
    EXPECT_EQ(seen.back(), "after");
    for (size_t i = 1; i + 1 < seen.size(); ++i) {
      EXPECT_TRUE(seen[i] == "<damaged>" || seen[i] == "<cut short>" ||
                  seen[i].starts_with("<other key"))
          << seen[i];
    }
  }
}

TEST(SealedRecords, BytesThatAreNoRecordAreOneDamagedStretch) {
  const SecretKey key = NewKey();
  const std::string record = SealedRecord(key.public_key, "order");
  EXPECT_EQ(Read(key, "garbage" + record), (Seen{"<damaged>", "order"}));
  EXPECT_EQ(Read(key, record + std::string(300, '\0') + record),
            (Seen{"order", "<damaged>", "order"}));
  EXPECT_EQ(Read(key, std::string(5, 'X')), (Seen{"<damaged>"}));
}

}  // namespace
}  // namespace vdx
