// The records of a Hudson message base of any content: each of the five record types
// decodes from any bytes, and what it encodes decodes to the same record; message text cut
// into blocks reads back as the text.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz/fuzz_check.h"
#include "fuzz/record_check.h"
#include "messages/hudson_records.h"

using vdx::fuzz::Fail;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  vdx::fuzz::CheckPaddedRecordCodec<vdx::MsgInfoRecord>(bytes, "MSGINFO.BBS");
  vdx::fuzz::CheckPaddedRecordCodec<vdx::MsgIdxRecord>(bytes, "MSGIDX.BBS");
  vdx::fuzz::CheckPaddedRecordCodec<vdx::MsgToIdxRecord>(bytes, "MSGTOIDX.BBS");
  vdx::fuzz::CheckPaddedRecordCodec<vdx::MsgHdrRecord>(bytes, "MSGHDR.BBS");

  std::string text;
  for (const std::string& block : vdx::EncodeTextBlocks(bytes)) {
    if (block.size() != vdx::kMsgTxtBlockSize) Fail("a text block of %zu bytes", block.size());
    text += vdx::DecodeTextBlock(block);
  }
  if (text != bytes) Fail("the text read back from its blocks differs");
  vdx::DecodeTextBlock(bytes.substr(0, vdx::kMsgTxtBlockSize));
  return 0;
}
