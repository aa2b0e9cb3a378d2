// The real program's start: kept apart from the door services so that tests, which bring
// their own platform, do not link the terminal.
#include "console/door_services.h"
#include "platform/clock.h"
#include "platform/descriptor_kind.h"
#include "platform/file_system.h"
#include "platform/local_console.h"
#include "platform/signals.h"

namespace vdx {

int RunDoorProgram(int argc, char** argv, const std::function<void(DoorServices&)>& body) {
  InstallSignalHandlers();
  std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
  // A DOOR32.SYS may leave the caller on an inherited descriptor or on standard I/O.
  DropFileLine drop_file_line;
  if (!ParseSwitches(args).line_given() && !args.empty()) {
    RealFileSystem files;
    drop_file_line = LineFromDropFile(files, args[0], KindOfDescriptor);
  }
  const DoorSwitches sw = WithDropFileLine(ParseSwitches(args), drop_file_line);
  // The sysop's terminal is standard I/O unless that is the caller's line.
  const bool terminal = !sw.stdio && (sw.handle_fd < 0 || sw.handle_fd > 2);
  RealClock clock;
  std::unique_ptr<LocalConsole> local = OpenLocalConsole(terminal);
  DoorPlatform platform;
  platform.clock = &clock;
  platform.local = local.get();
  platform.drop_file_line = drop_file_line;
  int code;
  {
    DoorServices services(std::move(platform));
    code = services.Run(args, body);
  }
  return code;
}

}  // namespace vdx
