// message_base_bench: what one post costs in a small and a large Hudson message base. A base
// of 10 and one of 30 000 messages are made in temporary directories, then posts are timed
// into each in turn, round after round; the figure is the median time of one post. No step
// of a post reads or scans the whole base, so the large base should cost about what the
// small one does (goal: at most 1.2 times).
//
//   message_base_bench [posts per round]   (default 200; 9 rounds)

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "doorsvc/debug_log.h"
#include "doorsvc/message_base.h"
#include "platform/clock.h"
#include "platform/file_system.h"

namespace {

using namespace vdx;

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
  const auto start = std::chrono::steady_clock::now();
  for (int i = 0; i < posts; ++i) {
    MessageLines lines;
    lines[1] = "A thank-you note for the order.\r";
    lines[2] = std::string(300, 'x') + "\r";
    MsgHdrRecord header;
    header.Board = 1;
    header.WhoTo = "Alex Morgan";
    if (PostMsg(files, header, lines, 2, dir, true, debug) != kPosted) {
      std::fprintf(stderr, "post failed in %s\n", dir.c_str());
      std::exit(2);
    }
  }
  const auto elapsed = std::chrono::steady_clock::now() - start;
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
  std::filesystem::remove_all(small);
  std::filesystem::remove_all(large);
  return l / s <= 1.2 ? 0 : 1;
}
