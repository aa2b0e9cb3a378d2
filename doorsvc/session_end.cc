#include "doorsvc/session_end.h"

#include <cstdio>

namespace vdx {

void EndSession(int exit_code) { throw SessionEnd{exit_code, 0, {}}; }

void RunTimeError(int number, std::source_location where) {
  // A stable location: the source line, as two groups of four hexadecimal digits.
  char buf[16];
  std::snprintf(buf, sizeof buf, "%04X:%04X", static_cast<unsigned>(where.line()) >> 16 & 0xFFFF,
                static_cast<unsigned>(where.line()) & 0xFFFF);
  throw SessionEnd{number, number, buf};
}

}  // namespace vdx
