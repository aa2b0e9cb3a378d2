/*
 * Splits CR LF text into lines and joins it again, so that a test can replace one line by its
 * number.
 */
#include "tests/testkit/drop_file_lines.h"

namespace vdx::testing {

std::vector<std::string> SplitLines(const std::string& text) {
  std::vector<std::string> lines;
  for (size_t at = 0; at < text.size();) {
    size_t end = text.find("\r\n", at);
    // A last line without CR LF counts too: "a\r\nb" gives "a" and "b", and JoinedLines then ends
    // both.
    if (end == std::string::npos) end = text.size();
    lines.push_back(text.substr(at, end - at));
    at = end + 2;
  }
  return lines;
}

std::string JoinedLines(const std::vector<std::string>& lines, const std::string& end) {
  std::string text;
  for (const std::string& line : lines) text += line + end;
  return text;
}

std::string WithLine(std::vector<std::string> lines, int number, std::string text) {
  // Number 0 or one past the last line makes at() throw.
  lines.at(static_cast<size_t>(number - 1)) = std::move(text);
  return JoinedLines(lines);
}

}  // namespace vdx::testing
