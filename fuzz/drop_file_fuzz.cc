// DOOR32.SYS and DOOR.SYS of any content, found in the node directory (in either case) or
// named as parameter 1, read at start-up as the door does. Whatever the file holds, the run
// must end through the exit procedure with a clear report, and what DOOR.SYS holds on line
// 14 (a password) must never change what the caller sees or the debug log holds.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "console/door_services.h"
#include "door/drop_file_session.h"
#include "fuzz/fuzz_check.h"
#include "fuzz/fuzz_input.h"
#include "fuzz/fuzz_session.h"
#include "platform/text_lines.h"
#include "records/drop_file_find.h"
#include "records/session_values.h"

using vdx::fuzz::FuzzSession;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // Parts: the drop file, and a byte of options: bit 0 DOOR.SYS (else DOOR32.SYS), bit 1 the
  // name in small letters, bit 2 parameter 1 names the file itself.
  const auto parts = vdx::fuzz::SplitParts(data, size, 2);
  const unsigned options = vdx::fuzz::OptionByte(parts[1]);
  const bool door_sys = (options & 1) != 0;
  std::string name = door_sys ? "DOOR.SYS" : "DOOR32.SYS";
  if (options & 2) name = door_sys ? "door.sys" : "door32.sys";

  // One start-up on the file: what the caller saw and what the debug log holds.
  vdx::SessionValues values;
  bool read = false;
  std::string path;
  auto start_up = [&](std::string_view contents) {
    FuzzSession::ClearDirectory();
    const std::string& dir = FuzzSession::Directory();
    path = FuzzSession::Write(name, contents);
    vdx::fuzz::FuzzSessionOptions session;
    session.remote = false;
    session.args = {(options & 4) ? path : dir, "1", "/DEBUG"};
    values = vdx::SessionValues();
    read = false;
    const vdx::fuzz::FuzzRun run = FuzzSession::Run(session, [&](vdx::DoorServices& s) {
      vdx::DropFile drop;
      vdx::EndRun(vdx::FindDropFile(s.files(), s.args()[0], &drop));
      vdx::EndRun(vdx::GetDropFileSession(drop, s, &values));
      read = true;
    });
    return run.output + "\n--\n" + FuzzSession::Read("DEBUG001.TKD");
  };
  start_up(parts[0]);

  if (read) {
    if (values.caller_name.size() > 35) {
      vdx::fuzz::Fail("a caller's name of %zu characters", values.caller_name.size());
    }
    if (values.minutes_left > vdx::kMostMinutesLeft) {
      vdx::fuzz::Fail("%d minutes left, more than a day", values.minutes_left);
    }
    if (values.writes_bbs_record()) vdx::fuzz::Fail("a record to write back without EXITINFO.BBS");
  }
  // The password: with any other text of its length on line 14, the door shows and logs the
  // same.
  const std::vector<std::string> lines = vdx::TextLines(parts[0]);
  if (door_sys && lines.size() >= 14 && !lines[13].empty()) {
    std::string other;
    for (size_t i = 0; i < lines.size(); ++i) {
      const char filler = lines[13][0] == 'x' ? 'y' : 'x';
      other += (i == 13 ? std::string(lines[13].size(), filler) : lines[i]) + "\n";
    }
    std::string original;
    for (const std::string& line : lines) original += line + "\n";
    if (start_up(original) != start_up(other)) {
      vdx::fuzz::Fail("what DOOR.SYS line 14 holds changes what the door shows or logs");
    }
  }
  return 0;
}
