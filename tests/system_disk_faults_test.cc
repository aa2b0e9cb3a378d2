// The whole door on the sample node when the disk fills up or the door's directory is
// read-only: the run ends with the run-time error report on the sysop's screen, and nothing
// is left half-written: VENDAX.TRA holds whole blocks or nothing, EXITINFO.BBS is the old or
// the whole new record, the message base is whole, and the caller is upgraded only for an
// order on file.

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "door/door_main.h"
#include "door/vendax_actions.h"
#include "messages/message_base_reader.h"
#include "records/config_record.h"
#include "records/exit_info.h"
#include "tests/testkit/door/sample_door_run.h"
#include "tests/testkit/faulty_file_system.h"
#include "tests/testkit/stored_orders.h"

namespace vdx {
namespace {

// From the main menu to the sales voucher's question, as the sample caller types it.
const std::vector<std::pair<std::string, std::string>> kToVoucher = {
    {"", "P"},
    {"Your choice : ", "1"},
    {"Buy this one?", "Y"},
    {"Your choice : ", "V"},
    {"correct?", "Y"},
    {"Name of the card holder", "Alex Morgan\r"},
    {"Card number (digits only):", "4111111111111111\r"},
    {"Expiry date (MM/YY):", "12/29\r"},
    {"Is all of this right?", "Y"},
    {"Please Enter a Contact Phone Number ", "01624 555123\r"},
    {"Is all of this right?", "Y"},
    {"Sales Voucher", ""},
};

bool ScreenShows(const CellScreen& screen, const std::string& text) {
  for (int row = 1; row <= 25; ++row) {
    if (screen.RowText(row).find(text) != std::string::npos) return true;
  }
  return false;
}

// Every file under dir with its bytes.
std::map<std::string, std::string> Snapshot(const testing::TempDir& files, const std::string& dir) {
  std::map<std::string, std::string> out;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(files.File(dir))) {
    if (!entry.is_regular_file()) continue;
    const std::string name = entry.path().lexically_relative(files.path()).string();
    out[name] = files.Read(name);
  }
  return out;
}

// The order's files after a run that may have been cut off anywhere; the number of orders on
// file.
size_t ExpectNothingHalfWritten(testing::SampleDoorRun& run, const std::string& old_exit_info) {
  std::vector<std::vector<std::string>> blocks;
  std::string fault;
  EXPECT_TRUE(testing::TransactionBlocks(run.files.Read("door/VENDAX.TRA"), &blocks, &fault))
      << fault;
  const std::string exit_info = run.files.Read("node/EXITINFO.BBS");
  ExitInfoRecord record;
  EXPECT_EQ(exit_info.size(), ExitInfoRecord::kSize);
  EXPECT_TRUE(ExitInfoRecord::FromBytes(exit_info, &record).ok());
  if (blocks.empty()) {
    EXPECT_EQ(exit_info, old_exit_info) << "upgraded without an order on file";
  }
  run.Base();  // fails the test unless the base is whole
  return blocks.size();
}

TEST(SystemDiskFaults, ADiskThatFillsDuringTheOrderLeavesWholeFiles) {
  // The disk takes this many more bytes once the caller confirms: from nothing at all to
  // enough for the order and some of its messages.
  for (const uint64_t room : {0, 1, 200, 900, 1500, 2400, 2800, 3500, 5000, 8000, 20000}) {
    SCOPED_TRACE("room for " + std::to_string(room) + " bytes");
    VendaxActions actions;
    testing::SampleDoorRun run(actions);
    const std::string old_exit_info = run.files.Read("node/EXITINFO.BBS");
    run.StartAtMenu();
    for (const auto& [prompt, keys] : kToVoucher) {
      ASSERT_TRUE(run.h().WaitForText(prompt));
      run.h().Send(keys);
    }
    ASSERT_TRUE(run.h().WaitForText("Is all of this right?"));
    ASSERT_TRUE(run.h().WaitIdle());
    run.h().files().DiskFullAfter(room);
    run.h().Send("Y");
    // A run that got through goes back to the menu; one that did not ends with error 101.
    ASSERT_TRUE(run.h().WaitIdle());
    int code = 0;
    if (run.h().finished()) {
      code = run.h().Join();
    } else {
      // The order got through; what follows it may still find the disk full.
      ASSERT_TRUE(run.h().WaitForText("-- Press a key to go on --"));
      run.h().Send(" ");
      ASSERT_TRUE(run.h().WaitIdle());
      code = run.h().finished() ? run.h().Join() : run.QuitFromMenu();
    }
    const size_t orders = ExpectNothingHalfWritten(run, old_exit_info);
    if (room == 0) {
      EXPECT_EQ(orders, 0u);
    }
    if (orders == 0 || code != 0) {
      EXPECT_EQ(code, kIoWriteError);
      EXPECT_TRUE(ScreenShows(run.h().Screen(), "Error : 101")) << run.h().Screen().RowText(24);
    }
  }
}

TEST(SystemDiskFaults, AReadOnlyDoorDirectoryGivesTheErrorReportAndChangesNothing) {
  struct Case {
    const char* name;
    bool logging;         // the activity log is on (VENDAX.LOG)
    bool from_the_start;  // else from the moment the caller confirms
    int exit_code;
    const char* report;   // on the sysop's screen
  };
  const Case cases[] = {
      // The start-up check of the log's path finds it first.
      {"read-only from the start", true, true, 0, "Log File Path specified is invalid!"},
      {"read-only from the start, no activity log", false, true, kIoWriteProtected,
       "Error : 150"},
      {"read-only at the order", true, false, kIoWriteProtected, "Error : 150"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    VendaxActions actions;
    testing::SampleDoorRun run(actions);
    if (!c.logging) run.SetConfig([](ConfigRecord& config) { config.LogFile = ""; });
    const std::string old_exit_info = run.files.Read("node/EXITINFO.BBS");
    std::map<std::string, std::string> before = Snapshot(run.files, "door");
    testing::SessionHarness h(run.options);
    if (c.from_the_start) h.files().ReadOnly(run.door_dir);
    std::optional<Door> door;
    h.Start([&](DoorServices& s) {
      door.emplace(s, actions, run.door_dir);
      door->Main();
    });
    if (c.logging && c.from_the_start) {
      EXPECT_EQ(h.Join(), c.exit_code);
    } else {
      ASSERT_TRUE(h.WaitForText("< Press any key to continue >"));
      h.Send(" ");
      for (const auto& [prompt, keys] : kToVoucher) {
        ASSERT_TRUE(h.WaitForText(prompt));
        h.Send(keys);
      }
      ASSERT_TRUE(h.WaitForText("Is all of this right?"));
      ASSERT_TRUE(h.WaitIdle());
      if (!c.from_the_start) {
        // The activity log stays open for the run and keeps its lines.
        before = Snapshot(run.files, "door");
        before.erase("door/VENDAX.LOG");
        h.files().ReadOnly(run.door_dir);
      }
      h.Send("Y");
      EXPECT_EQ(h.Join(), c.exit_code);
    }
    EXPECT_TRUE(ScreenShows(h.Screen(), c.report)) << h.Screen().RowText(24);
    std::map<std::string, std::string> after = Snapshot(run.files, "door");
    if (!c.from_the_start) after.erase("door/VENDAX.LOG");
    EXPECT_EQ(after, before);
    EXPECT_EQ(ExpectNothingHalfWritten(run, old_exit_info), 0u);
  }
}

}  // namespace
}  // namespace vdx
