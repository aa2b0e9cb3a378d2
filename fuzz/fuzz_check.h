#pragma once
// What a fuzz target does when a check fails: says what was wrong and aborts, which the
// fuzzer reports with the input like a crash.

#include <cstdarg>
#include <cstdio>
#include <cstdlib>

namespace vdx::fuzz {

[[noreturn]] __attribute__((format(printf, 1, 2))) inline void Fail(const char* format, ...) {
  va_list args;
  va_start(args, format);
  std::vfprintf(stderr, format, args);
  va_end(args);
  std::fputc('\n', stderr);
  std::abort();
}

}  // namespace vdx::fuzz
