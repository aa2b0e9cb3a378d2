/*
 * Reads a positive whole number from an environment variable, or gives the fallback.
 */
#include "tests/testkit/soak_settings.h"

#include <charconv>
#include <cstdlib>
#include <cstring>

namespace vdx::testing {

int64_t SoakSetting(const char* name, int64_t fallback) {
  const char* text = std::getenv(name);
  if (text == nullptr) return fallback;
  int64_t value = 0;
  const char* end = text + std::strlen(text);
  const auto [at, error] = std::from_chars(text, end, value);
  // The whole text must parse: "12" gives 12, while "12s", "0" and "-3" give the fallback.
  return error == std::errc{} && at == end && value > 0 ? value : fallback;
}

}  // namespace vdx::testing
