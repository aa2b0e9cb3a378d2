/*
 * Runs a command line through popen, reads its output to end of file, and turns the wait status
 * from pclose into an exit code.
 */
#include "tests/testkit/command_output.h"

#include <sys/wait.h>

#include <array>
#include <cstdio>

namespace vdx::testing {

std::string CommandOutput(const std::string& command, int* exit_code) {
  std::string out;
  if (exit_code) *exit_code = -1;
  FILE* p = popen(command.c_str(), "r");
  if (!p) return out;
  std::array<char, 4096> buf;
  for (size_t n; (n = fread(buf.data(), 1, buf.size(), p)) > 0;) out.append(buf.data(), n);
  const int status = pclose(p);
  if (exit_code) *exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return out;
}

}  // namespace vdx::testing
