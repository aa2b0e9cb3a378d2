#pragma once
// The JAM kind of the message base writer (messages/message_base_writer.h): the door's message,
// made as a Hudson header and a text with kludge lines, posted into a JAM base as the format
// wants it. The names and the subject go into their subfields, the PID kludge into its own and
// any other leading kludge line (chr(1) ... CR) into a kludge subfield, so the text holds only
// the lines meant to be read; a private local message of the door is LOCAL, PRIVATE and
// TYPELOCAL. A message's place is its index record. A JAM base is named by its own .JHR, so
// no BBS version is asked for.

#include <cstdint>
#include <string>
#include <string_view>

#include "messages/jam_base.h"
#include "messages/message_base_writer.h"

namespace vdx {

// The door's message as a JAM message. DateWritten comes from the header's PostDate
// (MM-DD-YY, years 80-99 taken as 19xx, the others as 20xx) and PostTime (hh:mm).
JamMessage JamMessageOf(const MsgHdrRecord& header, std::string_view text);

class JamBaseWriter : public MessageBaseWriter {
 public:
  // base: the path of the base's files without their extension.
  JamBaseWriter(FileSystem& files, std::string_view base, DebugLog& debug)
      : base_(files, base, debug) {}

  Status Lock(bool bbs_recognised, const LockWait& wait) override;
  Status Post(MsgHdrRecord& header, std::string_view text) override;
  bool NextPlace(uint64_t* record, uint32_t* number) override { return base_.NextPlace(record, number); }
  bool Holds(uint64_t record, uint32_t number, std::string_view marker) override;
  void Release() override { base_.Release(); }

 private:
  JamBase base_;
};

}  // namespace vdx
