// Whole door sessions on nodes of the older BBS layouts: the BBS leaves its own EXITINFO.BBS,
// the door works on a RemoteAccess 2.00 copy during the call and must hand the BBS back its
// file byte for byte, with no backup left behind, however the call ends.

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "console/door_services.h"
#include "door/door_main.h"
#include "platform/files.h"
#include "tests/fixtures/records/exitinfo_fixtures.h"
#include "tests/testkit/door/door_process.h"
#include "tests/testkit/session/session_harness.h"
#include "tests/testkit/temp_dir.h"

namespace vdx {
namespace {

using testing::OldExitInfo;

struct Layout {
  const char* name;
  OldExitInfo layout;
  const char* backup;  // the backup the door keeps during the call
  // The environment of such a BBS, beside the node directory it names.
  std::function<std::map<std::string, std::string>(const std::string& node)> env;
};

const Layout kLayouts[] = {
    {"RemoteAccess 1.10", OldExitInfo::kRa110, "EXITINFO.110",
     [](const std::string& node) {
       return std::map<std::string, std::string>{{"RA", node}};
     }},
    {"QuickBBS 2.75", OldExitInfo::kQbbs275, "EXITINFO.275",
     [](const std::string& node) {
       // QUICK tells the 644-byte QuickBBS record from SuperBBS's, even with SBBS set.
       return std::map<std::string, std::string>{{"QUICK", node}, {"SBBS", "1"}};
     }},
    {"QuickBBS 2.76", OldExitInfo::kQbbs276, "EXITINFO.276",
     [](const std::string& node) {
       return std::map<std::string, std::string>{{"QUICK", node}};
     }},
    {"QuickBBS 2.80", OldExitInfo::kQbbs280, "EXITINFO.280",
     [](const std::string& node) {
       return std::map<std::string, std::string>{{"QUICK", node}};
     }},
    {"SuperBBS 1.17", OldExitInfo::kSbbs117, "EXITINFO.117",
     [](const std::string&) {
       return std::map<std::string, std::string>{{"SBBS", "1"}};
     }},
};

enum class End { kQuit, kHangUp, kCarrierLost };

struct Ending {
  const char* name;
  End end;
  int exit_code;
  const char* error_log;  // part of the error log; nullptr: no error log at all
};

const Ending kEndings[] = {
    {"Q", End::kQuit, 0, nullptr},
    {"L", End::kHangUp, 10, "User Logged Off"},
    {"carrier lost", End::kCarrierLost, 1, "Carrier Lost"},
};

// The sample node with the BBS's EXITINFO.BBS of one layout in place of the 2.00 one.
class OldBbsNode {
 public:
  explicit OldBbsNode(const Layout& layout) : record_(testing::MakeOldExitInfo(layout.layout)) {
    node_ = files_.path() + "node/";
    door_dir_ = files_.path() + "door/";
    std::string failed;
    EXPECT_TRUE(testing::MakeRemoteSampleNode(files_, &failed)) << failed;
    files_.Write("node/EXITINFO.BBS", record_);
    testing::SessionOptions options;
    options.connect = false;
    options.args = {node_, "1"};
    options.env = layout.env(node_);
    harness_ = std::make_unique<testing::SessionHarness>(options);
  }

  void Start() {
    harness_->Start([this](DoorServices& s) {
      door_.emplace(s, actions_, door_dir_);
      door_->Main();
    });
  }

  testing::SessionHarness& h() { return *harness_; }
  const std::string& record() const { return record_; }
  std::string Read(const std::string& name) const { return files_.Read("node/" + name); }
  std::vector<std::string> ExitInfoFiles() const { return FindFiles(node_, "EXITINFO.*"); }
  std::string ErrorLog() const { return harness_->dir().Read("VDX-001.ERR"); }
  bool HasErrorLog() const { return FileExists(harness_->dir().File("VDX-001.ERR")); }

 private:
  testing::TempDir files_;
  std::string record_;
  std::string node_;
  std::string door_dir_;
  MenuActions actions_;
  std::unique_ptr<testing::SessionHarness> harness_;
  std::optional<Door> door_;
};

TEST(SystemExitInfoLayouts, EveryEndHandsTheBbsItsOwnRecordBack) {
  for (const Layout& layout : kLayouts) {
    for (const Ending& ending : kEndings) {
      SCOPED_TRACE(std::string(layout.name) + ", ended by " + ending.name);
      OldBbsNode node(layout);
      node.Start();
      ASSERT_TRUE(node.h().WaitForText("< Press any key to continue >"));

      // During the call: the BBS's file kept as the backup, a 2.00 record in its place that
      // carries the caller's name from the old record.
      EXPECT_EQ(node.Read(layout.backup), node.record());
      const std::string working = node.Read("EXITINFO.BBS");
      ASSERT_EQ(working.size(), 2363u);
      const size_t name_length = static_cast<unsigned char>(node.record()[241]);
      EXPECT_EQ(working.substr(241, name_length + 1), node.record().substr(241, name_length + 1));

      // A few menu passes: every screen reads the 2.00 record again.
      node.h().Send(" ");
      ASSERT_TRUE(node.h().WaitForText("Your choice: "));
      node.h().Send("\r");
      ASSERT_TRUE(node.h().WaitForText("Your choice: "));
      ASSERT_TRUE(node.h().WaitIdle());
      switch (ending.end) {
        case End::kQuit:
          node.h().Send("Q");
          break;
        case End::kHangUp:
          node.h().Send("L");
          break;
        case End::kCarrierLost:
          node.h().DropCarrier();
          break;
      }
      EXPECT_EQ(node.h().Join(), ending.exit_code);

      const std::string back = node.Read("EXITINFO.BBS");
      EXPECT_EQ(back.size(), node.record().size());
      EXPECT_TRUE(back == node.record()) << "EXITINFO.BBS differs from the BBS's own record";
      EXPECT_EQ(node.ExitInfoFiles(), std::vector<std::string>{"EXITINFO.BBS"})
          << "a backup was left";
      if (ending.error_log == nullptr) {
        EXPECT_FALSE(node.HasErrorLog()) << node.ErrorLog();
      } else {
        const std::string log = node.ErrorLog();
        EXPECT_NE(log.find(ending.error_log), std::string::npos) << log;
        EXPECT_EQ(log.find("not converted back"), std::string::npos) << log;
      }
    }
  }
}

}  // namespace
}  // namespace vdx
