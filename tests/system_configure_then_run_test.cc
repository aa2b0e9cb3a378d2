// The two programs meet only in the door's data files: the sysop runs vdxcfg in an empty door
// directory, and the door then starts there with what it wrote. The configuration program
// runs on its headless screen with a script of keys; the door runs in the session harness on
// the sample node, with the door directory made by vdxcfg (plus VENDAX.LAN and the screens).

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "console/door_services.h"
#include "door/door_main.h"
#include "platform/files.h"
#include "records/config_record.h"
#include "records/item_record.h"
#include "tests/testkit/door/door_process.h"
#include "tests/testkit/faulty_file_system.h"
#include "tests/testkit/session/session_harness.h"
#include "tests/testkit/temp_dir.h"
#include "tests/testkit/vdxcfg/cfg_test_harness.h"
#include "tui/keys.h"
#include "vdxcfg/config_program.h"

namespace vdx {
namespace {

using tui::kEndKey;
using tui::kEnterKey;
using tui::kEscKey;
using tui::kInsKey;

class RecordingActions : public MenuActions {
 public:
  QueryMessageResult EditQueryMessage(DoorContext&) override {
    calls += 'M';
    return {};
  }
  void PageSysop(DoorContext&) override { calls += 'Y'; }
  std::string calls;
};

// The sysop's session in vdxcfg, from the menu bar of a first run.
void SetUpTheDoor(testing::CfgHarness& cfg) {
  // System -> Paths: the activity log, one per line.
  cfg.Keys({CharKey('S'), CharKey('P'), kEnterKey});
  cfg.Type("vdx*n.log");
  cfg.Keys({kEnterKey, kEscKey});
  // System -> Message Details: message area 5.
  cfg.Keys({CharKey('M'), kEnterKey, kEnterKey});
  cfg.Type("5");
  cfg.Keys({kEnterKey, kEscKey});
  // System -> Misc Options: paging from level 101.
  cfg.Keys({CharKey('m'), kEnterKey, kEnterKey});
  cfg.Type("101");
  cfg.Keys({kEnterKey, kEscKey, kEscKey});
  // Item Manager -> Transaction Editor: name the blank item, add a second one.
  cfg.Keys({CharKey('I'), CharKey('T'), kEnterKey, kEnterKey});
  cfg.Type("Gold membership");
  cfg.Keys({kEnterKey, kEscKey, CharKey('Y')});
  cfg.Keys({kInsKey, kEndKey, kEnterKey, kEnterKey});
  cfg.Type("Silver subscription");
  cfg.Keys({kEnterKey, kEscKey, CharKey('Y'), kEscKey});
  // Leave and keep the settings.
  cfg.Keys({kEscKey, kEscKey, CharKey('Y')});
}

TEST(SystemConfigureThenRun, TheDoorStartsWithWhatVdxcfgWrote) {
  struct Case {
    const char* name;
    bool set_up;           // the sysop's session above; else leaves the first run at once
    std::string calls;     // after "M" and "Y" at the menu
    std::string log_file;  // the activity log the door writes; empty: none
    size_t items;          // in VENDAX.DAT
  };
  const Case cases[] = {
      {"settings and items", true, "M", "VDX3.LOG", 2},
      {"defaults", false, "Y", "", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    testing::CfgHarness cfg;
    ConfigProgramOptions options;
    options.data_dir = cfg.dir.path();
    if (c.set_up) {
      SetUpTheDoor(cfg);
    } else {
      cfg.Keys({kEscKey});
    }
    ASSERT_EQ(RunConfigProgram(cfg.tk, options).exit_code, 0);
    ASSERT_EQ(cfg.screen.Pending(), 0u) << "the script was not used up";

    ConfigRecord config;
    ASSERT_TRUE(LoadConfig(testing::Disk(), cfg.dir.File("VENDAX.CFG"), &config).ok());
    std::vector<ItemRecord> items;
    if (c.items > 0) {
      ASSERT_TRUE(
          ReadItems(testing::Disk(), cfg.dir.File("VENDAX.DAT"), ItemRecord::kMaxItems, &items)
              .ok());
      ASSERT_EQ(items.size(), c.items);
      EXPECT_EQ(items[0].Name, "Gold membership");
      EXPECT_EQ(items[1].Name, "Silver subscription");
    } else {
      EXPECT_FALSE(FileExists(cfg.dir.File("VENDAX.DAT")));
    }

    // The shipped files beside what vdxcfg wrote, and a node for the caller.
    testing::TempDir sample;
    std::string failed;
    ASSERT_TRUE(testing::MakeRemoteSampleNode(sample, &failed)) << failed;
    for (const std::string& name : FindFiles(sample.File("door"), "*.*")) {
      if (name == "VENDAX.CFG") continue;
      cfg.dir.Write(name, sample.Read("door/" + name));
    }

    testing::SessionOptions session;
    session.connect = false;
    session.args = {sample.File("node/"), "3"};
    session.env = {{"RA", sample.File("node/")}};
    testing::SessionHarness h(session);
    RecordingActions actions;
    std::optional<Door> door;
    h.Start([&](DoorServices& s) {
      door.emplace(s, actions, cfg.dir.path());
      door->Main();
    });
    ASSERT_TRUE(h.WaitForText("< Press any key to continue >"));
    h.Send(" ");
    ASSERT_TRUE(h.WaitForText("Your choice: "));
    h.Send("M");
    ASSERT_TRUE(h.WaitIdle());
    h.Send("Y");
    ASSERT_TRUE(h.WaitIdle());
    h.Send("Q");
    EXPECT_EQ(h.Join(), 0);
    EXPECT_EQ(actions.calls, c.calls);
    const std::vector<std::string> logs = FindFiles(cfg.dir.path(), "*.LOG");
    if (c.log_file.empty()) {
      EXPECT_TRUE(logs.empty());
    } else {
      ASSERT_EQ(logs, std::vector<std::string>{c.log_file});
      EXPECT_NE(cfg.dir.Read(c.log_file).find("Alex Morgan entering door"), std::string::npos);
    }
  }
}

}  // namespace
}  // namespace vdx
