/*
 * Lends the caller's line and the sysop's terminal to an external program and takes them back when
 * it ends. Text for the caller goes out first, then an inner block bounds the blocking mode and
 * the added environment, so both end before the pause and the return to the door's directory.
 */
#include "sale/item_program.h"

#include <optional>
#include <string>

#include "console/door_services.h"
#include "console/title_box.h"
#include "platform/caller_line.h"
#include "platform/exec_with_swap.h"
#include "platform/local_console.h"
#include "platform/process.h"
#include "platform/session_end.h"
#include "session/door_context.h"

namespace vdx {

void RunItemProgram(DoorContext& door, std::string_view external, const EnvironmentValues& environment) {
  using namespace pc;
  Console& console = door.console();
  // Read before the run; when it comes back empty, the change back at the end is skipped.
  const std::optional<std::string> here = CurrentDirectory();
  console.ClearScreen();
  console.NewLine();
  console.PrintLn(kBlack, kWhite, false, "Loading external program... Please Wait...");
  console.NewLine();
  door.log().Line("DOS shell : " + std::string(external));
  console.LocalPrint(kBlack, kLightGrey, false, "Executing : ");
  console.LocalPrintLn(kBlack, kWhite, false, external);
  console.SetColour(kBlack, kLightGrey, false);
  console.Flush();
  console.local().Refresh();

  {
    // The program reads and writes the caller's line as an ordinary blocking descriptor, and
    // has the sysop's terminal to itself while it runs.
    CallerLine* line = console.line();
    BlockingForScope blocking(line != nullptr ? line->PollFd() : -1);
    EnvironmentForScope variables(environment);
    ExecHooks hooks;
    hooks.before_run = [&console] { console.local().Suspend(); };
    hooks.after_run = [&console] { console.local().Resume(); };
    FileSystem& files = door.services().files();
    const uint16_t result = ExecWithSwap(files, external, "", 1, 65535, hooks);
    // Not found is the one result that leads to a second start, this time by way of the
    // interpreter; after any other result the program is not started again.
    if (result == kExecNotFound) {
      ExecWithSwap(files, "", "/c " + std::string(external), 1, 65535, hooks);
    }
  }

  door.services().clock().SleepMs(1000);
  if (here) CheckIo(ChangeDirectory(*here));
}

}  // namespace vdx
