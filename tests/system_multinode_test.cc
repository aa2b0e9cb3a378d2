// Eight nodes of a BBS run the built door at the same time, each caller placing orders, all
// against one door directory (one VENDAX.TRA, one activity log) and one message base. Every
// order's block must be in VENDAX.TRA whole, every message the door set out to post must be
// in the base or its failure logged, and the base must be whole afterwards.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "doorsvc/message_base_reader.h"
#include "tests/testkit/door/caller_script.h"
#include "tests/testkit/door/door_process.h"
#include "tests/testkit/faulty_file_system.h"
#include "tests/testkit/stored_orders.h"
#include "tests/testkit/temp_dir.h"

namespace vdx {
namespace {

constexpr int kNodes = 8;
constexpr int kOrdersPerNode = 3;

std::string NodeDirectory(int node) { return node == 1 ? "node" : "node" + std::to_string(node); }
std::string NodePhone(int node) { return "01624 55510" + std::to_string(node); }

size_t Count(const std::string& text, const std::string& what) {
  size_t count = 0;
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) {
    ++count;
  }
  return count;
}

// One node's caller: kOrdersPerNode orders, then "Q". Empty when all went as it should.
std::string OneNodesCaller(const testing::TempDir& dir, int node) {
  testing::DoorProcessOptions options;
  options.node = NodeDirectory(node);
  options.node_number = node;
  testing::DoorProcess door(dir, options);
  const std::vector<testing::CallerStep> steps = testing::SampleOrderSteps(NodePhone(node));
  std::string failed;
  if (!testing::PlaySteps(door, steps, 0, steps.size(), &failed)) return failed;
  for (int order = 1; order < kOrdersPerNode; ++order) {
    if (!testing::PlaySteps(door, steps, testing::kOpeningSteps, steps.size(), &failed)) {
      return failed;
    }
  }
  if (!door.WaitFor("Your choice: ") || !door.Send("Q")) return "no menu after the orders";
  if (const int code = door.Wait(); code != 0) {
    return "exit code " + std::to_string(code) + "\n" + door.Stderr() + door.ErrorLog();
  }
  return "";
}

TEST(SystemMultiNode, EightNodesOrderAtOnceIntoOneDoorDirectoryAndMessageBase) {
  testing::TempDir dir;
  std::string failed;
  ASSERT_TRUE(testing::MakeRemoteSampleNode(dir, &failed)) << failed;
  // Nodes 2 to 8 get drop files of their own; the message base stays node/MSGBASE.
  for (int node = 2; node <= kNodes; ++node) {
    for (const char* file : {"DORINFO1.DEF", "EXITINFO.BBS", "CONFIG.RA", "PAGE.RA"}) {
      dir.Write(NodeDirectory(node) + "/" + file, dir.Read(std::string("node/") + file));
    }
  }
  // The program is copied in once, before the nodes start side by side.
  std::filesystem::create_directories(dir.File("bin"));
  std::filesystem::copy_file(std::string(VDX_BINARY_DIR) + "/vendax", dir.File("bin/vendax"));

  std::vector<std::string> results(kNodes);
  {
    std::vector<std::jthread> callers;
    for (int node = 1; node <= kNodes; ++node) {
      callers.emplace_back([&, node] { results[node - 1] = OneNodesCaller(dir, node); });
    }
  }
  for (int node = 1; node <= kNodes; ++node) {
    EXPECT_EQ(results[node - 1], "") << "node " << node;
  }

  std::vector<std::vector<std::string>> blocks;
  ASSERT_TRUE(testing::TransactionBlocks(dir.Read("door/VENDAX.TRA"), &blocks, &failed))
      << failed;
  EXPECT_EQ(blocks.size(), static_cast<size_t>(kNodes * kOrdersPerNode));
  for (int node = 1; node <= kNodes; ++node) {
    int orders = 0;
    for (const std::vector<std::string>& block : blocks) {
      if (block[testing::kPhoneLine] == "Contact Phone Number : " + NodePhone(node)) ++orders;
    }
    EXPECT_EQ(orders, kOrdersPerNode) << "node " << node;
  }

  const std::string log = dir.Read("door/VENDAX.LOG");
  EXPECT_EQ(Count(log, "Processing Transaction / Order !"),
            static_cast<size_t>(kNodes * kOrdersPerNode))
      << log;
  const size_t meant = Count(log, "Posting template message (");
  const size_t posted = Count(log, "Writing Message for \"");
  const size_t failed_posts = Count(log, "ERROR Writing Message to Message Base");
  EXPECT_GT(meant, 0u);
  EXPECT_EQ(posted + failed_posts, meant) << log;

  MessageBaseContents base;
  ASSERT_TRUE(ReadMessageBase(testing::Disk(), dir.File("node/MSGBASE/"), &base).ok());
  EXPECT_EQ(MessageBaseFaults(base), std::vector<std::string>{});
  EXPECT_EQ(base.messages.size(), posted);
  EXPECT_EQ(base.index.size(), posted);
  EXPECT_EQ(base.to_index.size(), posted);
}

}  // namespace
}  // namespace vdx
