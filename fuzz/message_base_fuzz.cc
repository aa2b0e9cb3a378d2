// PostMsg on a Hudson message base of any content (short, overlong, inconsistent, full, with
// a file missing) and a message of any lines. A post is whole or absent: when it succeeds the
// counters grew by one, the header and both index entries are the last records of files in
// step, and the text reads back from the blocks the header names; when it fails MSGINFO.BBS
// is as it was and no file grew.

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz/fuzz_check.h"
#include "fuzz/fuzz_input.h"
#include "fuzz/fuzz_session.h"
#include "messages/hudson_records.h"
#include "messages/message_base.h"
#include "platform/clock.h"
#include "platform/debug_log.h"

using vdx::fuzz::Fail;
using vdx::fuzz::FuzzSession;

namespace {

constexpr const char* kFiles[] = {vdx::kMsgInfoFileName, vdx::kMsgIdxFileName,
                                  vdx::kMsgHdrFileName, vdx::kMsgTxtFileName,
                                  vdx::kMsgToIdxFileName};

// The post's message lines: the part cut at line ends, at most 80 characters a line.
int FillLines(std::string_view text, vdx::MessageLines* lines) {
  int last = 0;
  for (int i = 0; i < vdx::kMessageLines && !text.empty(); ++i) {
    const size_t end = std::min(text.find('\r'), text.size());
    (*lines)[static_cast<size_t>(i)] = std::string(text.substr(0, std::min<size_t>(end + 1, 80)));
    text.remove_prefix(std::min(end + 1, text.size()));
    last = i;
  }
  return last;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // Parts: the five files (MSGINFO, MSGIDX, MSGHDR, MSGTXT, MSGTOIDX), the message text, and
  // option bytes: the board, a file left out (1-5 in the low bits of the second byte), the
  // last line handed over (third byte).
  const auto parts = vdx::fuzz::SplitParts(data, size, 7);
  const std::string_view options = parts[6];
  const unsigned missing = vdx::fuzz::OptionByte(options, 1) % 8;

  FuzzSession::ClearDirectory();
  std::array<std::string, 5> before;
  for (size_t i = 0; i < 5; ++i) {
    before[i] = std::string(parts[i]);
    if (missing != i + 1) FuzzSession::Write(kFiles[i], before[i]);
  }

  vdx::MsgHdrRecord header;
  header.Board = static_cast<uint8_t>(vdx::fuzz::OptionByte(options, 0));
  header.WhoTo = "Orla Quinn";
  header.WhoFrom = "Alex Morgan";
  header.Subject = "Fuzzed";
  header.MsgAttr = vdx::MsgHdrRecord::kPrivateBit | vdx::MsgHdrRecord::kLocalBit;
  vdx::MessageLines lines;
  const int filled = FillLines(parts[5], &lines);
  const int last_line = options.size() > 2 ? static_cast<int>(vdx::fuzz::OptionByte(options, 2)) - 20
                                           : filled;

  vdx::VirtualClock clock;
  vdx::DebugLog debug(clock, FuzzSession::Files());
  const int result = vdx::PostResultOf(vdx::PostMsg(FuzzSession::Files(), header, lines, last_line,
                                                    FuzzSession::Directory(), true, debug));

  std::array<std::string, 5> after;
  for (size_t i = 0; i < 5; ++i) after[i] = FuzzSession::Read(kFiles[i]);
  if (result != vdx::kPosted) {
    if (missing != 1 && after[0] != before[0]) Fail("a failed post (%d) changed MSGINFO.BBS", result);
    for (size_t i = 0; i < 5; ++i) {
      if (missing != i + 1 && after[i].size() > before[i].size()) {
        Fail("a failed post (%d) left %s longer", result, kFiles[i]);
      }
    }
    return 0;
  }

  const vdx::MsgInfoRecord old_info = vdx::MsgInfoRecord::Decode(before[0]);
  const vdx::MsgInfoRecord info = vdx::MsgInfoRecord::Decode(after[0]);
  if (info.TotalMsgs != old_info.TotalMsgs + 1 || info.HighMsg != old_info.HighMsg + 1 ||
      info.ActiveMsgs[header.Board - 1u] != old_info.ActiveMsgs[header.Board - 1u] + 1) {
    Fail("the counters did not grow by one");
  }
  const size_t records = after[2].size() / vdx::MsgHdrRecord::kSize;
  if (records == 0 || after[2].size() % vdx::MsgHdrRecord::kSize != 0 ||
      after[1].size() != records * vdx::MsgIdxRecord::kSize ||
      after[4].size() != records * vdx::MsgToIdxRecord::kSize) {
    Fail("MSGHDR.BBS, MSGIDX.BBS and MSGTOIDX.BBS are not in step after the post");
  }
  const vdx::MsgHdrRecord posted =
      vdx::MsgHdrRecord::Decode(std::string_view(after[2]).substr((records - 1) * vdx::MsgHdrRecord::kSize));
  const vdx::MsgIdxRecord index =
      vdx::MsgIdxRecord::Decode(std::string_view(after[1]).substr((records - 1) * vdx::MsgIdxRecord::kSize));
  if (posted.MsgNum != info.HighMsg || index.MsgNum != info.HighMsg || index.Board != header.Board) {
    Fail("the new header or index entry has another number or board");
  }
  std::string text;
  for (int i = 0; i <= std::clamp(last_line, 0, vdx::kMessageLines - 1); ++i) text += lines[static_cast<size_t>(i)];
  std::string stored;
  for (size_t b = posted.StartBlock; b < size_t{posted.StartBlock} + posted.NumBlocks; ++b) {
    if ((b + 1) * vdx::kMsgTxtBlockSize > after[3].size()) Fail("the header names blocks past MSGTXT.BBS");
    stored += vdx::DecodeTextBlock(std::string_view(after[3]).substr(b * vdx::kMsgTxtBlockSize, vdx::kMsgTxtBlockSize));
  }
  if (stored != text) Fail("the text read back differs from the text posted");
  return 0;
}
