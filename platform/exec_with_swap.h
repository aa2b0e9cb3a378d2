#pragma once
// The program launcher of both programs: the door runs an item's external program with it,
// the configuration program its DOS shell. The calling program waits while the child runs;
// the child inherits the environment, the current directory and the caller's line.
//
// There is no memory image to swap out here, so the swap mode and the minimum free memory are
// accepted and have no effect, and the swap failures (256, 1280) never happen; the other
// results are those DOS programs know.
//
// What is passed how: the command names a program file and is never given to a shell. The
// parameters are split at blanks into separate arguments, each passed as it stands (no
// quoting, wildcards or variables). Only the command interpreter (an empty command) with
// parameters "/c TEXT" runs TEXT as a shell command line ("-c TEXT"): that is how the door
// runs an item's external program that carries parameters, a command line the sysop wrote.
// Never put outside input (from the caller) into such a text.

#include <cstdint>
#include <functional>
#include <string_view>

namespace vdx {

class FileSystem;

constexpr uint16_t kExecSwapFailed = 256;    // writing the memory image out failed (never here)
constexpr uint16_t kExecNotFound = 512;      // the program file was not found
constexpr uint16_t kExecStartFailed = 768;   // + the run-time error number of the failure
constexpr uint16_t kExecNoRoom = 1280;       // no room for the resident part (never here)

// What the calling program does around the child; the launcher itself never touches the
// console. Either may be empty.
struct ExecHooks {
  std::function<void()> before_run;  // the program was found and is about to start
  std::function<void()> after_run;   // it has ended (called whenever before_run was)
};

// Runs command with the command tail parameters and waits for its end.
//
// The command: empty means the command interpreter, COMSPEC when set, else /bin/sh. A
// trailing "." is dropped. A name with an extension must exist as given; one without is tried
// as it stands, then as NAME.COM, then NAME.EXE. Names are looked up without regard to case,
// first relative to the current directory, then, when the command holds no directory, in each
// directory of PATH (":"-separated) in turn.
//
// Result: when the program ran, its exit status (0-255), or 256 + the signal number when a
// signal ended it (the high byte says how it ended, 0 normally); kExecNotFound when no program
// file was found; kExecStartFailed + the run-time error number when it could not be started
// (5 when it is not executable).
uint16_t ExecWithSwap(FileSystem& files, std::string_view command, std::string_view parameters,
                      int swap_mode, uint16_t min_free, const ExecHooks& hooks = {});

}  // namespace vdx
