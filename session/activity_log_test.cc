/*
 * Checks the activity log at two levels: the text of a single line from ActivityLogLine, and the
 * bytes an ActivityLog leaves in a real file in a temporary directory. The clock is a VirtualClock
 * that the tests do not advance, so lines of one test carry the same time and can be compared
 * exactly. The file tests close the log before they read it back.
 */
#include "session/activity_log.h"

#include <gtest/gtest.h>

#include "platform/clock.h"
#include "platform/session_end.h"
#include "tests/testkit/faulty_file_system.h"
#include "tests/testkit/temp_dir.h"

namespace vdx {
namespace {

TEST(ActivityLogLine, FormatsMarkDateTimeIdAndText) {
  struct Case {
    char mark;
    DateTime when;
    std::string text;
    std::string expected;
  };
  // The dates use one-digit days, hours, minutes and seconds, so zero padding shows: 5 January at
  // 14:03:22 gives "05-Jan 14:03:22", and midnight gives "00:00:00".
  const Case cases[] = {
      {'>', {1995, 1, 5, 14, 3, 22}, "John Smith entering door",
       "> 05-Jan 14:03:22 VDXR John Smith entering door"},
      {'!', {1995, 12, 31, 9, 5, 7}, "Vendax (Ver 1.10)", "! 31-Dec 09:05:07 VDXR Vendax (Ver 1.10)"},
      {'$', {1996, 9, 9, 0, 0, 0}, "Processing Transaction / Order !",
       "$ 09-Sep 00:00:00 VDXR Processing Transaction / Order !"},
      // A card number in any text is masked, in the one form of every masked number.
      {'>', {1995, 1, 5, 14, 3, 22}, "SysOp Paged : \"card 4111 1111-1111 1111 problem\"",
       "> 05-Jan 14:03:22 VDXR SysOp Paged : \"card 411111******1111 problem\""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ActivityLogLine(c.mark, c.when, "VDXR", c.text), c.expected);
  }
}

TEST(ActivityLog, RunsAreSeparatedByAnEmptyLine) {
  testing::TempDir dir;
  VirtualClock clock(DateTime{1995, 3, 4, 8, 9, 10});
  const std::string path = dir.File("ACTIVITY.LOG");
  for (int run = 0; run < 2; ++run) {
    ActivityLog log(clock, testing::Disk());
    ASSERT_EQ(log.Open(path, "VDXR"), kIoOk);
    log.Marked('!', "Vendax (Ver 1.10)");
    log.Line("Exiting Vendax!");
    log.Close();
  }
  // Each run's text starts with the empty line that Open writes. Finding the text twice also
  // proves that the second Open appended and did not cut off the first run.
  const std::string run_text =
      "\r\n! 04-Mar 08:09:10 VDXR Vendax (Ver 1.10)\r\n> 04-Mar 08:09:10 VDXR Exiting Vendax!\r\n";
  EXPECT_EQ(dir.Read("ACTIVITY.LOG"), run_text + run_text);
}

TEST(ActivityLog, DisabledLogWritesNothing) {
  testing::TempDir dir;
  VirtualClock clock;
  ActivityLog log(clock, testing::Disk());
  log.SetEnabled(false);
  ASSERT_EQ(log.Open(dir.File("A.LOG"), "VDXR"), kIoOk);
  log.Line("Performing Transaction");
  log.Marked('$', "Processing Transaction / Order !");
  log.Close();
  // The separating line comes from Open, which writes it even while logging is disabled, so the
  // file holds one line end and is not empty.
  EXPECT_EQ(dir.Read("A.LOG"), "\r\n");
}

TEST(ActivityLog, OpenInMissingDirectoryFails) {
  testing::TempDir dir;
  VirtualClock clock;
  ActivityLog log(clock, testing::Disk());
  EXPECT_EQ(log.Open(dir.File("NO/SUCH/DIR/A.LOG"), "VDXR"), kIoPathNotFound);
  // A failed Open leaves no file behind in the log, so is_open can be relied on afterwards.
  EXPECT_FALSE(log.is_open());
}

TEST(ActivityLog, AFailedLineIsReturnedAndKeptTheNextIsWritten) {
  testing::TempDir dir;
  VirtualClock clock(DateTime{1995, 3, 4, 8, 9, 10});
  testing::FaultyFileSystem files(testing::Disk());
  ActivityLog log(clock, files);
  ASSERT_EQ(log.Open(dir.File("A.LOG"), "VDXR"), kIoOk);
  // Set after Open, so that the empty line of Open still gets through and the failure hits the
  // first log line.
  files.FailWrite(1, kIoWriteProtected);
  const Status lost = log.Line("Performing Transaction");
  EXPECT_EQ(lost.io_error(), kIoWriteProtected);
  EXPECT_EQ(lost.message(), "Cannot write the activity log " + dir.File("A.LOG"));
  EXPECT_TRUE(log.Line("Exiting Vendax!").ok());
  // The good line in between does not wipe the kept error. TakeFailure hands it out once and
  // resets it, so the second call returns kIoOk.
  EXPECT_EQ(log.TakeFailure(), kIoWriteProtected);
  EXPECT_EQ(log.TakeFailure(), kIoOk);
  log.Close();
  EXPECT_EQ(dir.Read("A.LOG"), "\r\n> 04-Mar 08:09:10 VDXR Exiting Vendax!\r\n");
}

}  // namespace
}  // namespace vdx
