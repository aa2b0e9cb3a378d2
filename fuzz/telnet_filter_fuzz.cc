// Telnet input from the network: commands, negotiations and subnegotiations in any order,
// cut anywhere. The filter must give the same data bytes however the input is split, and
// never more bytes than came in.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz/fuzz_check.h"
#include "platform/telnet_filter.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view in(reinterpret_cast<const char*>(data), size);

  vdx::TelnetInputFilter whole_filter;
  std::string whole;
  whole_filter.Feed(in, &whole);

  // The same bytes in reads of 1 to 8 bytes, the lengths taken from the bytes themselves.
  vdx::TelnetInputFilter split_filter;
  std::string split;
  for (size_t at = 0; at < in.size();) {
    const size_t n = 1 + static_cast<unsigned char>(in[at]) % 8;
    split_filter.Feed(in.substr(at, n), &split);
    at += n;
  }

  if (whole != split) {
    vdx::fuzz::Fail("split input gave %zu data bytes, whole input %zu", split.size(),
                 whole.size());
  }
  if (whole.size() > in.size()) vdx::fuzz::Fail("more data bytes than bytes received");
  return 0;
}
