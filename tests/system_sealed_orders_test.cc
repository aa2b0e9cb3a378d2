// Orders sealed to the sysop's public key (VENDAX.PUB in the door's directory), placed by the
// door on the sample node: cut off after each change an order makes to the disk (as a kill
// at that moment leaves it), and from several nodes at once. VENDAX.TRA and VENDAX.CRD stay
// whole and in step: every block in VENDAX.TRA shows the card masked and has its sealed
// record, which opens to the full block; a record whose order never reached VENDAX.TRA is
// left only by a cut, and orders after a cut, or after a record torn part way, still open.
// No full card number is anywhere in the node's or door's files but sealed in VENDAX.CRD.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "door/vendax_actions.h"
#include "sealing/key_files.h"
#include "sealing/sealed_order.h"
#include "sealing/sealed_records.h"
#include "tests/testkit/door/caller_script.h"
#include "tests/testkit/door/door_process.h"
#include "tests/testkit/door/sample_door_run.h"
#include "tests/testkit/faulty_file_system.h"
#include "tests/testkit/stored_orders.h"
#include "tests/testkit/temp_dir.h"

namespace vdx {
namespace {

// The card number the sample caller types, as typed and as its digits alone.
const char* const kFullNumbers[] = {"4111 1111 1111 1111", "4111111111111111"};

// The expiry date the sample caller types.
std::string SampleExpiry() {
  for (const testing::CallerStep& step : testing::SampleOrderSteps("")) {
    if (step.prompt.starts_with("Expiry date")) return step.keys.substr(0, step.keys.find('\r'));
  }
  return "";
}

SecretKey NewKey() {
  SecretKey key;
  EXPECT_TRUE(GenerateKeys(&key));
  return key;
}

// What VENDAX.TRA and VENDAX.CRD hold, checked to be in step.
struct StoredAndSealed {
  size_t stored = 0;         // blocks in VENDAX.TRA
  size_t sealed = 0;         // records in VENDAX.CRD that open
  size_t not_stored = 0;     // of those, orders that never reached VENDAX.TRA
  size_t cut_short = 0;      // records torn part way
  std::string fault;         // empty when the files are whole and in step
};

StoredAndSealed Check(const testing::TempDir& dir, const SecretKey& key) {
  StoredAndSealed found;
  const std::string tra = dir.Read("door/VENDAX.TRA");
  std::vector<std::vector<std::string>> blocks;
  if (!testing::TransactionBlocks(tra, &blocks, &found.fault)) {
    found.fault = "VENDAX.TRA: " + found.fault;
    return found;
  }
  found.stored = blocks.size();
  std::vector<std::string> stored_blocks;
  for (const FoundRecord& record : ReadSealedRecords(key, dir.Read("door/VENDAX.CRD"))) {
    SealedOrder order;
    if (record.kind == FoundRecord::Kind::kCutShort) {
      ++found.cut_short;
    } else if (record.kind != FoundRecord::Kind::kOpened ||
               !ParseSealedOrder(record.details, &order)) {
      found.fault = "VENDAX.CRD: a record at byte " + std::to_string(record.offset) +
                    " does not open";
      return found;
    } else {
      ++found.sealed;
      const bool full_number = std::any_of(
          std::begin(kFullNumbers), std::end(kFullNumbers),
          [&](const char* number) { return order.full_block.find(number) != std::string::npos; });
      const std::string expiry = "Expiry Date : " + SampleExpiry();
      if (!full_number || order.full_block.find(expiry) == std::string::npos) {
        found.fault = "a sealed block without the full card details:\n" + order.full_block;
        return found;
      }
      stored_blocks.push_back(order.stored_block);
    }
  }
  // The same order twice (one caller, the same item in the same second) gives the same block:
  // each block in VENDAX.TRA has a sealed record of its own.
  std::vector<std::string> unmatched = stored_blocks;
  for (const std::vector<std::string>& block : blocks) {
    std::string text;
    for (const std::string& line : block) text += line + "\r\n";
    const auto record = std::find(unmatched.begin(), unmatched.end(), text);
    if (record == unmatched.end()) {
      found.fault = "a block in VENDAX.TRA without a sealed record:\n" + text;
      return found;
    }
    unmatched.erase(record);
    if (block[5].find("*") == std::string::npos || !block[5].ends_with("Expiry Date : ")) {
      found.fault = "a block in VENDAX.TRA with the card unmasked: " + block[5];
      return found;
    }
  }
  found.not_stored = unmatched.size();
  return found;
}

// Every file under dir that holds a full card number, but VENDAX.CRD.
std::vector<std::string> FilesWithFullNumbers(const testing::TempDir& dir) {
  std::vector<std::string> found;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(dir.path())) {
    if (!entry.is_regular_file() || entry.path().filename() == "VENDAX.CRD") continue;
    const std::string relative = entry.path().string().substr(dir.path().size());
    const std::string bytes = dir.Read(relative);
    for (const char* number : kFullNumbers) {
      if (bytes.find(number) != std::string::npos) found.push_back(relative);
    }
  }
  return found;
}

TEST(SystemSealedOrders, CutOffAfterAnyChangeBothFilesStayWholeAndInStep) {
  const SecretKey key = NewKey();
  int changes = 0;
  {
    VendaxActions actions;
    testing::SampleDoorRun run(actions);
    run.WriteDoorFile(kPublicKeyFileName, PublicKeyText(key.public_key));
    run.StartAtMenu();
    run.ToTheConfirmation("01624 555001");
    const int before = run.h().files().changes();
    ASSERT_EQ(run.ConfirmAndQuit(), 0);
    changes = run.h().files().changes() - before;
    const StoredAndSealed found = Check(run.files, key);
    ASSERT_EQ(found.fault, "");
    EXPECT_EQ(found.stored, 1u);
    EXPECT_EQ(found.sealed, 1u);
    EXPECT_EQ(FilesWithFullNumbers(run.files), std::vector<std::string>{});
  }
  ASSERT_GE(changes, 2);

  bool cut_before_the_order = false;  // neither file has it
  bool cut_between_the_files = false;  // sealed, never stored
  for (int n = 0; n <= changes; ++n) {
    SCOPED_TRACE("cut off after change " + std::to_string(n));
    VendaxActions actions;
    testing::SampleDoorRun run(actions);
    run.WriteDoorFile(kPublicKeyFileName, PublicKeyText(key.public_key));
    run.StartAtMenu();
    run.ToTheConfirmation("01624 555001");
    run.h().files().DieAfterChange(n);
    run.h().Send("Y");
    ASSERT_TRUE(run.h().WaitIdle());
    if (!run.h().finished()) run.h().DropCarrier();
    run.h().Join();

    StoredAndSealed found = Check(run.files, key);
    ASSERT_EQ(found.fault, "");
    EXPECT_LE(found.stored, 1u);
    EXPECT_LE(found.not_stored, 1u);
    EXPECT_EQ(found.stored + found.not_stored, found.sealed);
    cut_before_the_order |= found.sealed == 0;
    cut_between_the_files |= found.not_stored == 1;

    // A kill inside the sealed record's write leaves part of it; the next order is sealed
    // behind it and opens.
    const std::string crd = run.files.Read("door/VENDAX.CRD");
    run.WriteDoorFile("VENDAX.CRD", crd + SealedRecord(key.public_key, "torn").substr(0, 30));
    run.StartAtMenu();
    run.ToTheConfirmation("01624 555001");
    EXPECT_EQ(run.ConfirmAndQuit(), 0);
    const StoredAndSealed next = Check(run.files, key);
    ASSERT_EQ(next.fault, "");
    EXPECT_EQ(next.stored, found.stored + 1);
    EXPECT_EQ(next.sealed, found.sealed + 1);
    EXPECT_EQ(next.cut_short, 1u);
    EXPECT_EQ(FilesWithFullNumbers(run.files), std::vector<std::string>{});
  }
  EXPECT_TRUE(cut_before_the_order);
  EXPECT_TRUE(cut_between_the_files);
}

constexpr int kNodes = 6;
constexpr int kOrdersPerNode = 2;

TEST(SystemSealedOrders, SeveralNodesAtOnceSealEveryOrderAndLeaveNoFullNumberOnTheDisk) {
  testing::TempDir dir;
  std::string failed;
  ASSERT_TRUE(testing::MakeRemoteSampleNode(dir, &failed)) << failed;
  const SecretKey key = NewKey();
  dir.Write("door/VENDAX.PUB", PublicKeyText(key.public_key));
  testing::AddNodes(dir, kNodes);

  std::vector<std::string> results(kNodes);
  {
    std::vector<std::jthread> callers;
    for (int node = 1; node <= kNodes; ++node) {
      // With the debug log on, which must not hold the number either.
      callers.emplace_back([&, node] {
        results[node - 1] = testing::OrdersFromNode(
            dir, node, kOrdersPerNode, "01624 5551" + std::to_string(100 + node), {"/DEBUG"});
      });
    }
  }
  for (int node = 1; node <= kNodes; ++node) {
    EXPECT_EQ(results[node - 1], "") << "node " << node;
  }
  const StoredAndSealed found = Check(dir, key);
  ASSERT_EQ(found.fault, "");
  EXPECT_EQ(found.stored, static_cast<size_t>(kNodes * kOrdersPerNode));
  EXPECT_EQ(found.sealed, found.stored);
  EXPECT_EQ(found.not_stored, 0u);
  EXPECT_NE(dir.Read("door/DEBUG001.TKD"), "");
  std::filesystem::remove(dir.File("bin/vendax"));
  EXPECT_EQ(FilesWithFullNumbers(dir), std::vector<std::string>{});
}

}  // namespace
}  // namespace vdx
