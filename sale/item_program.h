#pragma once
// The item's external program, run after a processed order while the caller stays on the
// line: the program gets the caller's line (in blocking mode) and the sysop's terminal, the
// door waits for its end and then goes on where it was, in the directory it was in.

#include <string_view>

#include "platform/environment_scope.h"

namespace vdx {

class DoorContext;

// Runs external: as a program file when one is found (DOS paths mapped, PATH searched),
// otherwise through the command interpreter ("/c " + external), with environment added to
// the door's (sale/item_program_env.h). Its result is not examined. A directory the door
// cannot go back to ends the run with its run-time error.
void RunItemProgram(DoorContext& door, std::string_view external, const EnvironmentValues& environment);

}  // namespace vdx
