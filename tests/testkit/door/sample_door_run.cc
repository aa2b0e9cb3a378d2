/*
 * Plays a complete door session in process against a sample node laid out in a temporary
 * directory. The constructor creates the node, SetConfig, SetItems and the file writers then
 * change what lies on disk, and StartDoor creates the harness and runs the door in it. After that
 * the calls type keys and wait for prompts through harness_, which is null until StartDoor has
 * run.
 */
#include "tests/testkit/door/sample_door_run.h"

#include <gtest/gtest.h>

#include "console/door_services.h"
#include "tests/testkit/door/door_process.h"
#include "tests/testkit/test_text.h"
#include "tools/builders/sample_node.h"

namespace vdx::testing {

// Only the address of own_actions_ is kept here, since the member is not constructed yet when the
// delegation passes it on.
SampleDoorRun::SampleDoorRun() : SampleDoorRun(own_actions_) {}

SampleDoorRun::SampleDoorRun(MenuActions& actions) : actions_(&actions) {
  node = files.path() + "node/";
  // The trailing slash matters, because file names are appended directly to these paths.
  door_dir = files.path() + "door/";
  message_base = node + "MSGBASE/";
  std::string failed;
  EXPECT_TRUE(MakeRemoteSampleNode(files, &failed)) << failed;
  options.connect = false;
  options.args = {node, "1"};
  options.env = {{"RA", node}};
}

void SampleDoorRun::SetConfig(const std::function<void(ConfigRecord&)>& change) {
  ConfigRecord config;
  // A failed ASSERT leaves only this function, so the test itself goes on with the old
  // configuration.
  ASSERT_TRUE(LoadConfig(testing::Disk(), door_dir + "VENDAX.CFG", &config).ok());
  change(config);
  ASSERT_TRUE(SaveConfig(testing::Disk(), door_dir + "VENDAX.CFG", config).ok());
}

void SampleDoorRun::SetItems(const std::vector<ItemRecord>& items) {
  ASSERT_TRUE(RewriteItems(testing::Disk(), door_dir + kItemFileName, items).ok());
}

void SampleDoorRun::UsePlainCaller() {
  std::string dorinfo = SampleDorinfo(true);
  // The 20 characters are the 15 of the name, CR LF, the digit and CR LF; a sample text without
  // them makes replace throw.
  dorinfo.replace(dorinfo.find("PORT SAINT MARY\r\n1\r\n"), 20, "PORT SAINT MARY\r\n0\r\n");
  files.Write("node/DORINFO1.DEF", dorinfo);
}

void SampleDoorRun::WriteDoorFile(const std::string& name, std::string_view bytes) {
  files.Write("door/" + name, bytes);
}

void SampleDoorRun::StartDoor() {
  harness_ = std::make_unique<SessionHarness>(options);
  // The faults need the harness's file system, so they are armed after it exists but before the
  // door can touch a file.
  if (faults) faults(harness_->files());
  harness_->Start([this](DoorServices& s) {
    door_.emplace(s, *actions_, door_dir);
    door_->Main();
  });
}

void SampleDoorRun::StartAtMenu() {
  StartDoor();
  ASSERT_TRUE(harness_->WaitForText("< Press any key to continue >"));
  harness_->Send(" ");
  ASSERT_TRUE(harness_->WaitForText("Your choice: "));
  ASSERT_TRUE(harness_->WaitIdle());
}

bool SampleDoorRun::Play(const std::vector<CallerStep>& steps) {
  for (const CallerStep& step : steps) {
    // A missing prompt ends the script with the later keys unsent; after the last step nothing
    // waits for the door's answer.
    if (!step.prompt.empty() && !harness_->WaitForText(step.prompt)) return false;
    harness_->Send(step.keys);
  }
  return true;
}

int SampleDoorRun::QuitFromMenu() {
  // An EXPECT, as ASSERT cannot be used in a function that returns a value; "Q" is sent even when
  // the prompt is missing.
  EXPECT_TRUE(harness_->WaitForText("Your choice: "));
  harness_->Send("Q");
  return harness_->Join();
}

void SampleDoorRun::ToTheConfirmation(const std::string& phone) {
  const std::vector<CallerStep> steps = SampleOrderSteps(phone);
  // StartAtMenu has seen the menu's prompt already.
  for (size_t i = kOpeningSteps; i < kConfirmStep; ++i) {
    if (i > kOpeningSteps) {
      ASSERT_TRUE(harness_->WaitForText(steps[i].prompt));
    }
    harness_->Send(steps[i].keys);
  }
  // The last prompt is awaited but not answered, which leaves the "Y" to ConfirmAndQuit.
  ASSERT_TRUE(harness_->WaitForText(steps[kConfirmStep].prompt));
  ASSERT_TRUE(harness_->WaitIdle());
}

int SampleDoorRun::ConfirmAndQuit() {
  harness_->Send("Y");
  if (!harness_->WaitForText("-- Press a key to go on --")) return -1;
  harness_->Send(" ");
  return QuitFromMenu();
}

std::vector<std::string> SampleDoorRun::LogTexts() const {
  return ActivityLogTexts(files.Read("door/VENDAX.LOG"));
}

bool SampleDoorRun::Logged(std::string_view text) const {
  for (const std::string& t : LogTexts()) {
    // The whole text has to match, not a part of it.
    if (t == text) return true;
  }
  return false;
}

MessageBaseContents SampleDoorRun::Base() const {
  MessageBaseContents base;
  EXPECT_TRUE(ReadMessageBase(testing::Disk(), message_base, &base).ok());
  for (const std::string& fault : MessageBaseFaults(base)) ADD_FAILURE() << fault;
  return base;
}

}  // namespace vdx::testing
