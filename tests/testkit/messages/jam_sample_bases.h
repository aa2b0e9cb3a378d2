#pragma once
// JAM message bases as other programs leave them, for tests of the door's poster and of the
// readers. Files are named in lower case, as the tools on Linux make them.

#include <map>
#include <string>
#include <string_view>

#include "messages/jam_base.h"
#include "tests/testkit/temp_dir.h"

namespace vdx::testing {

// Reserved bytes of every sample fixed header (a pattern that a writer must keep).
std::string SampleJamReserved();

// An empty base dir/name: a .jhr of just the fixed header (BaseMsgNum base_msg_num) and
// three empty files. Returns the base's path (without extension).
std::string WriteEmptyJamBase(const TempDir& dir, std::string_view name, uint32_t base_msg_num = 1);

// A base dir/name of 50 index records as a tosser leaves it: BaseMsgNum 500; messages with
// MSGID and kludge subfields and texts of different lengths; message 510's record removed
// (both words 0xFFFFFFFF), message 520 deleted by its attribute (ActiveMsgs 48); two
// last-read records. Returns the base's path.
inline constexpr uint32_t kSampleBaseMsgNum = 500;
inline constexpr int kSampleRecords = 50;
std::string WriteFiftyMessageJamBase(const TempDir& dir, std::string_view name);

// A message as the door posts it: from Vendax to Orla Penwick, subject "Vendax!", the door's
// PID, a text of two lines and the tear line, written 01-08-94 12:00:00.
JamMessage SampleJamMessage();

// The bytes of the base's four files, by extension (".jhr", ".jdt", ".jdx", ".jlr"); a
// missing file is left out.
std::map<std::string, std::string> JamBaseFiles(const std::string& base);

}  // namespace vdx::testing
