/*
 * Runs the program in-process through RunOrdersProgram on real files in a temporary directory, and
 * checks its exit code, its exact text and the files it leaves. Where a test needs keys, KeysIn
 * comes first: keygen writes the pair and the secret key is parsed back, so OrderRecord can seal
 * to the very key that "open" later reads from disk. The secret key goes to home/, since keygen by
 * default refuses to put it in a door's directory.
 */
#include "sealing/orders_program.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>
#include <vector>

#include "sealing/key_files.h"
#include "sealing/sealed_order.h"
#include "sealing/sealed_records.h"
#include "tests/testkit/temp_dir.h"

namespace vdx {
namespace {

using vdx::testing::TempDir;

struct OrdersRun {
  int code = -1;
  std::string out;
  std::string err;
};

OrdersRun Orders(const std::vector<std::string>& args) {
  OrdersRun run;
  run.code = RunOrdersProgram(args, &run.out, &run.err);
  return run;
}

// Permission bits only: the mask drops the file type, so 0100600 gives 0600. A file that is not
// there gives 0, which equals none of the modes expected here.
mode_t ModeOf(const std::string& path) {
  struct stat st {};
  return stat(path.c_str(), &st) == 0 ? st.st_mode & 0777 : 0;
}

// A key pair made by keygen in dir: the secret key in dir/home/, the public key in
// dir/door/.
SecretKey KeysIn(const TempDir& dir) {
  dir.Write("door/VENDAX.CFG", std::string(1024, '\0'));
  dir.Write("home/.keep", "");
  const OrdersRun run = Orders({"keygen", dir.File("home/secret.key"), dir.File("door")});
  // EXPECT rather than ASSERT: googletest's ASSERT macros return without a value, which this
  // function cannot do.
  EXPECT_EQ(run.code, kOrdersOk) << run.err;
  SecretKey key;
  std::string fault;
  EXPECT_TRUE(ParseSecretKey(dir.Read("home/secret.key"), &key, &fault)) << fault;
  return key;
}

std::string OrderRecord(const SecretKey& key, const std::string& full, const std::string& stored) {
  return SealedRecord(key.public_key, SealedOrderDetails({full, stored}));
}

TEST(OrdersProgram, KeygenWritesTheSecretKeyForItsOwnerAndThePublicKeyForTheDoor) {
  TempDir dir;
  const SecretKey key = KeysIn(dir);
  EXPECT_EQ(ModeOf(dir.File("home/secret.key")), 0600u);
  EXPECT_EQ(ModeOf(dir.File("door/VENDAX.PUB")), 0644u);
  PublicKey public_key;
  std::string fault;
  ASSERT_TRUE(ParsePublicKey(dir.Read("door/VENDAX.PUB"), &public_key, &fault)) << fault;
  EXPECT_EQ(public_key.bytes, key.public_key.bytes);

  // Never over an existing key: the old one may still be needed for orders sealed to it.
  const OrdersRun again = Orders({"keygen", dir.File("home/secret.key"), dir.File("door")});
  EXPECT_EQ(again.code, kOrdersFailed);
  EXPECT_NE(again.err.find("File exists (remove it first to replace the key"), std::string::npos)
      << again.err;
  // The secret path is free this time but VENDAX.PUB is taken, so keygen must fail without leaving
  // a secret key, and the old public key must stay as it was.
  const OrdersRun public_there = Orders({"keygen", dir.File("home/new.key"), dir.File("door")});
  EXPECT_EQ(public_there.code, kOrdersFailed);
  EXPECT_EQ(dir.Read("home/new.key"), "") << "no secret key without its public half";
  EXPECT_EQ(dir.Read("door/VENDAX.PUB"), PublicKeyText(key.public_key));
}

TEST(OrdersProgram, KeygenKeepsTheSecretKeyOutOfTheDoorDirectoryUnlessAsked) {
  TempDir dir;
  // The lower-case name is enough to mark door/ as a door's directory.
  dir.Write("door/vendax.cfg", std::string(1024, '\0'));
  dir.Write("keys/.keep", "");
  // Two ways to be in a door's directory: beside its configuration file, with the public key sent
  // elsewhere, and beside the place the public key goes to, though keys/ has no configuration
  // file.
  const std::vector<std::vector<std::string>> refused = {
      {"keygen", dir.File("door/secret.key"), dir.File("keys/VENDAX.PUB")},
      {"keygen", dir.File("keys/secret.key"), dir.File("keys")},
  };
  for (const auto& args : refused) {
    SCOPED_TRACE(args[1]);
    const OrdersRun run = Orders(args);
    EXPECT_EQ(run.code, kOrdersFailed);
    EXPECT_NE(run.err.find("would be in a door's directory"), std::string::npos) << run.err;
    EXPECT_EQ(dir.Read(args[1].substr(dir.path().size())), "");
  }
  // Can use the first refused run's path because that run left no file there: keygen does not
  // write over an existing key.
  const OrdersRun asked = Orders(
      {"keygen", dir.File("door/secret.key"), dir.File("door"), "--in-door-directory"});
  EXPECT_EQ(asked.code, kOrdersOk) << asked.err;
  EXPECT_EQ(ModeOf(dir.File("door/secret.key")), 0600u);
}

TEST(OrdersProgram, OpenPrintsEveryOrderInFullAndSaysWhatItCouldNotOpen) {
  TempDir dir;
  const SecretKey key = KeysIn(dir);
  SecretKey other;
  ASSERT_TRUE(GenerateKeys(&other));
  const std::string first_full = "\r\nAlex completed\r\n  4111111111111111  Expiry Date : 12/29\r\n";
  const std::string first_stored = "\r\nAlex completed\r\n  411111******1111  Expiry Date : \r\n";
  const std::string second_full = "\r\nSam completed\r\n  \xc8 5105105105105100\r\n";
  const std::string second_stored = "\r\nSam completed\r\n  \xc8 510510******5100\r\n";
  std::string damaged = OrderRecord(key, "x", "y");
  // One bit flipped inside the box. The details are 4 + 1 + 1 = 6 bytes, the box 6 + 48 = 54 and
  // the record 17 + 54 = 71, so byte 68 is hit and the header still reads as a whole frame of this
  // key.
  damaged[damaged.size() - 3] ^= 1;
  const std::string first = OrderRecord(key, first_full, first_stored);
  const std::string foreign = OrderRecord(other, "other", "other");
  // Five records, of which the first and fourth open. The last keeps 17 header bytes and 23 of the
  // 58 its box declares, so it runs past the end of the file and counts as cut short.
  const std::string file = first + damaged + foreign +
                           OrderRecord(key, second_full, second_stored) +
                           OrderRecord(key, "cut", "cut").substr(0, 40);
  const size_t damaged_at = first.size();
  const size_t second_at = damaged_at + damaged.size() + foreign.size();
  dir.Write("door/VENDAX.CRD", file);
  dir.Write("door/VENDAX.TRA", first_stored);  // the second order never reached it

  const OrdersRun run = Orders({"open", dir.File("home/secret.key"), dir.File("door/VENDAX.CRD")});
  EXPECT_EQ(run.code, kOrdersSomeNotOpened);
  const std::string crd = dir.File("door/VENDAX.CRD");
  // Only opened orders are numbered, so the fourth record is Order 2. Carriage returns are gone,
  // and byte C8 of code page 437 comes out as UTF-8.
  EXPECT_EQ(run.out,
            "Order 1 (byte 0 of " + crd + ")\n"
            "\nAlex completed\n  4111111111111111  Expiry Date : 12/29\n\n"
            "Order 2 (byte " + std::to_string(second_at) + " of " + crd + ")\n"
            "\nSam completed\n  ╚ 5105105105105100\n"
            "(Not in VENDAX.TRA beside it: the door stopped before it stored this order, so the "
            "caller was not upgraded. Do not charge it unless VENDAX.TRA was replaced.)\n\n");
  const std::string other_id = HexText(KeyId(other.public_key));
  // Messages follow file order and the totals come last: 2 opened; damaged, foreign and cut make
  // 3.
  EXPECT_EQ(run.err,
            "vendax-orders: " + crd + ", byte " + std::to_string(damaged_at) +
                ": a damaged record (" + std::to_string(damaged.size()) +
                " bytes that do not open), skipped\n"
                "vendax-orders: " + crd + ", byte " + std::to_string(damaged_at + damaged.size()) +
                ": a record sealed to another public key (id " + other_id +
                "; this secret key's is " + HexText(KeyId(key.public_key)) + "), skipped\n"
                "vendax-orders: " + crd + ", byte " + std::to_string(file.size() - 40) +
                ": a record cut short (the door stopped while writing it, before it stored the "
                "order), skipped\n"
                "vendax-orders: 2 order(s) opened, 3 record(s) not\n");
}

TEST(OrdersProgram, AMissingFileAndAKeyThatIsNoSecretKeyEachSaySo) {
  TempDir dir;
  KeysIn(dir);
  struct Case {
    std::vector<std::string> args;
    std::string err;
  };
  // VENDAX.CRD does not exist in any of these cases, so the last two also show that the key is
  // read and checked before the orders file.
  const Case cases[] = {
      {{"open", dir.File("home/secret.key"), dir.File("door/VENDAX.CRD")},
       "vendax-orders: cannot read " + dir.File("door/VENDAX.CRD") + ": No such file or directory\n"},
      {{"open", dir.File("home/missing.key"), dir.File("door/VENDAX.CRD")},
       "vendax-orders: cannot read " + dir.File("home/missing.key") + ": No such file or directory\n"},
      {{"open", dir.File("door/VENDAX.PUB"), dir.File("door/VENDAX.CRD")},
       "vendax-orders: " + dir.File("door/VENDAX.PUB") +
           " is not a secret key: it holds the public key, not the secret one\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args[1]);
    const OrdersRun run = Orders(c.args);
    EXPECT_EQ(run.code, kOrdersFailed);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, c.err);
  }
  // An empty file is a success, unlike a missing one: it simply holds no orders.
  dir.Write("door/VENDAX.CRD", "");
  const OrdersRun empty = Orders({"open", dir.File("home/secret.key"), dir.File("door/VENDAX.CRD")});
  EXPECT_EQ(empty.code, kOrdersOk);
  EXPECT_EQ(empty.out, "No orders in " + dir.File("door/VENDAX.CRD") + "\n");

  for (const std::vector<std::string>& args :
       std::vector<std::vector<std::string>>{{}, {"open"}, {"seal", "x"}, {"keygen"}}) {
    const OrdersRun run = Orders(args);
    EXPECT_EQ(run.code, kOrdersFailed);
    EXPECT_TRUE(run.err.starts_with("Usage: vendax-orders keygen")) << run.err;
  }
}

}  // namespace
}  // namespace vdx
