#pragma once
// One feature of the sale run alone against a scripted caller: the run's context
// (DoorContext) over the session harness's console, files and virtual clock, without the
// door. The door's directory is the harness's temporary directory, holding the shipped
// language texts' file only; the settings are VENDAX.CFG's defaults; the caller is Alex
// Morgan of Port Saint Mary, security level 100, on a remote line, with an EXITINFO.BBS of
// that level in the door's directory; the order is empty.
//
//   testing::FakeDoorContext door;
//   door.SetItems({...});                  // VENDAX.DAT in the door's directory
//   door.config().PhonePrompt = false;     // what the test changes, before Start
//   door.Start([](DoorContext& d) { ... SelectItem(d, post) ... });
//   door.Play({{"Your choice : ", "1"}, ...});
//   door.Join();                           // then the order, the log and the files
//
// The activity log is the file VENDAX.LOG in the door's directory (LogLines() reads it);
// screens shown and exit notes are kept. The menu's actions and the sysop's status line are
// the door's, not the sale's, and the sale opens its files in directory(): asking for those
// (or for PathInDoorDirectory) fails the test and ends the run.

#include <array>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "records/item_record.h"
#include "records/language_record.h"
#include "session/door_context.h"
#include "tests/testkit/session/session_harness.h"

namespace vdx::testing {

// A caller's step: the text to wait for (empty: none), then the keys typed.
struct ScriptStep {
  std::string wait;
  std::string keys;
};

class FakeDoorContext : public DoorContext {
 public:
  // options: the harness's (ansi for an ANSI caller; connect stays on).
  explicit FakeDoorContext(SessionOptions options = {});

  // Test side, before Start.
  ConfigRecord& config() { return config_; }
  void SetItems(const std::vector<ItemRecord>& items);
  void WriteDoorFile(const std::string& name, std::string_view bytes);
  // The caller's record as it is on file and in the session.
  void SetExitInfo(const ExitInfoRecord& record);

  // Runs body on the door's thread with this context, the activity log open.
  void Start(std::function<void(DoorContext&)> body);
  // Plays the steps; false at the first text that does not come (the harness has failed the
  // test with what the caller saw).
  bool Play(const std::vector<ScriptStep>& steps);
  // The run's exit code (kStillRunning when body returned).
  int Join();

  SessionHarness& h() { return harness_; }
  FaultyFileSystem& files() { return harness_.files(); }
  std::string ReadDoorFile(const std::string& name) const;
  // The activity log's texts after the mark, date, time and id, one per line.
  std::vector<std::string> LogLines() const;
  // Whether a line of the activity log holds text.
  bool Logged(std::string_view text) const;
  // What the caller saw, without the ANSI sequences.
  std::string PlainOutput() const;
  const std::vector<std::string>& shown() const { return shown_; }
  const std::vector<std::string>& exit_notes() const { return exit_notes_; }

  // DoorContext (the door's thread; the values also on the test side before Start and after
  // Join).
  DoorServices& services() override { return harness_.services(); }
  Console& console() override { return harness_.services().console(); }
  SessionValues& session() override { return session_; }
  BbsVersionFlags& flags() override { return flags_; }
  const ConfigRecord& config() const override { return config_; }
  ActivityLog& log() override { return log_; }
  Order& order() override { return order_; }
  MenuActions& actions() override;
  SysopStatusLine& status_line() override;
  std::string SysopAddress() const override { return sysop_address; }
  void AddExitNote(std::string note) override { exit_notes_.push_back(std::move(note)); }
  std::string Text(int number) override;
  const std::string& line_number() const override { return line_number_; }
  const std::string& directory() const override { return directory_; }
  std::string PathInDoorDirectory(std::string_view path) const override;
  void Show(std::string_view name, int text_colour, int pause_kind, int prompt_colour) override;

  // Whom order notices go to.
  std::string sysop_address = "Orla Penwick";

 private:
  SessionHarness harness_;
  std::string directory_;
  std::string line_number_ = "1";
  ConfigRecord config_;
  SessionValues session_;
  BbsVersionFlags flags_;
  Order order_;
  ActivityLog log_;
  std::array<std::string, LanguageRecord::kTextCount> texts_;
  std::vector<std::string> shown_;
  std::vector<std::string> exit_notes_;
};

std::vector<ScriptStep> operator+(std::vector<ScriptStep> a, const std::vector<ScriptStep>& b);

}  // namespace vdx::testing
