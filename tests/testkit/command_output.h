#pragma once
// Runs a shell command for a test and collects what it writes to standard output.

#include <string>

namespace vdx::testing {

// The command's standard output; *exit_code (when given) gets its exit status, -1 when it
// could not be run or did not exit normally.
std::string CommandOutput(const std::string& command, int* exit_code = nullptr);

}  // namespace vdx::testing
