/*
 * Runs a table of terminal names through EncodingForTerminalType and compares each answer with the
 * expected encoding, covering mixed case, names with a suffix and names that fall through to
 * CP437.
 */
#include "platform/terminal_type.h"

#include <gtest/gtest.h>

namespace vdx {
namespace {

// The "st" rows guard the shortest name: "st" matches whole and "st-256color" by the prefix with
// its dash, while "stansi" must stay CP437.
TEST(TerminalType, UnixTerminalsGetUtf8AndBbsTerminalsCp437) {
  struct Case {
    const char* type;
    LineEncoding want;
  } cases[] = {
      {"xterm", LineEncoding::kUtf8},         {"XTERM-256COLOR", LineEncoding::kUtf8},
      {"xterm-kitty", LineEncoding::kUtf8},   {"screen.xterm-256color", LineEncoding::kUtf8},
      {"tmux-256color", LineEncoding::kUtf8}, {"linux", LineEncoding::kUtf8},
      {"rxvt-unicode", LineEncoding::kUtf8},  {"VT100", LineEncoding::kUtf8},
      {"vt220", LineEncoding::kUtf8},         {"putty", LineEncoding::kUtf8},
      {"st-256color", LineEncoding::kUtf8},   {"st", LineEncoding::kUtf8},
      {"ansi", LineEncoding::kCp437},         {"ANSI-BBS", LineEncoding::kCp437},
      {"pc-ansi", LineEncoding::kCp437},      {"syncterm", LineEncoding::kCp437},
      {"netrunner", LineEncoding::kCp437},    {"", LineEncoding::kCp437},
      {"dumb", LineEncoding::kCp437},         {"stansi", LineEncoding::kCp437},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(EncodingForTerminalType(c.type), c.want) << c.type;
  }
}

}  // namespace
}  // namespace vdx
