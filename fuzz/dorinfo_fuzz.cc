// The drop files of any content: DORINFO1.DEF and an EXITINFO.BBS of any size (so of every
// layout the door converts), read at start-up as the door does, with the BBS's environment
// chosen by the input, and the record converted back at the end. Whatever the files hold,
// the run must end through the exit procedure, and an EXITINFO.BBS that was converted must
// be back in its own layout afterwards.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include "console/door_services.h"
#include "console/drop_files.h"
#include "fuzz/fuzz_check.h"
#include "fuzz/fuzz_input.h"
#include "fuzz/fuzz_session.h"
#include "records/bbs_version.h"
#include "records/exitinfo_convert.h"

using vdx::fuzz::FuzzSession;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // Parts: DORINFO1.DEF, EXITINFO.BBS, and a byte of options: bit 0 QUICK set, bit 1 SBBS
  // set, bit 2 RA set, bit 3 RA names a missing directory, bit 4 no EXITINFO.BBS at all.
  const auto parts = vdx::fuzz::SplitParts(data, size, 3);
  const unsigned options = vdx::fuzz::OptionByte(parts[2]);

  FuzzSession::ClearDirectory();
  const std::string& dir = FuzzSession::Directory();
  FuzzSession::Write("DORINFO1.DEF", parts[0]);
  const bool has_exitinfo = (options & 16) == 0;
  if (has_exitinfo) FuzzSession::Write("EXITINFO.BBS", parts[1]);

  vdx::fuzz::FuzzSessionOptions session;
  session.remote = false;
  if (options & 1) session.env["QUICK"] = dir;
  if (options & 2) session.env["SBBS"] = "1";
  if (options & 4) session.env["RA"] = (options & 8) ? dir + "missing" : dir;

  vdx::BbsVersionFlags flags;
  vdx::SessionValues values;
  bool converted_back = false;
  FuzzSession::Run(session, [&](vdx::DoorServices& s) {
    s.hooks().exit = [&] {
      converted_back = vdx::ConvertBackIfConverted(s.files(), dir, s.debug_log(), flags).ok();
    };
    std::string bbs_path = dir;
    vdx::EndRun(vdx::DetectBbsVersion(s.files(), bbs_path, vdx::BbsEnvironment::From(s.files()),
                                      s.debug_log(), flags));
    vdx::EndRun(vdx::GetDorinfo("1", bbs_path, s, flags, &values));
  });

  if (has_exitinfo && converted_back) {
    const std::string after = FuzzSession::Read("EXITINFO.BBS");
    if (after.size() != parts[1].size()) {
      vdx::fuzz::Fail("EXITINFO.BBS of %zu bytes was left with %zu", parts[1].size(),
                   after.size());
    }
    for (const char* backup : {"EXITINFO.110", "EXITINFO.275", "EXITINFO.276", "EXITINFO.280",
                               "EXITINFO.117"}) {
      if (std::filesystem::exists(dir + backup)) {
        vdx::fuzz::Fail("%s left behind after the conversion back", backup);
      }
    }
  }
  return 0;
}
