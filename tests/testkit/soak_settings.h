#pragma once
// How long the seeded load tests run: CI runs them short, scripts/soak sets the environment
// for the long runs (VDX_SOAK_RUNS, VDX_SOAK_SECONDS, VDX_SOAK_SEED).

#include <cstdint>
#include <string_view>

namespace vdx::testing {

// The environment variable as a positive whole number, else fallback.
int64_t SoakSetting(const char* name, int64_t fallback);

}  // namespace vdx::testing
