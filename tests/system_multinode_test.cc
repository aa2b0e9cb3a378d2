// Sixteen nodes of a BBS run the built door at the same time, each caller placing orders, all
// against one door directory (one VENDAX.TRA, one activity log) and one message base. Every
// order's block must be in VENDAX.TRA whole, every message of every order must be in the
// base once when all have ended (posted at once, or kept and posted by a later post), and
// the base must be whole. Another program holding the base's lock for 3 seconds while an
// order is placed loses nothing either, nor does one holding a JAM base's lock for a second.

#include <fcntl.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "messages/jam_base_reader.h"
#include "messages/message_base_reader.h"
#include "messages/message_spool.h"
#include "tests/testkit/door/caller_script.h"
#include "tests/testkit/door/door_process.h"
#include "tests/testkit/faulty_file_system.h"
#include "tests/testkit/other_process_lock.h"
#include "tests/testkit/stored_orders.h"
#include "tests/testkit/temp_dir.h"
#include "tests/testkit/test_text.h"

namespace vdx {
namespace {

using testing::Occurrences;

constexpr int kNodes = 16;
constexpr int kOrdersPerNode = 3;
// The order's messages, by the first line of the templates the test writes.
const char* const kMessageKinds[] = {"thank you ", "order ", "receipt "};

std::string NodePhone(int node) { return "01624 5551" + std::to_string(100 + node); }

// Templates whose first line names the message and the order's contact phone (the node).
void WriteTemplates(const testing::TempDir& dir) {
  dir.Write("door/THANKYOU.MSG", "thank you \x06g\r\n");
  dir.Write("door/SYSOP.MSG", "order \x06g\r\n");
  dir.Write("door/RECEIPT.MSG", "receipt \x06g\r\n");
}

// How often each message is in the base, by its first line that is no kludge line.
std::map<std::string, int> MessagesByName(const MessageBaseContents& base) {
  std::map<std::string, int> names;
  for (const StoredMessage& m : base.messages) {
    for (const std::string& line : MessageTextLines(m.text)) {
      if (line.starts_with("^A")) continue;
      ++names[line];
      break;
    }
  }
  return names;
}

TEST(SystemMultiNode, SixteenNodesOrderAtOnceIntoOneDoorDirectoryAndMessageBase) {
  testing::TempDir dir;
  std::string failed;
  ASSERT_TRUE(testing::MakeRemoteSampleNode(dir, &failed)) << failed;
  WriteTemplates(dir);
  testing::AddNodes(dir, kNodes);

  std::vector<std::string> results(kNodes);
  {
    std::vector<std::jthread> callers;
    for (int node = 1; node <= kNodes; ++node) {
      callers.emplace_back([&, node] {
        results[node - 1] = testing::OrdersFromNode(dir, node, kOrdersPerNode, NodePhone(node));
      });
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
  EXPECT_EQ(Occurrences(log, "Processing Transaction / Order !"), kNodes * kOrdersPerNode)
      << log;
  const int meant = Occurrences(log, "Posting template message (");
  const int posted = Occurrences(log, "Writing Message for \"") + Occurrences(log, "Writing kept message ");
  EXPECT_EQ(meant, kNodes * kOrdersPerNode * 3) << log;
  EXPECT_EQ(posted, meant) << log;

  MessageBaseContents base;
  ASSERT_TRUE(ReadMessageBase(testing::Disk(), dir.File("node/MSGBASE/"), &base).ok());
  EXPECT_EQ(MessageBaseFaults(base), std::vector<std::string>{});
  EXPECT_EQ(base.messages.size(), static_cast<size_t>(meant));
  // Every message of every order, by name: none lost, none twice.
  const std::map<std::string, int> names = MessagesByName(base);
  for (int node = 1; node <= kNodes; ++node) {
    for (const char* kind : kMessageKinds) {
      const std::string name = kind + NodePhone(node);
      EXPECT_EQ(names.contains(name) ? names.at(name) : 0, kOrdersPerNode) << name;
    }
  }
  MessageSpool spool(testing::Disk(), dir.File("door/") + kMessageSpoolDirectory);
  EXPECT_TRUE(spool.Waiting().empty());
}

TEST(SystemMultiNode, AnotherProgramHoldingTheLockForThreeSecondsLosesNothing) {
  testing::TempDir dir;
  std::string failed;
  ASSERT_TRUE(testing::MakeRemoteSampleNode(dir, &failed)) << failed;
  WriteTemplates(dir);
  testing::DoorProcess door(dir, /*tcp=*/false);
  const std::vector<testing::CallerStep> steps = testing::SampleOrderSteps(NodePhone(1));
  ASSERT_TRUE(testing::PlaySteps(door, steps, 0, testing::kConfirmStep, &failed)) << failed;
  ASSERT_TRUE(door.WaitFor(steps[testing::kConfirmStep].prompt));

  // A mail tosser, say: a plain POSIX record lock on the writers' byte, from this process.
  const int fd = open(dir.File("node/MSGBASE/MSGINFO.BBS").c_str(), O_RDWR);
  ASSERT_GE(fd, 0);
  struct flock lock = {};
  lock.l_type = F_WRLCK;
  lock.l_whence = SEEK_SET;
  lock.l_start = 407;
  lock.l_len = 1;
  ASSERT_EQ(fcntl(fd, F_SETLK, &lock), 0);
  const auto locked_at = std::chrono::steady_clock::now();
  ASSERT_TRUE(door.Send("Y"));
  std::this_thread::sleep_for(std::chrono::seconds(3));
  close(fd);
  ASSERT_TRUE(door.WaitFor("-- Press a key to go on --"));
  EXPECT_GE(std::chrono::steady_clock::now() - locked_at, std::chrono::seconds(3));
  ASSERT_TRUE(door.Send(" ") && door.WaitFor("Your choice: ") && door.Send("Q"));
  EXPECT_EQ(door.Wait(), 0);

  MessageBaseContents base;
  ASSERT_TRUE(ReadMessageBase(testing::Disk(), dir.File("node/MSGBASE/"), &base).ok());
  EXPECT_EQ(MessageBaseFaults(base), std::vector<std::string>{});
  const std::map<std::string, int> names = MessagesByName(base);
  for (const char* kind : kMessageKinds) {
    const std::string name = kind + NodePhone(1);
    EXPECT_EQ(names.contains(name) ? names.at(name) : 0, 1) << name;
  }
  EXPECT_EQ(Occurrences(dir.Read("door/VENDAX.LOG"), "ERROR Writing Message"), 0);
}

TEST(SystemMultiNode, AnotherProgramHoldingAJamBasesLockForASecondLosesNothing) {
  testing::TempDir dir;
  std::string failed;
  ASSERT_TRUE(testing::MakeRemoteSampleNode(dir, &failed, /*jam=*/true)) << failed;
  WriteTemplates(dir);
  testing::DoorProcess door(dir, /*tcp=*/false);
  const std::vector<testing::CallerStep> steps = testing::SampleOrderSteps(NodePhone(1));
  ASSERT_TRUE(testing::PlaySteps(door, steps, 0, testing::kConfirmStep, &failed)) << failed;
  ASSERT_TRUE(door.WaitFor(steps[testing::kConfirmStep].prompt));

  // A JAM tosser's lock on the first byte of .JHR, from another process.
  const auto locked_at = std::chrono::steady_clock::now();
  testing::OtherProcessLock lock(dir.File("node/jam/general.jhr"), 0, 1, 1000);
  ASSERT_TRUE(lock.ok());
  ASSERT_TRUE(door.Send("Y"));
  ASSERT_TRUE(door.WaitFor("-- Press a key to go on --"));
  EXPECT_GE(std::chrono::steady_clock::now() - locked_at, std::chrono::seconds(1));
  ASSERT_TRUE(door.Send(" ") && door.WaitFor("Your choice: ") && door.Send("Q"));
  EXPECT_EQ(door.Wait(), 0);

  JamBaseContents base;
  ASSERT_TRUE(ReadJamBase(testing::Disk(), dir.File("node/jam/general"), &base).ok());
  EXPECT_EQ(JamBaseFaults(base), std::vector<std::string>{});
  std::map<std::string, int> names;
  for (const JamStoredMessage& m : base.messages) ++names[MessageTextLines(m.text).at(0)];
  for (const char* kind : kMessageKinds) {
    const std::string name = kind + NodePhone(1);
    EXPECT_EQ(names.contains(name) ? names.at(name) : 0, 1) << name;
  }
  EXPECT_EQ(base.messages.size(), 3u);
  EXPECT_EQ(Occurrences(dir.Read("door/VENDAX.LOG"), "ERROR Writing Message"), 0);
}

}  // namespace
}  // namespace vdx
