// message_base_bench: what one post costs in a small and a large Hudson message base. A base
// of 10 and one of 30 000 messages are made in temporary directories, then posts are timed
// into each in turn, round after round; the figure is the median time of one post. No step
// of a post reads or scans the whole base, so the large base should cost about what the
// small one does (goal: at most 1.2 times).
//
// It also times how long each post holds the writers' lock on MSGINFO.BBS (from the lock
// taken to the lock let go), with the debug log off and on (/DEBUG): while one node holds it,
// every other writer of the base waits.
//
//   message_base_bench [posts per round]   (default 200; 9 rounds)

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "messages/message_base.h"
#include "platform/clock.h"
#include "platform/debug_log.h"
#include "platform/file_system.h"

namespace {

using namespace vdx;

using Clock = std::chrono::steady_clock;

// Passes every call on, and adds up how long the files opened through it held a lock.
class LockTimingFileSystem : public ForwardingFileSystem {
 public:
  using ForwardingFileSystem::ForwardingFileSystem;

  IoError OpenPath(std::string_view path, OpenMode mode, mode_t mode_bits,
                   std::unique_ptr<OpenFile>* file) override {
    std::unique_ptr<OpenFile> opened;
    if (IoError e = target().OpenPath(path, mode, mode_bits, &opened); e != kIoOk) return e;
    *file = std::make_unique<Timed>(*this, std::move(opened));
    return kIoOk;
  }

  // Nanoseconds of lock holding since the last call, and the number of holds.
  double TakeHeldNs(int* holds) {
    *holds = holds_;
    holds_ = 0;
    return std::exchange(held_ns_, 0.0);
  }

 private:
  class Timed : public OpenFile {
   public:
    Timed(LockTimingFileSystem& owner, std::unique_ptr<OpenFile> file)
        : owner_(owner), file_(std::move(file)) {}
    ~Timed() override { Released(); }
    IoError ReadAt(uint64_t offset, void* buffer, size_t size, size_t* got) override {
      return file_->ReadAt(offset, buffer, size, got);
    }
    IoError WriteAt(uint64_t offset, std::string_view data) override {
      return file_->WriteAt(offset, data);
    }
    IoError Append(std::string_view data) override { return file_->Append(data); }
    IoError Size(uint64_t* size) override { return file_->Size(size); }
    IoError Truncate(uint64_t size) override { return file_->Truncate(size); }
    IoError Sync() override { return file_->Sync(); }
    IoError LimitMode(mode_t allowed, std::optional<mode_t>* narrowed_from) override {
      return file_->LimitMode(allowed, narrowed_from);
    }
    bool TryLock(uint64_t offset, uint64_t length) override {
      const bool locked = file_->TryLock(offset, length);
      if (locked && !since_) since_ = Clock::now();
      return locked;
    }
    void Unlock(uint64_t offset, uint64_t length) override {
      file_->Unlock(offset, length);
      Released();
    }
    IoError Close() override {
      const IoError e = file_->Close();
      Released();
      return e;
    }

   private:
    void Released() {
      if (!since_) return;
      owner_.held_ns_ += std::chrono::duration<double, std::nano>(Clock::now() - *since_).count();
      ++owner_.holds_;
      since_.reset();
    }
    LockTimingFileSystem& owner_;
    std::unique_ptr<OpenFile> file_;
    std::optional<Clock::time_point> since_;
  };

