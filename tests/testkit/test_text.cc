/*
 * Sets an environment variable for a scope and turns terminal output into plain text.
 */
#include "tests/testkit/test_text.h"

#include <stdlib.h>

#include <cstdio>

namespace vdx::testing {

ScopedEnv::ScopedEnv(const char* name, const char* value) : name_(name) {
  // old_ stays empty for a variable that was unset, so the destructor removes it instead of
  // leaving it blank.
  if (const char* old = getenv(name)) old_ = old;
  value ? setenv(name, value, 1) : unsetenv(name);
}

ScopedEnv::~ScopedEnv() { old_ ? setenv(name_, old_->c_str(), 1) : unsetenv(name_); }

std::string Printable(std::string_view bytes) {
  std::string s;
  // Unsigned, so byte 0x9B gives \x9B and is not sign-extended.
  for (unsigned char c : bytes) {
    if (c >= 32 && c < 127) {
      s += static_cast<char>(c);
    } else {
      char buf[8];
      std::snprintf(buf, sizeof buf, "\\x%02X", c);
      s += buf;
    }
  }
  return s;
}

std::string WithoutSequences(std::string_view text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\x1b') {
      // In "\x1b[0;1;33mH" the search stops at m, so only H is kept.
      const size_t end = text.find_first_of("ABCDfHJKmus", i);
      if (end == std::string_view::npos) break;
      i = end;
      continue;
    }
    out += text[i];
  }
  return out;
}

}  // namespace vdx::testing
