// The door's own sysop keys in a whole session: what the sysop presses at the local keyboard
// acts, the same bytes from the caller never do.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/door_services.h"
#include "door/vendax_actions.h"
#include "platform/pc_key.h"
#include "records/exit_info.h"
#include "tests/testkit/door/sample_door_run.h"
#include "tests/testkit/faulty_file_system.h"

namespace vdx {
namespace {

std::string Nul(char scan_code) { return std::string(1, '\0') + scan_code; }

TEST(DoorSysopKeysTest, LocalKeysActCallerBytesDoNot) {
  struct Case {
    const char* name;
    std::vector<PcKey> pressed;
    std::string sent;  // by the caller
    int minutes_change;
    bool chat;
  } cases[] = {
      {"nothing", {}, "", 0, false},
      {"up twice", {ExtKey(scan::kUp), ExtKey(scan::kUp)}, "", 4, false},
      {"down", {ExtKey(scan::kDown)}, "", -2, false},
      {"alt-c, then Esc", {ExtKey(scan::kAltC), CharKey(27)}, "", 0, true},
      // Alt-C's bytes from the caller: a NUL, dropped, and "." (no menu key). The bytes of the
      // arrows would be the menu's "H" and "P".
      {"the caller's alt-c", {}, Nul(static_cast<char>(scan::kAltC)), 0, false},
  };
  int plain = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    VendaxActions actions;
    testing::SampleDoorRun run(actions);
    run.StartAtMenu();
    ASSERT_TRUE(run.h().WaitIdle());
    for (const PcKey& key : c.pressed) {
      run.h().Press(key);
      ASSERT_TRUE(run.h().WaitIdle());
    }
    if (!c.sent.empty()) {
      run.h().Send(c.sent);
      ASSERT_TRUE(run.h().WaitIdle());
    }
    // The status line shows the time left at once.
    const std::string time_row = run.h().Screen().RowText(25);
    run.h().Send("Q");
    EXPECT_EQ(run.h().Join(), 0);
    const int minutes = run.h().services().console().minutes_left();
    if (c.pressed.empty() && c.sent.empty()) plain = minutes;
    EXPECT_EQ(minutes, plain + c.minutes_change);
    EXPECT_NE(time_row.find("Time : " + std::to_string(minutes) + " Min"), std::string::npos)
        << time_row;
    EXPECT_EQ(run.h().Output().find("SysOp Breaking In") != std::string::npos, c.chat);
  }
}

// A chat the sysop starts at the main menu ends with the menu shown again, as after a paged
// chat, and the menu then takes the caller's key.
TEST(DoorSysopKeysTest, AChatFromTheMainMenuEndsWithTheMenuAgain) {
  VendaxActions actions;
  testing::SampleDoorRun run(actions);
  run.StartAtMenu();
  ASSERT_TRUE(run.h().WaitIdle());
  run.h().Press(ExtKey(scan::kAltC));
  ASSERT_TRUE(run.h().WaitForText("SysOp Breaking In For A Chat!"));
  run.h().Send("hi");
  ASSERT_TRUE(run.h().WaitIdle());
  run.h().Press(CharKey(27));
  ASSERT_TRUE(run.h().WaitForText("SysOp Chat ended. "));
  ASSERT_TRUE(run.h().WaitForText("Your choice: "));
  ASSERT_TRUE(run.h().WaitIdle());
  EXPECT_TRUE(run.h().Screen().Contains("Your choice:"));
  run.h().Send("Q");
  EXPECT_EQ(run.h().Join(), 0);
}

// The status line shows the security level the caller's record holds now, not the one the
// drop file gave at the start: here the record is upgraded on disk and read again with the
// next screen.
TEST(DoorSysopKeysTest, TheStatusLineShowsTheRecordsSecurityLevel) {
  VendaxActions actions;
  testing::SampleDoorRun run(actions);
  run.StartAtMenu();
  ASSERT_TRUE(run.h().WaitIdle());
  EXPECT_TRUE(run.h().Screen().RowText(25).starts_with(" Security: 100 "))
      << run.h().Screen().RowText(25);
  const std::string path = run.node + "EXITINFO.BBS";
  ExitInfoRecord record;
  ASSERT_TRUE(ReadExitInfo(testing::Disk(), path, &record).ok());
  record.SetSecurityLevel(200);
  ASSERT_TRUE(WriteExitInfo(testing::Disk(), path, record).ok());
  run.h().Send("\r");  // the menu again
  ASSERT_TRUE(run.h().WaitForText("Your choice: "));
  ASSERT_TRUE(run.h().WaitIdle());
  EXPECT_TRUE(run.h().Screen().RowText(25).starts_with(" Security: 200 "))
      << run.h().Screen().RowText(25);
  run.h().Send("Q");
  EXPECT_EQ(run.h().Join(), 0);
}

}  // namespace
}  // namespace vdx
