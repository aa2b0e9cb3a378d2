// The JAM reader and poster on a base of any content: the records decode from any bytes and
// what they encode decodes to the same; the whole-base reader names faults without failing;
// and a post is whole or absent. When it succeeds every old byte is where it was (but the
// fixed header's two counters, each one up), and the base reads back with the new message
// last; when it fails no file changed. A base the reader finds whole is never refused as
// damaged.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz/fuzz_check.h"
#include "fuzz/fuzz_input.h"
#include "fuzz/fuzz_session.h"
#include "fuzz/record_check.h"
#include "messages/jam_base.h"
#include "messages/jam_base_reader.h"
#include "messages/jam_records.h"
#include "platform/clock.h"
#include "platform/debug_log.h"
#include "records/binary_fields.h"

using vdx::fuzz::Fail;
using vdx::fuzz::FuzzSession;

namespace {

constexpr const char* kNames[] = {"base.jhr", "base.jdx", "base.jdt"};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // Parts: .jhr, .jdx, .jdt, the message text, and option bytes: 1 leaves .jdx and .jdt out.
  const auto parts = vdx::fuzz::SplitParts(data, size, 5);
  vdx::fuzz::CheckPaddedRecordCodec<vdx::JamFixedHeader>(parts[0], "fixed header");
  vdx::fuzz::CheckPaddedRecordCodec<vdx::JamMessageHeader>(parts[0], "message header");
  vdx::fuzz::CheckPaddedRecordCodec<vdx::JamIndexRecord>(parts[1], "index record");
  std::vector<vdx::JamSubfield> subfields;
  if (vdx::DecodeSubfields(parts[3], &subfields) && vdx::EncodeSubfields(subfields) != parts[3]) {
    Fail("subfields read whole encode differently");
  }

  FuzzSession::ClearDirectory();
  const bool without_others = vdx::fuzz::OptionByte(parts[4]) == 1;
  std::string before[3];
  for (size_t i = 0; i < 3; ++i) {
    if (i > 0 && without_others) continue;
    before[i] = std::string(parts[i]);
    FuzzSession::Write(kNames[i], before[i]);
  }
  const std::string base = FuzzSession::Directory() + "base";
  vdx::JamBaseContents contents;
  const bool readable = vdx::ReadJamBase(FuzzSession::Files(), base, &contents).ok();
  const bool whole = readable && vdx::JamBaseFaults(contents).empty();

  vdx::JamMessage message;
  message.sender = "Vendax";
  message.receiver = "Orla Quinn";
  message.subject = "Fuzzed";
  message.pid = "VENDAX; - 1.10";
  message.text = std::string(parts[3]);
  vdx::VirtualClock clock;
  vdx::DebugLog debug(clock, FuzzSession::Files());
  const vdx::JamPostResult result = vdx::PostJamMessage(FuzzSession::Files(), base, message, debug);

  std::string after[3];
  for (size_t i = 0; i < 3; ++i) after[i] = FuzzSession::Read(kNames[i]);
  if (result.code != vdx::JamPostCode::kPosted) {
    if (whole && result.code == vdx::JamPostCode::kDamaged) {
      Fail("a base read as whole was refused: %s", result.reason.c_str());
    }
    for (size_t i = 0; i < 3; ++i) {
      if (after[i] != before[i]) Fail("a refused post (%s) changed %s", result.reason.c_str(), kNames[i]);
    }
    return 0;
  }

  for (size_t i = 0; i < 3; ++i) {
    std::string old_part = after[i].substr(0, before[i].size());
    if (i == 0) {
      const auto fixed = vdx::JamFixedHeader::Decode(before[0]);
      const auto now = vdx::JamFixedHeader::Decode(after[0]);
      if (now.ModCounter != fixed.ModCounter + 1 || now.ActiveMsgs != fixed.ActiveMsgs + 1) {
        Fail("the fixed header's counters did not go up by one");
      }
      vdx::PutU32(old_part, vdx::kJamModCounterOffset, fixed.ModCounter);
      vdx::PutU32(old_part, vdx::kJamActiveMsgsOffset, fixed.ActiveMsgs);
    }
    if (old_part != before[i]) Fail("the post changed old bytes of %s", kNames[i]);
  }
  if (after[1].size() != before[1].size() + vdx::JamIndexRecord::kSize) Fail("not one index record more");
  if (!vdx::ReadJamBase(FuzzSession::Files(), base, &contents).ok() || contents.messages.empty()) {
    Fail("the base cannot be read after the post");
  }
  const vdx::JamStoredMessage& last = contents.messages.back();
  if (!last.fault.empty()) Fail("the posted message: %s", last.fault.c_str());
  if (last.number != result.number || last.text != message.text ||
      vdx::SubfieldText(last.subfields, vdx::JamSubfield::kReceiverName) != message.receiver) {
    Fail("the posted message reads back otherwise");
  }
  return 0;
}
