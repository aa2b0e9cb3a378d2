#include "platform/debug_log.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/clock.h"
#include "tests/testkit/faulty_file_system.h"
#include "tests/testkit/temp_dir.h"

namespace vdx {
namespace {

// A line that cannot be written is lost and returned as a failure naming the log, whether
// written at once or gathered; the first failure is kept for the door, and later lines are
// written again.
TEST(DebugLog, AFailedWriteIsReturnedAndKeptTheNextIsWritten) {
  for (const bool gathered : {false, true}) {
    SCOPED_TRACE(gathered ? "gathered" : "at once");
    testing::TempDir dir;
    VirtualClock clock(DateTime{1995, 3, 4, 8, 9, 10});
    testing::FaultyFileSystem files(testing::Disk());
    DebugLog log(clock, files);
    log.Enable(dir.File("DEBUG001.TKD"));
    files.FailWrite(1, kIoWriteError);
    if (gathered) log.Gather();
    Status lost = log.Log("Locking Message Base");
    if (gathered) {
      EXPECT_TRUE(lost.ok()) << "a gathered line waits for WriteGathered";
      lost = log.WriteGathered();
    }
    EXPECT_EQ(lost.io_error(), kIoWriteError);
    EXPECT_EQ(lost.message(), "Cannot write the debug log " + dir.File("DEBUG001.TKD"));
    files.FailWrite(1, kIoWriteProtected);
    EXPECT_EQ(log.Log("UnLock File").io_error(), kIoWriteProtected);
    EXPECT_TRUE(log.Log("Finished PostMsg Function").ok());
    EXPECT_EQ(log.TakeFailure(), kIoWriteError) << "the first failure";
    EXPECT_EQ(log.TakeFailure(), kIoOk);
    EXPECT_EQ(dir.Read("DEBUG001.TKD"), " % 03-04-95  08:09:10.00   Finished PostMsg Function\r\n");
  }
}

}  // namespace
}  // namespace vdx
