/*
 * Assembles a DoorPlatform from a scripted caller line, an idle local console, a virtual clock and
 * a waiter that moves that clock, then passes the target's body through DoorServices::Run. The
 * door's reads drain the script, and a wait that finds it drained drops the carrier before time
 * moves on. What the door sends while the carrier is up collects in the FuzzRun that Run returns.
 * The scratch directory is shared by the whole process, so a target clears it and writes its files
 * before calling Run.
 */
#include "fuzz/fuzz_session.h"

#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <sstream>

#include "console/console.h"
#include "platform/caller_line.h"
#include "platform/cell_screen.h"
#include "platform/clock.h"
#include "platform/file_system.h"
#include "platform/io_wait.h"
#include "platform/local_console.h"
#include "platform/session_end.h"

namespace vdx::fuzz {
namespace {

// Virtual time after which a door still waiting counts as stuck.
constexpr int64_t kStuckAfterMs = int64_t{6} * 60 * 60 * 1000;

class ScratchDirectory {
 public:
  // In memory when the system has a tmpfs for it: the door syncs every file it replaces.
  ScratchDirectory() {
    const std::filesystem::path base = access("/dev/shm", W_OK) == 0
                                           ? std::filesystem::path("/dev/shm")
                                           : std::filesystem::temp_directory_path();
    // mkdtemp replaces the six X's in place, so the pattern has to be a writable string;
    // afterwards it holds the real directory name.
    std::string pattern = (base / "vdx-fuzz-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) {
      std::perror("mkdtemp");
      std::abort();
    }
    path_ = pattern + "/";
  }
  ~ScratchDirectory() {
    // Passing an error_code picks the overload that reports failure without throwing, as an
    // exception leaving a destructor would end the process.
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

// The caller: bytes from the script, then carrier drops at the first wait with nothing left.
class ScriptedLine : public CallerLine {
 public:
  // Copies the script but only borrows output, which has to outlive the line.
  ScriptedLine(std::string_view input, std::string* output)
      : input_(input.begin(), input.end()), output_(output) {}

  bool InputReady() override { return !input_.empty(); }
  unsigned char ReadChar() override {
    // A zero byte in the script reads the same as an empty script; InputReady tells them apart.
    if (input_.empty()) return 0;
    const unsigned char c = input_.front();
    input_.pop_front();
    return c;
  }
  size_t Send(std::string_view bytes) override {
    // Bytes sent after the carrier is gone are dropped but still reported as sent, so the door
    // never sees a short write.
    if (carrier_) output_->append(bytes);
    return bytes.size();
  }
  bool OutputEmpty() override { return true; }
  bool Carrier() override { return carrier_; }
  void SetDtr(bool) override {}
  void Disconnect() override { carrier_ = false; }
  void Release() override {}
  int PollFd() const override { return -1; }

  // The door waits: with the script read, the caller is gone.
  void OnWait() {
    // The carrier is tested here and not on the last read, so the door can act on the final key
    // and send its answer first.
    if (input_.empty()) carrier_ = false;
  }

 private:
  std::deque<unsigned char> input_;
  std::string* output_;
  bool carrier_ = true;
};

// The sysop's console: a screen nobody looks at and a keyboard nobody uses.
class IdleLocalConsole : public LocalConsole {
 public:
  CellScreen& Screen() override { return screen_; }
  void Refresh() override {}
  bool KeyPressed() override { return false; }
  PcKey ReadKey() override { return PcKey{}; }
  void Tone(int, int) override {}
  int PollFd() const override { return -1; }
  void Suspend() override {}
  void Resume() override {}

 private:
  CellScreen screen_;
};

// Every wait lets its time pass on the virtual clock (a second when it has no limit).
class ClockWaiter : public InputWaiter {
 public:
  ClockWaiter(VirtualClock& clock, ScriptedLine* line) : clock_(clock), line_(line) {}
  void Wait(int timeout_ms, bool) override {
    if (line_ != nullptr) line_->OnWait();
    // A timeout of 0 still costs 1 ms, so a loop that polls without blocking also reaches the
    // stuck limit; -1 costs 1000 ms and 250 costs 250.
    clock_.AdvanceMs(timeout_ms < 0 ? 1000 : std::max(timeout_ms, 1));
    if (clock_.MonotonicMs() > kStuckAfterMs) {
      std::fprintf(stderr, "the door is still waiting after %lld ms of virtual time\n",
                   static_cast<long long>(clock_.MonotonicMs()));
      std::abort();
    }
  }

 private:
  VirtualClock& clock_;
  ScriptedLine* line_;
};

}  // namespace

const std::string& FuzzSession::Directory() {
  static const ScratchDirectory directory;
  return directory.path();
}

void FuzzSession::ClearDirectory() {
  std::error_code ignored;
  // Removes the entries and keeps the directory itself, since Directory() hands out the same path
  // until the process ends.
  for (const auto& entry : std::filesystem::directory_iterator(Directory(), ignored)) {
    std::filesystem::remove_all(entry.path(), ignored);
  }
}

std::string FuzzSession::Write(std::string_view name, std::string_view bytes) {
  const std::string path = Directory() + std::string(name);
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  // A failed open also sets the stream's fail state, so this test covers it too.
  if (!out) {
    std::fprintf(stderr, "cannot write %s\n", path.c_str());
    std::abort();
  }
  return path;
}

std::string FuzzSession::Read(std::string_view name) {
  std::ifstream in(Directory() + std::string(name), std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

FileSystem& FuzzSession::Files() {
  static RealFileSystem files;
  return files;
}

FuzzRun FuzzSession::Run(const FuzzSessionOptions& options,
                         const std::function<void(DoorServices&)>& body) {
  FuzzRun run;
  VirtualClock clock;
  IdleLocalConsole local;
  // Not owned: open_line sets it and make_waiter reads it, because OnWait is not part of
  // CallerLine. A waiter made before the line is opened gets null and cannot drop the carrier.
  ScriptedLine* line = nullptr;

  DoorPlatform platform;
  platform.clock = &clock;
  platform.local = &local;
  platform.open_line = [&](const DoorSwitches&, int) -> std::unique_ptr<CallerLine> {
    auto opened = std::make_unique<ScriptedLine>(options.caller_input, &run.output);
    line = opened.get();
    return opened;
  };
  platform.make_waiter = [&](CallerLine* waited_on, LocalConsole*) -> std::unique_ptr<InputWaiter> {
    return std::make_unique<ClockWaiter>(clock, waited_on != nullptr ? line : nullptr);
  };
  RealFileSystem files([&](std::string_view name) -> std::optional<std::string> {
    const auto it = options.env.find(std::string(name));
    // An unset variable gives nullopt, which differs from one set to an empty string.
    if (it == options.env.end()) return std::nullopt;
    return it->second;
  });
  platform.files = &files;
  platform.hangup_received = [] { return false; };
  platform.break_received = [] { return false; };
  platform.door_directory = Directory();
  platform.os_text = "Linux 6.1.0";
  platform.banner_pauses = false;

  // The platform moves into services, but its callbacks still refer to clock, line, run and
  // options, so those must stay alive until services is gone.
  DoorServices services(std::move(platform));
  run.exit_code = services.Run(options.args, [&](DoorServices& s) {
    if (options.remote) {
      Console& console = s.console();
      console.SetLocalMode(false);
      console.SetAnsiMode(options.ansi);
      console.SetMinutesLeft(options.minutes_left);
      if (!s.console().OpenComm()) EndSession(0);
    }
    body(s);
  });
  // VDX_FUZZ_ECHO=1 shows what the caller saw, to see where an input leads.
  if (std::getenv("VDX_FUZZ_ECHO") != nullptr) {
    std::fwrite(run.output.data(), 1, run.output.size(), stderr);
    std::fprintf(stderr, "\n[exit code %d]\n", run.exit_code);
  }
  return run;
}

}  // namespace vdx::fuzz
