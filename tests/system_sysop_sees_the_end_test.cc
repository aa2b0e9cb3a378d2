// What the sysop's screen shows while the door says why it ended: the exit handler writes
// the reason on the local screen and waits so the sysop can read it; the reason must already
// be on the terminal during that wait, not only drawn after it when the program is leaving.
//
// The door runs in-process on the sample node with a clock that, at every wait, notes what
// the terminal shows at that moment.

#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "console/door_services.h"
#include "door/door_main.h"
#include "platform/caller_line.h"
#include "platform/cell_screen.h"
#include "platform/clock.h"
#include "platform/cp437.h"
#include "platform/files.h"
#include "platform/io_wait.h"
#include "platform/local_console.h"
#include "tests/testkit/door/door_process.h"
#include "tests/testkit/temp_dir.h"

namespace vdx {
namespace {

// The sysop's terminal: it shows the screen as it was at the last refresh.
class Terminal : public LocalConsole {
 public:
  CellScreen& Screen() override { return screen_; }
  void Refresh() override { shown_ = screen_; }
  bool KeyPressed() override { return false; }
  PcKey ReadKey() override { return CharKey(0); }
  void Tone(int, int) override {}
  int PollFd() const override { return -1; }
  void Suspend() override {}
  void Resume() override {}

  std::string Shown() const {
    std::string text;
    for (int row = 1; row <= CellScreen::kRows; ++row) text += shown_.RowText(row) + "\n";
    return Utf8FromCp437(text);
  }

 private:
  CellScreen screen_;
  CellScreen shown_;
};

// A clock whose waits take no time and record what the terminal showed while they lasted.
class WatchingClock : public Clock {
 public:
  explicit WatchingClock(const Terminal& terminal) : terminal_(terminal) {}
  DateTime Now() override { return inner_.Now(); }
  int64_t MonotonicMs() override { return inner_.MonotonicMs(); }
  void SleepMs(int ms) override {
    waits.push_back(terminal_.Shown());
    inner_.AdvanceMs(ms);
  }
  std::vector<std::string> waits;  // the terminal's text during each wait

 private:
  const Terminal& terminal_;
  VirtualClock inner_;
};

// A caller who types the keys and leaves the moment the door has to wait for more.
class LeavingCaller : public CallerLine {
 public:
  explicit LeavingCaller(std::string keys) : keys_(keys.begin(), keys.end()) {}
  bool InputReady() override { return !keys_.empty(); }
  unsigned char ReadChar() override {
    const unsigned char c = keys_.front();
    keys_.pop_front();
    return c;
  }
  size_t Send(std::string_view bytes) override { return bytes.size(); }
  bool OutputEmpty() override { return true; }
  bool Carrier() override { return !gone_; }
  void SetDtr(bool) override {}
  void Disconnect() override { gone_ = true; }
  void Release() override {}
  int PollFd() const override { return -1; }
  void Leave() { gone_ = true; }

 private:
  std::deque<unsigned char> keys_;
  bool gone_ = false;
};

// Every wait of the door: the caller (once the line is open) is gone.
class LeaveOnWait : public InputWaiter {
 public:
  explicit LeaveOnWait(LeavingCaller*& caller) : caller_(caller) {}
  void Wait(int, bool) override {
    if (caller_) caller_->Leave();
  }

 private:
  LeavingCaller*& caller_;
};

TEST(SystemSysopSeesTheEnd, ReasonIsOnTheTerminalWhileTheDoorWaits) {
  struct Case {
    const char* name;
    std::function<void(const testing::TempDir&)> damage;
    int exit_code;
    const char* reason;  // the local text the sysop must see during the last wait
  };
  const Case cases[] = {
      {"carrier lost", [](const testing::TempDir&) {}, 1, "■ Carrier lost"},
      {"no DORINFO1.DEF",
       [](const testing::TempDir& d) { RemoveFile(d.File("node/DORINFO1.DEF")); }, 4,
       "■ Dorinfo1.Def file not found"},
      {"no EXITINFO.BBS",
       [](const testing::TempDir& d) { RemoveFile(d.File("node/EXITINFO.BBS")); }, 5,
       "■ Exitinfo.Bbs file not found"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    testing::TempDir dir;
    std::string failed;
    ASSERT_TRUE(testing::MakeRemoteSampleNode(dir, &failed)) << failed;
    c.damage(dir);

    Terminal terminal;
    WatchingClock clock(terminal);
    LeavingCaller* caller = nullptr;
    DoorPlatform platform;
    platform.clock = &clock;
    platform.local = &terminal;
    platform.open_line = [&caller](const DoorSwitches&, int) {
      auto line = std::make_unique<LeavingCaller>(" ");
      caller = line.get();
      return std::unique_ptr<CallerLine>(std::move(line));
    };
    platform.make_waiter = [&caller](CallerLine*, LocalConsole*) {
      return std::unique_ptr<InputWaiter>(std::make_unique<LeaveOnWait>(caller));
    };
    const std::string node_dir = dir.File("node");
    RealFileSystem files([node_dir](std::string_view name) -> std::optional<std::string> {
      if (name == "RA") return node_dir;
      return std::nullopt;
    });
    platform.files = &files;
    platform.hangup_received = [] { return false; };
    platform.break_received = [] { return false; };
    platform.door_directory = dir.path();
    platform.os_text = "Linux";
    platform.banner_pauses = false;

    DoorServices services(std::move(platform));
    MenuActions actions;
    std::optional<Door> door;
    const int code = services.Run({node_dir, "1"}, [&](DoorServices& s) {
      door.emplace(s, actions, dir.File("door"));
      door->Main();
    });
    EXPECT_EQ(code, c.exit_code);
    ASSERT_FALSE(clock.waits.empty()) << "the door did not wait for the sysop to read";
    EXPECT_NE(clock.waits.back().find(c.reason), std::string::npos)
        << "the terminal during the wait:\n"
        << clock.waits.back();
  }
}

}  // namespace
}  // namespace vdx