  double held_ns_ = 0;
  int holds_ = 0;
};

void WriteFile(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// A base of count messages of one text block each, on board 1.
std::string MakeBase(int count) {
  char templ[] = "/tmp/vdxbench.XXXXXX";
  const std::string dir = std::string(mkdtemp(templ)) + "/";
  MsgInfoRecord info;
  info.HighMsg = static_cast<uint16_t>(count);
  info.TotalMsgs = static_cast<uint16_t>(count);
  info.ActiveMsgs[0] = static_cast<uint16_t>(count);
  std::string idx, hdr, txt, to_idx;
  for (int n = 1; n <= count; ++n) {
    MsgHdrRecord h;
    h.MsgNum = static_cast<uint16_t>(n);
    h.StartBlock = static_cast<uint16_t>(n - 1);
    h.NumBlocks = 1;
    h.Board = 1;
    h.WhoTo = "Orla Penwick";
    hdr += h.Encode();
    idx += MsgIdxRecord{h.MsgNum, 1}.Encode();
    to_idx += MsgToIdxRecord{h.WhoTo}.Encode();
    txt += EncodeTextBlocks("message " + std::to_string(n) + "\r")[0];
  }
  WriteFile(dir + kMsgInfoFileName, info.Encode());
  WriteFile(dir + kMsgIdxFileName, idx);
  WriteFile(dir + kMsgHdrFileName, hdr);
  WriteFile(dir + kMsgTxtFileName, txt);
  WriteFile(dir + kMsgToIdxFileName, to_idx);
  return dir;
}

// Nanoseconds per post, over posts posts into the base.
double TimePosts(FileSystem& files, const std::string& dir, int posts, DebugLog& debug) {
  const auto start = Clock::now();
  for (int i = 0; i < posts; ++i) {
    MessageLines lines;
    lines[1] = "A thank-you note for the order.\r";
    lines[2] = std::string(300, 'x') + "\r";
    MsgHdrRecord header;
    header.Board = 1;
    header.WhoTo = "Alex Morgan";
    if (!PostMsg(files, header, lines, 2, dir, true, debug).ok()) {
      std::fprintf(stderr, "post failed in %s\n", dir.c_str());
      std::exit(2);
    }
  }
  const auto elapsed = Clock::now() - start;
  return std::chrono::duration<double, std::nano>(elapsed).count() / posts;
}

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
  const int posts = argc > 1 ? std::max(1, std::atoi(argv[1])) : 200;
  constexpr int kRounds = 9;
  VirtualClock clock;
  RealFileSystem files;
  DebugLog debug(clock, files);  // off, as in a door run without /DEBUG
  const std::string small = MakeBase(10);
  const std::string large = MakeBase(30000);
  std::vector<double> small_ns, large_ns;
  for (int round = 0; round < kRounds; ++round) {
    small_ns.push_back(TimePosts(files, small, posts, debug));
    large_ns.push_back(TimePosts(files, large, posts, debug));
  }
  const double s = Median(small_ns);
  const double l = Median(large_ns);
  std::printf("posting: %d rounds of %d posts each\n", kRounds, posts);
  std::printf("  base of 10 messages:     %8.1f us per post (median round)\n", s / 1000);
  std::printf("  base of 30000 messages:  %8.1f us per post (median round)\n", l / 1000);
  std::printf("  ratio: %.2f (goal: at most 1.20) %s\n", l / s, l / s <= 1.2 ? "met" : "NOT MET");

  // The lock's hold time per post into the large base, debug log off and on.
  LockTimingFileSystem timed(files);
  DebugLog debug_on(clock, files);
  debug_on.Enable(large + "DEBUG001.TKD");
  std::printf("lock held per post (base of 30000 messages, median round):\n");
  for (DebugLog* log : {&debug, &debug_on}) {
    std::vector<double> held_ns;
    for (int round = 0; round < kRounds; ++round) {
      TimePosts(timed, large, posts, *log);
      int holds = 0;
      held_ns.push_back(timed.TakeHeldNs(&holds) / std::max(holds, 1));
      std::filesystem::remove(large + "DEBUG001.TKD");
    }
    std::printf("  debug log %-3s  %8.1f us\n", log->enabled() ? "on" : "off",
                Median(held_ns) / 1000);
  }
  std::filesystem::remove_all(small);
  std::filesystem::remove_all(large);
  return l / s <= 1.2 ? 0 : 1;
}
