/*
 * Sets environment variables for a scope and turns captured output or logs into text that tests
 * can count, compare or print.
 */
#include "tests/testkit/test_text.h"

#include <stdlib.h>

#include <cstdio>

namespace vdx::testing {

ScopedEnv::ScopedEnv(const char* name, const char* value) : name_(name) {
  // Copied, since setenv may invalidate getenv's pointer; old_ stays empty for an unset variable,
  // so the destructor removes it again.
  if (const char* old = getenv(name)) old_ = old;
  value ? setenv(name, value, 1) : unsetenv(name);
}

ScopedEnv::~ScopedEnv() { old_ ? setenv(name_, old_->c_str(), 1) : unsetenv(name_); }

int Occurrences(std::string_view text, std::string_view what) {
  int n = 0;
  // Stepping by one counts overlaps: "aa" stands twice in "aaa".
  for (size_t at = text.find(what); at != std::string_view::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

std::string Printable(std::string_view bytes) {
  std::string s;
  // As unsigned char, a byte above 127 stays positive and prints as two digits, such as \xFF.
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
      const size_t end = text.find_first_of("ABCDfHJKmus", i);
      // An unfinished sequence drops the rest of the text.
      if (end == std::string_view::npos) break;
      i = end;
      continue;
    }
    out += text[i];
  }
  return out;
}

std::vector<std::string> ActivityLogTexts(std::string_view log) {
  std::vector<std::string> texts;
  size_t at = 0;
  while (at < log.size()) {
    size_t end = log.find("\r\n", at);
    if (end == std::string_view::npos) end = log.size();
    const std::string_view line = log.substr(at, end - at);
    // Lines without the id are skipped; 6 is the length of " VDXR ".
    if (const size_t id = line.find(" VDXR "); id != std::string_view::npos) {
      texts.emplace_back(line.substr(id + 6));
    }
    at = end + 2;
  }
  return texts;
}

}  // namespace vdx::testing
