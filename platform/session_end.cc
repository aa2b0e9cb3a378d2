/*
 * Turns each way of ending a run into a thrown SessionEnd. A chosen end carries an exit code and
 * perhaps a detail; a run-time error uses its number as the exit code too and adds a source
 * location.
 */
#include "platform/session_end.h"

#include <cstdio>

namespace vdx {

void EndSession(int exit_code) { throw SessionEnd{exit_code, 0, {}}; }

void EndSession(int exit_code, std::string detail) {
  throw SessionEnd{exit_code, 0, {}, std::move(detail)};
}

namespace {
// A stable location: the source line, as two groups of four hexadecimal digits.
std::string LocationText(const std::source_location& where) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%04X:%04X", static_cast<unsigned>(where.line()) >> 16 & 0xFFFF,
                static_cast<unsigned>(where.line()) & 0xFFFF);
  return buf;
}
}  // namespace

void RunTimeError(int number, std::source_location where) {
  throw SessionEnd{number, number, LocationText(where), {}};
}

void RunTimeError(int number, std::string detail, std::source_location where) {
  throw SessionEnd{number, number, LocationText(where), std::move(detail)};
}

void EndRun(const Status& s, std::source_location where) {
  if (s.ok()) return;
  if (s.IsEnd()) EndSession(s.exit_code(), s.message());
  // Passing where on keeps the location of EndRun's caller; the default argument would name this
  // line instead.
  RunTimeError(s.io_error(), s.message(), where);
}

}  // namespace vdx
