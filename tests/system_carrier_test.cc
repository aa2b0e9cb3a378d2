// The caller's line dropped at every prompt of an order, on a RemoteAccess 2.00 node and on a
// RemoteAccess 1.10 node whose record the door converts: the door ends with exit code 1, an
// order is on file only when the caller confirmed it, and EXITINFO.BBS is handed back in the
// BBS's own layout (untouched without an order).

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "platform/files.h"
#include "records/exit_info.h"
#include "records/exitinfo_convert.h"
#include "tests/testkit/door/caller_script.h"
#include "tests/testkit/door/door_process.h"
#include "tests/testkit/stored_orders.h"
#include "tests/testkit/temp_dir.h"

namespace vdx {
namespace {

struct CarrierCase {
  bool converted;  // the node's record is RemoteAccess 1.10
  size_t drop_at;  // the step whose prompt the caller hangs up at
};

void PrintTo(const CarrierCase& c, std::ostream* os) {
  *os << (c.converted ? "RA 1.10" : "RA 2.00") << " node, dropped at step " << c.drop_at;
}

std::vector<CarrierCase> EveryPromptOfAnOrder() {
  std::vector<CarrierCase> cases;
  const std::vector<testing::CallerStep> steps = testing::SampleOrderSteps("01624 555123");
  for (const bool converted : {false, true}) {
    for (size_t i = 0; i < steps.size(); ++i) {
      if (!steps[i].keys.empty()) cases.push_back({converted, i});
    }
  }
  return cases;
}

class SystemCarrier : public ::testing::TestWithParam<CarrierCase> {};

TEST_P(SystemCarrier, DroppedAtAPromptEndsWithCodeOneAndKeepsOnlyConfirmedOrders) {
  const CarrierCase& c = GetParam();
  testing::TempDir dir;
  std::string failed;
  ASSERT_TRUE(testing::MakeRemoteSampleNode(dir, &failed)) << failed;
  std::string record = dir.Read("node/EXITINFO.BBS");
  if (c.converted) {
    record = ConvertFromRa200(ExitInfoLayout::kRa110, std::string(1493, '\0'), record);
    dir.Write("node/EXITINFO.BBS", record);
  }
  const std::vector<testing::CallerStep> steps = testing::SampleOrderSteps("01624 555123");
  testing::DoorProcess door(dir, /*tcp=*/false);
  ASSERT_TRUE(testing::PlaySteps(door, steps, 0, c.drop_at, &failed)) << failed;
  ASSERT_TRUE(door.WaitFor(steps[c.drop_at].prompt)) << door.output();
  door.Close();
  EXPECT_EQ(door.Wait(), 1) << door.Stderr();
  EXPECT_NE(door.ErrorLog().find("Carrier Lost"), std::string::npos) << door.ErrorLog();

  const bool confirmed = c.drop_at > testing::kConfirmStep;
  std::vector<std::vector<std::string>> blocks;
  ASSERT_TRUE(testing::TransactionBlocks(dir.Read("door/VENDAX.TRA"), &blocks, &failed))
      << failed;
  EXPECT_EQ(blocks.size(), confirmed ? 1u : 0u);

  const std::string after = dir.Read("node/EXITINFO.BBS");
  EXPECT_EQ(after.size(), c.converted ? 1493u : ExitInfoRecord::kSize);
  if (confirmed) {
    EXPECT_NE(after, record) << "the upgrade is missing";
  } else {
    EXPECT_EQ(after, record);
  }
  EXPECT_FALSE(FileExists(dir.File("node/EXITINFO.110")));
}

INSTANTIATE_TEST_SUITE_P(EveryPrompt, SystemCarrier, ::testing::ValuesIn(EveryPromptOfAnOrder()),
                         [](const ::testing::TestParamInfo<CarrierCase>& info) {
                           return std::string(info.param.converted ? "Ra110" : "Ra200") +
                                  "Step" + std::to_string(info.param.drop_at);
                         });

}  // namespace
}  // namespace vdx
