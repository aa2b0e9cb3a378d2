// The caller's keys among any bytes a terminal sends: the same keys however the bytes are
// cut when they arrive together, never more keys than bytes, and nothing held back once its
// time is up.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz/fuzz_check.h"
#include "platform/caller_key_filter.h"

using vdx::fuzz::Fail;

namespace {

// Feeds the pieces step_ms apart, then lets the time pass; returns the keys.
std::string Filter(std::string_view bytes, const std::vector<size_t>& pieces, int64_t step_ms) {
  vdx::CallerKeyFilter filter;
  std::string keys;
  int64_t now = 0;
  size_t at = 0;
  for (size_t n : pieces) {
    filter.Feed(bytes.substr(at, n), now, &keys);
    at += n;
    const int due = filter.MsUntilDue(now);
    if (due > vdx::CallerKeyFilter::kLoneEscMs) Fail("bytes held back for %d ms", due);
    now += step_ms;
  }
  now += vdx::CallerKeyFilter::kLoneEscMs;
  filter.Settle(now, &keys);
  if (filter.MsUntilDue(now) != -1) Fail("bytes still held back after their time");
  return keys;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  std::vector<size_t> pieces;
  for (size_t at = 0; at < bytes.size();) {
    const size_t n = std::min<size_t>(bytes.size() - at, 1 + static_cast<unsigned char>(bytes[at]) % 7);
    pieces.push_back(n);
    at += n;
  }

  const std::string whole = Filter(bytes, {bytes.size()}, 0);
  if (Filter(bytes, pieces, 0) != whole) Fail("the keys differ when the bytes come in pieces");
  if (whole.size() > bytes.size()) Fail("more keys than bytes");
  // With time between the pieces sequences may be cut; that must work too.
  Filter(bytes, pieces, vdx::CallerKeyFilter::kLoneEscMs / 2);
  Filter(bytes, pieces, vdx::CallerKeyFilter::kLoneEscMs + 1);
  return 0;
}
