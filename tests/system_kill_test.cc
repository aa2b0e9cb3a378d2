// The built door killed (SIGKILL) at seeded random points of an order, many times over on one
// node: whatever moment it dies in, VENDAX.TRA holds whole blocks only, EXITINFO.BBS is a
// whole RemoteAccess 2.00 record, and the message base is whole once the next post is done.
// VDX_SOAK_RUNS sets the number of kills (CI: 20; scripts/soak: 100), VDX_SOAK_SEED the seed.
// The kills are dealt out to kShards tests that ctest runs side by side, each on its own node
// and door directory; every kill draws its moment from the seed and its own number, so a
// failing kill repeats from the two numbers its trace names, whatever shard it ran in.

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "messages/message_base_reader.h"
#include "records/exit_info.h"
#include "tests/testkit/door/caller_script.h"
#include "tests/testkit/door/door_process.h"
#include "tests/testkit/faulty_file_system.h"
#include "tests/testkit/soak_settings.h"
#include "tests/testkit/stored_orders.h"
#include "tests/testkit/temp_dir.h"

namespace vdx {
namespace {

// What must hold after any kill. Empty when it does.
std::string FilesAfterKill(const testing::TempDir& dir, size_t* orders) {
  std::vector<std::vector<std::string>> blocks;
  std::string fault;
  if (!testing::TransactionBlocks(dir.Read("door/VENDAX.TRA"), &blocks, &fault)) {
    return "VENDAX.TRA: " + fault;
  }
  *orders = blocks.size();
  const std::string record = dir.Read("node/EXITINFO.BBS");
  ExitInfoRecord exit_info;
  if (record.size() != ExitInfoRecord::kSize || !ExitInfoRecord::FromBytes(record, &exit_info).ok()) {
    return "EXITINFO.BBS is " + std::to_string(record.size()) + " bytes";
  }
  MessageBaseContents base;
  if (!ReadMessageBase(testing::Disk(), dir.File("node/MSGBASE/"), &base).ok()) {
    return "the message base cannot be read";
  }
  // The messages the base counts are whole; what an interrupted post left beyond them is
  // written over by the next post.
  if (base.info.TotalMsgs > base.messages.size()) return "MSGINFO.BBS counts missing messages";
  return "";
}

constexpr int kShards = 4;

class SystemKill : public ::testing::TestWithParam<int> {};

TEST_P(SystemKill, KilledAnywhereInAnOrderLeavesOnlyWholeRecords) {
  const int64_t runs = testing::SoakSetting("VDX_SOAK_RUNS", 20);
  const auto seed = static_cast<uint32_t>(testing::SoakSetting("VDX_SOAK_SEED", 13));
  testing::TempDir dir;
  std::string failed;
  ASSERT_TRUE(testing::MakeRemoteSampleNode(dir, &failed)) << failed;
  const std::vector<testing::CallerStep> steps = testing::SampleOrderSteps("01624 555123");

  size_t orders = 0;
  size_t confirmed = 0;  // kills after the order's "Y" had gone out
  for (int64_t run = GetParam(); run < runs; run += kShards) {
    SCOPED_TRACE("seed " + std::to_string(seed) + ", run " + std::to_string(run));
    std::seed_seq kill_seed{seed, static_cast<uint32_t>(run)};
    std::mt19937 random(kill_seed);
    testing::DoorProcess door(dir, /*tcp=*/false);
    // Half the kills land in the moments after the order is confirmed, where the files are
    // written; the rest anywhere from the opening screen on.
    const bool while_writing = random() % 2 == 0;
    const size_t last = while_writing ? testing::kConfirmStep + 1
                                      : 1 + random() % testing::kConfirmStep;
    ASSERT_TRUE(testing::PlaySteps(door, steps, 0, last, &failed)) << failed;
    const auto delay = std::chrono::microseconds(random() % (while_writing ? 4000 : 5000));
    std::this_thread::sleep_for(delay);
    door.Kill();
    if (while_writing) ++confirmed;

    size_t now = 0;
    const std::string fault = FilesAfterKill(dir, &now);
    ASSERT_EQ(fault, "");
    EXPECT_GE(now, orders);
    EXPECT_LE(now, confirmed);
    orders = now;
  }

  // One whole order after all that: the base is whole again.
  testing::DoorProcess door(dir, /*tcp=*/false);
  ASSERT_TRUE(testing::PlaySteps(door, steps, 0, steps.size(), &failed)) << failed;
  ASSERT_TRUE(door.WaitFor("Your choice: "));
  ASSERT_TRUE(door.Send("Q"));
  EXPECT_EQ(door.Wait(), 0);
  size_t now = 0;
  EXPECT_EQ(FilesAfterKill(dir, &now), "");
  EXPECT_EQ(now, orders + 1);
  MessageBaseContents base;
  ASSERT_TRUE(ReadMessageBase(testing::Disk(), dir.File("node/MSGBASE/"), &base).ok());
  EXPECT_EQ(MessageBaseFaults(base), std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(Shard, SystemKill, ::testing::Range(0, kShards));

}  // namespace
}  // namespace vdx
