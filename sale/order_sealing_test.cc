/*
 * Runs the order sealing on files in a temporary directory with the key absent, present and
 * unusable, and with a write that fails. The key state is read from the door's directory with
 * ReadSealingKey, and the tests that seal hand it on to SealOrder. What was sealed is opened again
 * with the fixture's secret key and compared with blocks built straight from the same input.
 */
#include "sale/order_sealing.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "sealing/sealed_order.h"
#include "sealing/sealed_records.h"
#include "tests/testkit/faulty_file_system.h"
#include "tests/testkit/temp_dir.h"

namespace vdx {
namespace {

// Starts without a key file, so sealing is off until PutKey is called. Input holds pointers to
// item and card and must not outlive the fixture.
struct Fixture {
  testing::TempDir dir;
  ItemRecord item = ItemRecord::Blank();
  CardDetails card;
  SecretKey key;

  Fixture() {
    item.Name = "Full Membership";
    item.Amount = Real48::FromCents(2500);
    card.holder = "ALEX MORGAN";
    card.number = "4111 1111 1111 1111";
    card.expiry = "12/29";
    card.type_name = "VISA Card";
    EXPECT_TRUE(GenerateKeys(&key));
    dir.Write("door/RECEIPTS/.keep", "");
  }
  TransactionBlockInput Input() const {
    return {"Alex Morgan", DateTime{2026, 12, 21, 9, 5, 7}, &item, &card, "$", false};
  }
  std::string Door() const { return dir.File("door/"); }
  std::string Receipts() const { return dir.File("door/RECEIPTS/"); }
  // The name is in small letters here and in capitals in a later test; both expect the file to be
  // found.
  void PutKey() const { dir.Write("door/vendax.pub", PublicKeyText(key.public_key)); }
};

TEST(OrderSealing, WithoutAKeyTheBlockIsStoredAsItIsAndNothingElseIsWritten) {
  Fixture f;
  const SealingKey off = ReadSealingKey(testing::Disk(), f.Door());
  EXPECT_EQ(off.state, SealingKey::State::kOff);
  std::string stored;
  ASSERT_EQ(SealOrder(testing::Disk(), off, f.Receipts(), f.Input(), &stored), kIoOk);
  EXPECT_EQ(stored, TransactionBlock(f.Input()));
  EXPECT_FALSE(testing::Disk().FileExists(f.Receipts() + kSealedOrdersFileName));
}

TEST(OrderSealing, WithTheKeyTheStoredBlockIsMaskedAndTheFullOneIsSealedBesideIt) {
  Fixture f;
  f.PutKey();
  const SealingKey on = ReadSealingKey(testing::Disk(), f.Door());
  ASSERT_EQ(on.state, SealingKey::State::kOn) << on.fault;
  std::string stored;
  ASSERT_EQ(SealOrder(testing::Disk(), on, f.Receipts(), f.Input(), &stored), kIoOk);
  const CardDetails on_file = CardOnFile(f.card);
  EXPECT_EQ(on_file.expiry, "");
  EXPECT_EQ(on_file.holder, f.card.holder);
  TransactionBlockInput masked = f.Input();
  masked.card = &on_file;
  EXPECT_EQ(stored, TransactionBlock(masked));
  // Two neighbouring groups of the number must not survive the masking; a single group of four is
  // not ruled out here, unlike in the sealed file below.
  EXPECT_EQ(stored.find("1111 1111"), std::string::npos) << stored;
  EXPECT_EQ(stored.find("12/29"), std::string::npos) << stored;

  // The same order a second time must be appended and not replace the first, so two records are
  // expected, both opening to the same pair of blocks.
  ASSERT_EQ(SealOrder(testing::Disk(), on, f.Receipts(), f.Input(), &stored), kIoOk);
  const std::string crd = f.dir.Read("door/RECEIPTS/" + std::string(kSealedOrdersFileName));
  EXPECT_EQ(crd.find("1111"), std::string::npos);
  struct stat st {};
  ASSERT_EQ(stat((f.Receipts() + kSealedOrdersFileName).c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  const std::vector<FoundRecord> records = ReadSealedRecords(f.key, crd);
  ASSERT_EQ(records.size(), 2u);
  for (const FoundRecord& record : records) {
    ASSERT_EQ(record.kind, FoundRecord::Kind::kOpened);
    SealedOrder order;
    ASSERT_TRUE(ParseSealedOrder(record.details, &order));
    EXPECT_EQ(order.full_block, TransactionBlock(f.Input()));
    EXPECT_EQ(order.stored_block, stored);
  }
}

TEST(OrderSealing, AKeyFileThatIsNoPublicKeyIsUnusable) {
  Fixture f;
  // A secret key in the public key's place is refused just like plain text. Both must give
  // kUnusable and not kOff, or a bad key file would pass for a missing one and orders would be
  // stored unmasked.
  for (const std::string& text : {SecretKeyText(f.key), std::string("not a key\n")}) {
    f.dir.Write("door/VENDAX.PUB", text);
    const SealingKey bad = ReadSealingKey(testing::Disk(), f.Door());
    EXPECT_EQ(bad.state, SealingKey::State::kUnusable);
    EXPECT_NE(bad.fault, "");
  }
}

TEST(OrderSealing, AFailedSealedWriteLeavesNothingAndNoBlockToStore) {
  Fixture f;
  f.PutKey();
  const SealingKey on = ReadSealingKey(testing::Disk(), f.Door());
  testing::FaultyFileSystem files(testing::Disk());
  files.FailWrite(1, kIoWriteError, kSealedOrdersFileName);
  // The preset text shows that SealOrder sets the block only after the append has succeeded, so a
  // failure hands the caller nothing to store.
  std::string stored = "untouched";
  EXPECT_EQ(SealOrder(files, on, f.Receipts(), f.Input(), &stored), kIoWriteError);
  EXPECT_EQ(stored, "untouched");
  EXPECT_EQ(f.dir.Read("door/RECEIPTS/" + std::string(kSealedOrdersFileName)), "");
}

}  // namespace
}  // namespace vdx
