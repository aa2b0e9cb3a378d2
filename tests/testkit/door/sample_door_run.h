#pragma once
// The whole door on the sample node (a remote caller on COM1) in the in-process harness,
// with the menu actions the test hands in: the node and door directories in files, the
// message base in node/MSGBASE/.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "door/door_main.h"
#include "messages/message_base_reader.h"
#include "records/config_record.h"
#include "tests/testkit/session/session_harness.h"
#include "tests/testkit/temp_dir.h"

namespace vdx::testing {

class SampleDoorRun {
 public:
  explicit SampleDoorRun(MenuActions& actions);

  void SetConfig(const std::function<void(ConfigRecord&)>& change);
  void WriteDoorFile(const std::string& name, std::string_view bytes);

  // Starts the door and goes past the opening screen to the main menu.
  void StartAtMenu();
  // "Q" at the main menu; the run's exit code.
  int QuitFromMenu();
  // From the main menu, an order of the sample shop's first item up to its last question,
  // with the contact phone given (the steps of SampleOrderSteps).
  void ToTheConfirmation(const std::string& phone);
  // "Y" to that question, then back to the menu and out; the run's exit code.
  int ConfirmAndQuit();
  SessionHarness& h() { return *harness_; }

  // The activity log's texts after the mark, date, time and id, one per line.
  std::vector<std::string> LogTexts() const;
  bool Logged(std::string_view text) const;
  // The message base as it is now; a base that is not whole fails the test.
  MessageBaseContents Base() const;

  TempDir files;
  std::string node;
  std::string door_dir;
  std::string message_base;
  SessionOptions options;

 private:
  MenuActions& actions_;
  std::unique_ptr<SessionHarness> harness_;
  std::optional<Door> door_;
};

}  // namespace vdx::testing
