/*
 * Runs sale code on the door's thread with a context made of harness parts, while the test's
 * thread plays the caller. The constructor fills the session and writes the caller's record; a
 * test then adjusts items, files and settings before Start. Play alternates between waiting for
 * output and typing, and Join returns the exit code, after which the order, log and files have
 * settled. Calls for parts outside the sale record a failure and end the run.
 */
#include "tests/testkit/sale/fake_door_context.h"

#include <gtest/gtest.h>

#include "console/door_services.h"
#include "console/show_file.h"
#include "platform/files.h"
#include "platform/session_end.h"
#include "tests/testkit/test_text.h"

namespace vdx::testing {

namespace {

constexpr char kShippedTexts[] = VDX_BINARY_DIR "/dist/VENDAX.LAN";

}  // namespace

FakeDoorContext::FakeDoorContext(SessionOptions options)
    : harness_(options),
      directory_(harness_.dir().path()),
      config_(ConfigRecord::Defaults()),
      log_(harness_.services().clock(), harness_.services().files()) {
  // EXPECT rather than ASSERT, because a fatal assertion returns from its function and cannot be
  // used in a constructor.
  EXPECT_TRUE(LoadLanguageTexts(Disk(), kShippedTexts, &texts_).ok()) << kShippedTexts;
  session_.bbs_path = directory_;
  session_.sysop_first = "ORLA";
  session_.sysop_last = "PENWICK";
  session_.sysop_name = "Orla Penwick";
  session_.local_mode = false;
  session_.caller_first = "ALEX";
  session_.caller_last = "MORGAN";
  session_.caller_name = "Alex Morgan";
  session_.caller_location = "PORT SAINT MARY";
  session_.ansi = options.ansi;
  session_.caller_security = 100;
  session_.minutes_left = static_cast<int16_t>(options.minutes_left);
  // File names are appended directly, so directory_ has to end with a separator.
  session_.exit_info_path = directory_ + "EXITINFO.BBS";
  ExitInfoRecord record;
  record.SetUserName("Alex Morgan");
  record.SetLocation("Port Saint Mary");
  record.SetSecurityLevel(100);
  // Going through SetExitInfo keeps the session's copy and the file equal.
  SetExitInfo(record);
}

void FakeDoorContext::SetItems(const std::vector<ItemRecord>& items) {
  // A failed ASSERT leaves only this method; the calling test carries on.
  ASSERT_TRUE(RewriteItems(Disk(), directory_ + kItemFileName, items).ok());
}

void FakeDoorContext::WriteDoorFile(const std::string& name, std::string_view bytes) {
  harness_.dir().Write(name, bytes);
}

void FakeDoorContext::SetExitInfo(const ExitInfoRecord& record) {
  session_.exit_info = record;
  harness_.dir().Write("EXITINFO.BBS", record.bytes());
}

void FakeDoorContext::Start(std::function<void(DoorContext&)> body) {
  harness_.Start([this, body = std::move(body)](DoorServices&) {
    CheckIo(log_.Open(directory_ + "VENDAX.LOG", "VDXR"));
    body(*this);
    log_.Close();
    // Gives Join a code that marks a body which returned; a body that ends the run itself does not
    // get this far.
    EndSession(kStillRunning);
  });
}

bool FakeDoorContext::Play(const std::vector<ScriptStep>& steps) {
  for (const ScriptStep& step : steps) {
    // An empty wait sends the keys at once. A found text is used up, so two steps with the same
    // prompt need it to appear twice.
    if (!step.wait.empty() && !harness_.WaitForText(step.wait)) return false;
    harness_.Send(step.keys);
  }
  return true;
}

int FakeDoorContext::Join() { return harness_.Join(); }

std::string FakeDoorContext::ReadDoorFile(const std::string& name) const {
  return harness_.dir().Read(name);
}

std::vector<std::string> FakeDoorContext::LogLines() const {
  return ActivityLogTexts(ReadDoorFile("VENDAX.LOG"));
}

bool FakeDoorContext::Logged(std::string_view text) const {
  for (const std::string& line : LogLines()) {
    if (line.find(text) != std::string::npos) return true;
  }
  return false;
}

std::string FakeDoorContext::PlainOutput() const { return WithoutSequences(harness_.Output()); }

MenuActions& FakeDoorContext::actions() {
  ADD_FAILURE() << "the menu's actions are the door's, not the sale's";
  // EndSession does not come back, so no reference has to be returned.
  EndSession(kStillRunning);
}

SysopStatusLine& FakeDoorContext::status_line() {
  ADD_FAILURE() << "the sysop's status line is the door's, not the sale's";
  EndSession(kStillRunning);
}

std::string FakeDoorContext::Text(int number) {
  // Numbers start at 1 and the array at 0: Text(1) reads texts_[0]. A bad number fails the test,
  // but the run goes on with an empty text.
  if (number < 1 || number > LanguageRecord::kTextCount) {
    ADD_FAILURE() << "no language text " << number;
    return "";
  }
  return texts_[number - 1];
}

std::string FakeDoorContext::PathInDoorDirectory(std::string_view path) const {
  ADD_FAILURE() << "the sale opens its files in directory(), not \"" << path << "\"";
  EndSession(kStillRunning);
}

void FakeDoorContext::Show(std::string_view name, int text_colour, int pause_kind,
                           int prompt_colour) {
  // Noted before the file is shown, so the name is kept even when showing it ends the run.
  shown_.emplace_back(name);
  EndRun(ShowFile(services(), session_, text_colour, pause_kind, prompt_colour, name,
                  directory_));
}

std::vector<ScriptStep> operator+(std::vector<ScriptStep> a, const std::vector<ScriptStep>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

}  // namespace vdx::testing
