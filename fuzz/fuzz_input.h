#pragma once
// Fuzz inputs that carry more than one thing (a file and the caller's keys, a drop file and
// a session record) hold them as parts with a separator line between them, so a plain file
// is a valid input on its own: it is the first part, and the others are empty.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace vdx::fuzz {

// What stands between two parts.
inline constexpr std::string_view kPartSeparator = "\n--vdx-part--\n";

// The first count parts of the input; missing ones are empty, and the last one takes the
// rest (separators included).
inline std::vector<std::string_view> SplitParts(const uint8_t* data, size_t size, size_t count) {
  std::string_view rest(reinterpret_cast<const char*>(data), size);
  std::vector<std::string_view> parts;
  while (parts.size() + 1 < count) {
    const size_t at = rest.find(kPartSeparator);
    if (at == std::string_view::npos) break;
    parts.push_back(rest.substr(0, at));
    rest.remove_prefix(at + kPartSeparator.size());
  }
  parts.push_back(rest);
  while (parts.size() < count) parts.push_back({});
  return parts;
}

// Parts joined into one input (for seeds).
inline std::string JoinParts(const std::vector<std::string>& parts) {
  std::string joined;
  for (size_t i = 0; i < parts.size(); ++i) {
    if (i > 0) joined += kPartSeparator;
    joined += parts[i];
  }
  return joined;
}

// Byte index of a part as a small number (0 when the part is shorter): lets one input choose
// options such as the BBS's environment or the caller's terminal.
inline unsigned OptionByte(std::string_view part, size_t index = 0) {
  return index < part.size() ? static_cast<unsigned char>(part[index]) : 0;
}

}  // namespace vdx::fuzz
