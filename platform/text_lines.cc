/*
 * Cuts the bytes at the first chr(26), then copies out the pieces between LFs in one pass.
 */
#include "platform/text_lines.h"

namespace vdx {

std::vector<std::string> TextLines(std::string_view bytes) {
  if (size_t eof = bytes.find('\x1A'); eof != std::string_view::npos) bytes = bytes.substr(0, eof);
  std::vector<std::string> lines;
  size_t pos = 0;
  while (pos < bytes.size()) {
    size_t end = bytes.find('\n', pos);
    if (end == std::string_view::npos) end = bytes.size();
    std::string_view line = bytes.substr(pos, end - pos);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    lines.emplace_back(line);
    // After "a\n" pos is 2, the size, so no empty last line follows.
    pos = end + 1;
  }
  return lines;
}

}  // namespace vdx
