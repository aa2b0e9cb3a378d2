#pragma once
// The whole door on the sample node (a remote caller on COM1, ANSI) in the in-process
// harness, with the program's own menu actions or those the test hands in: the node and door
// directories in files, the message base in node/MSGBASE/, the program directory (the error
// log) in the harness's own. The one fixture of the tests that run whole doors:
//
//   testing::SampleDoorRun run;
//   run.SetConfig([](ConfigRecord& c) { c.MsgArea = 1; });   // before the start
//   run.StartAtMenu();
//   ASSERT_TRUE(run.Play({{"", "P"}, {"Your choice : ", "1"}, ...}));
//   EXPECT_EQ(run.QuitFromMenu(), 0);

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "door/door_main.h"
#include "door/vendax_actions.h"
#include "messages/message_base_reader.h"
#include "records/config_record.h"
#include "records/item_record.h"
#include "tests/testkit/door/caller_script.h"
#include "tests/testkit/faulty_file_system.h"
#include "tests/testkit/session/session_harness.h"
#include "tests/testkit/temp_dir.h"

namespace vdx::testing {

class SampleDoorRun {
 public:
  // The program's own menu actions.
  SampleDoorRun();
  explicit SampleDoorRun(MenuActions& actions);

  // Before the start.
  void SetConfig(const std::function<void(ConfigRecord&)>& change);
  void SetItems(const std::vector<ItemRecord>& items);
  void WriteDoorFile(const std::string& name, std::string_view bytes);
  // The caller's terminal without ANSI (DORINFO1.DEF's graphics line 0).
  void UsePlainCaller();
  void SetActions(MenuActions& actions) { actions_ = &actions; }
  // Faults of the door's file system, armed before the door starts.
  std::function<void(FaultyFileSystem&)> faults;

  // Starts the door (its opening screen is next).
  void StartDoor();
  // Starts the door and goes past the opening screen to the main menu, where it waits.
  void StartAtMenu();
  // Waits for each step's prompt (none when empty) and types its keys; false at the first
  // prompt that does not come.
  bool Play(const std::vector<CallerStep>& steps);
  // "Q" at the main menu; the run's exit code.
  int QuitFromMenu();
  // From the main menu, an order of the sample shop's first item up to its last question,
  // with the contact phone given (the steps of SampleOrderSteps).
  void ToTheConfirmation(const std::string& phone);
  // "Y" to that question, then back to the menu and out; the run's exit code.
  int ConfirmAndQuit();
  // Waits for the run's end; its exit code.
  int Join() { return harness_->Join(); }
  SessionHarness& h() { return *harness_; }
  // The door, once started (on its thread; from the test only before the start or after
  // the end).
  Door& door() { return *door_; }

  // The activity log's texts after the mark, date, time and id, one per line.
  std::vector<std::string> LogTexts() const;
  bool Logged(std::string_view text) const;
  // The files as they are now: the activity log, the error log, VENDAX.TRA and EXITINFO.BBS.
  std::string Log() const { return files.Read("door/VENDAX.LOG"); }
  std::string ErrorLog() const { return harness_->dir().Read("VDX-001.ERR"); }
  std::string Tra() const { return files.Read("door/VENDAX.TRA"); }
  std::string ExitInfo() const { return files.Read("node/EXITINFO.BBS"); }
  // The message base as it is now; a base that is not whole fails the test.
  MessageBaseContents Base() const;

  TempDir files;
  std::string node;
  std::string door_dir;
  std::string message_base;
  SessionOptions options;

 private:
  VendaxActions own_actions_;
  MenuActions* actions_;
  std::unique_ptr<SessionHarness> harness_;
  std::optional<Door> door_;
};

}  // namespace vdx::testing
