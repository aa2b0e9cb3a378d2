// The real program's start: kept apart from the door services so that tests, which bring
// their own platform, do not link the terminal.
#include "doorsvc/door_services.h"
#include "platform/clock.h"
#include "platform/local_console.h"
#include "platform/signals.h"

namespace vdx {

int RunDoorProgram(int argc, char** argv, const std::function<void(DoorServices&)>& body) {
  InstallSignalHandlers();
  std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
  const DoorSwitches sw = ParseSwitches(args);
  // The sysop's terminal is standard I/O unless that is the caller's line.
  const bool terminal = !sw.stdio && (sw.handle_fd < 0 || sw.handle_fd > 2);
  RealClock clock;
  std::unique_ptr<LocalConsole> local = OpenLocalConsole(terminal);
  DoorPlatform platform;
  platform.clock = &clock;
  platform.local = local.get();
  int code;
  {
    DoorServices services(std::move(platform));
    code = services.Run(args, body);
  }
  return code;
}

}  // namespace vdx
