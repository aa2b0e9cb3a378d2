// Paging the sysop with the real program on the sample node: a caller over a socket pages
// within the paging hours and outside them, and EXITINFO.BBS holds the page count and the wish
// to chat afterwards.
#include <gtest/gtest.h>

#include <string>

#include "records/exit_info.h"
#include "sysop/paging_hours.h"
#include "tests/testkit/door/door_process.h"
#include "tests/testkit/faulty_file_system.h"
#include "tests/testkit/temp_dir.h"

namespace vdx {
namespace {

// CONFIG.RA with the same paging hours every day and at most three pages per call.
std::string ConfigRa(std::string_view start, std::string_view end) {
  std::string record(kConfigRaSize, '\0');
  for (size_t day = 0; day < 7; ++day) {
    record[595 + 6 * day] = static_cast<char>(start.size());
    record.replace(595 + 6 * day + 1, start.size(), start);
    record[637 + 6 * day] = static_cast<char>(end.size());
    record.replace(637 + 6 * day + 1, end.size(), end);
  }
  record[1485] = 3;
  return record;
}

TEST(SystemPageSysop, InsideAndOutsideThePagingHours) {
  struct Case {
    const char* name;
    const char* start;
    const char* end;  // 23:59 to 00:00 runs past midnight: never open
    bool in_hours;
  } cases[] = {
      {"open all day", "00:00", "23:59", true},
      {"never open", "23:59", "00:00", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    testing::TempDir dir;
    std::string failed;
    ASSERT_TRUE(testing::MakeRemoteSampleNode(dir, &failed)) << failed;
    dir.Write("node/CONFIG.RA", ConfigRa(c.start, c.end));
    dir.Write("node/PAGE.RA", "TONE 880 5\r\nWAIT 50\r\n");
    testing::DoorProcess door(dir, /*tcp=*/true);
    ASSERT_TRUE(door.WaitFor("< Press any key to continue >"));
    ASSERT_TRUE(door.Send(" "));
    ASSERT_TRUE(door.WaitFor("Your choice: "));
    ASSERT_TRUE(door.Send("Y"));
    if (c.in_hours) {
      ASSERT_TRUE(door.WaitFor("Why would you like to chat to the sysop?")) << door.output();
      ASSERT_TRUE(door.WaitFor("      "));
      ASSERT_TRUE(door.Send("About my order\r"));
      ASSERT_TRUE(door.WaitFor("Paging System Operator For A Chat... Won't be a sec...."));
    } else {
      ASSERT_TRUE(door.WaitFor("You have attempted to page outside paging hours!"))
          << door.output();
    }
    ASSERT_TRUE(door.WaitFor("The system operator has been paged and will break in"));
    ASSERT_TRUE(door.WaitFor("Press [any key] to Continue..."));
    ASSERT_TRUE(door.Send(" "));
    ASSERT_TRUE(door.WaitFor("Your choice: "));
    ASSERT_TRUE(door.Send("Q"));
    EXPECT_EQ(door.Wait(), 0);
    // The page box is drawn on the sysop's screen only.
    EXPECT_EQ(door.output().find("SysOp Page"), std::string::npos);

    ExitInfoRecord record;
    ASSERT_TRUE(ReadExitInfo(testing::Disk(), dir.File("node/EXITINFO.BBS"), &record).ok());
    EXPECT_EQ(record.PagesThisCall(), c.in_hours ? 1 : 0);
    EXPECT_TRUE(record.WantChat());
    const std::string log = dir.Read("door/VENDAX.LOG");
    EXPECT_EQ(log.find("SysOp Paged : \"About my order\"") != std::string::npos, c.in_hours);
    EXPECT_EQ(log.find("SysOp paged outside paging hours") != std::string::npos, !c.in_hours);
  }
}

}  // namespace
}  // namespace vdx
