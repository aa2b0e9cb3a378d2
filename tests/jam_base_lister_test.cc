// The lister a sysop uses on a JAM base: a base of other programs' messages with one posted
// by the door shows every message, says the base is whole, and names a fault it finds.
#include <gtest/gtest.h>

#include "messages/jam_base.h"
#include "platform/clock.h"
#include "platform/debug_log.h"
#include "records/binary_fields.h"
#include "tests/testkit/command_output.h"
#include "tests/testkit/faulty_file_system.h"
#include "tests/testkit/messages/jam_sample_bases.h"

namespace vdx {
namespace {

std::string RunLister(const std::string& args, int* exit_code) {
  return testing::CommandOutput(std::string(VDX_BINARY_DIR) + "/list_messages " + args, exit_code);
}

TEST(JamBaseLister, ShowsEveryMessageAndSaysTheBaseIsWhole) {
  testing::TempDir dir;
  const std::string base = testing::WriteFiftyMessageJamBase(dir, "general");
  VirtualClock clock;
  DebugLog debug(clock, testing::Disk());
  ASSERT_EQ(PostJamMessage(testing::Disk(), base, testing::SampleJamMessage(), debug).code, JamPostCode::kPosted);

  int exit_code = -1;
  // The base named in upper case with a trailing separator, as a sysop may type it.
  const std::string listed = RunLister("'" + dir.File("GENERAL/") + "' --check", &exit_code);
  EXPECT_EQ(exit_code, 0) << listed;
  for (const char* expected : {
           "BaseMsgNum 500, ActiveMsgs 49, ModCounter 0, index records 51\n",
           "Message 509 (index record 9)\n  To         : All\n  From       : Caller 9\n",
           "  MSGID      : 2:280/464 1593835529\n",
           "Message 520 (index record 20)\n",
           "  Attributes : 0x80000001 (local, deleted)\n",
           "Message 550 (index record 50)\n  To         : Orla Penwick\n  From       : Vendax\n"
           "  Subject    : Vendax!\n  Written    : 01-08-94 12:00:00\n"
           "  Attributes : 0x00800005 (local, private, local area)\n",
           "  PID        : VENDAX; - 1.10\n",
           "  | Order from Alex Morgan\n  | \n  | --- VENDAX - 1.10\n",
           "The base is whole.\n",
       }) {
    EXPECT_NE(listed.find(expected), std::string::npos) << expected << "\nin:\n" << listed;
  }
  EXPECT_EQ(listed.find("Message 510 "), std::string::npos) << "a removed record has no message";
}

TEST(JamBaseLister, ReportsABaseThatIsNotWhole) {
  testing::TempDir dir;
  const std::string base = testing::WriteFiftyMessageJamBase(dir, "general");
  std::string header = dir.Read("general.jhr");
  PutU32(header, 12, 50);
  dir.Write("general.jhr", header);
  int exit_code = -1;
  const std::string listed = RunLister("'" + base + "' --check", &exit_code);
  EXPECT_EQ(exit_code, 1);
  EXPECT_NE(listed.find("FAULT: the fixed header counts 50 active messages, the index 48"),
            std::string::npos)
      << listed;
  dir.Write("broken.jhr", "JAM");
  EXPECT_EQ(RunLister("'" + dir.File("broken") + "'", &exit_code).find("Message"), std::string::npos);
  EXPECT_EQ(exit_code, 2);
}

}  // namespace
}  // namespace vdx
