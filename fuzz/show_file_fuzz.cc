// Screen files of any content shown to a caller who types any keys: control codes, macros,
// colour codes, escape sequences and paging, with the caller's terminal, the pause kind,
// the colours and the hotkeys chosen by the input. The display must end, by the file's end,
// a hotkey, the caller leaving or a run-time error for a damaged file; never by a crash or a
// hang.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "console/console.h"
#include "console/door_services.h"
#include "console/show_file.h"
#include "fuzz/fuzz_input.h"
#include "fuzz/fuzz_session.h"
#include "records/exit_info.h"
#include "records/session_values.h"
#include "tools/builders/sample_node.h"

using vdx::fuzz::FuzzSession;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // Parts: the screen file, what the caller types, and option bytes: the first chooses the
  // terminal (bit 0 plain text), the pause kind (bits 1-2), hotkeys (bit 3) and the page
  // length (bits 4-7); the second and third are the text and prompt colours.
  const auto parts = vdx::fuzz::SplitParts(data, size, 3);
  const std::string_view options = parts[2];
  const unsigned flags = vdx::fuzz::OptionByte(options);
  const int text_colour = static_cast<int>(vdx::fuzz::OptionByte(options, 1) % 17);
  const int prompt_colour = static_cast<int>(vdx::fuzz::OptionByte(options, 2) % 17);

  FuzzSession::ClearDirectory();
  const std::string& dir = FuzzSession::Directory();
  FuzzSession::Write("SCREEN.ANS", parts[0]);
  FuzzSession::Write("SCREEN.ASC", parts[0]);
  FuzzSession::Write("EXITINFO.BBS", vdx::SampleExitInfo());

  vdx::SessionValues session;
  session.bbs_path = dir;
  session.exit_info_path = dir + "EXITINFO.BBS";
  session.caller_first = "ALEX";
  session.caller_last = "MORGAN";
  session.caller_name = "Alex Morgan";
  session.caller_location = "PORT SAINT MARY";
  session.baud_text = "38400 BAUD,N,8,1";
  session.page_length = static_cast<int>(flags >> 4);

  vdx::fuzz::FuzzSessionOptions run;
  run.ansi = (flags & 1) == 0;
  run.caller_input = std::string(parts[1]);
  FuzzSession::Run(run, [&](vdx::DoorServices& s) {
    const bool hotkeys = (flags & 8) != 0;
    if (hotkeys) s.console().SetHotKeys(true, "Q12\r");
    (void)vdx::ShowFile(s, session, text_colour, static_cast<int>((flags >> 1) & 3), prompt_colour,
                  "SCREEN", dir);
    if (hotkeys) s.console().GetKey();
  });
  return 0;
}
