#pragma once
// Reading a whole JAM message base back (see jam_records.h), for the message lister and for
// checking that a base is whole: the fixed header counts the live messages the index holds,
// every index record points at a sound header of its number whose subfields fit and whose
// text lies in .JDT, the index's addressee CRC matches the header's, and no two messages
// share a header or text bytes. The door itself never reads the whole base.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "messages/jam_files.h"
#include "messages/jam_records.h"
#include "platform/file_system.h"
#include "platform/status.h"

namespace vdx {

// The message of one index record that has a header.
struct JamStoredMessage {
  uint64_t position = 0;  // the index record
  uint64_t number = 0;    // BaseMsgNum + position
  JamIndexRecord index;
  JamMessageHeader header;
  std::vector<JamSubfield> subfields;
  std::string text;
  std::string fault;  // why the message cannot be read whole; empty when it can
};

struct JamBaseContents {
  JamFilePaths paths;
  JamFixedHeader fixed;
  uint64_t header_file_size = 0;
  uint64_t text_file_size = 0;
  uint64_t index_file_size = 0;
  uint64_t records = 0;                    // whole index records
  std::vector<JamStoredMessage> messages;  // in index order, removed records left out
};

// Reads the base at path (its files without extension). NotFound when there is no .JHR file;
// Damaged when it is shorter than the fixed header. Missing .JDT and .JDX files read as empty.
Status ReadJamBase(FileSystem& files, std::string_view base, JamBaseContents* out);

// What is not whole about the base, one sentence each; empty when it is whole.
std::vector<std::string> JamBaseFaults(const JamBaseContents& base);

}  // namespace vdx
