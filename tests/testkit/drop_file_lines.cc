#include "tests/testkit/drop_file_lines.h"

namespace vdx::testing {

std::string JoinedLines(const std::vector<std::string>& lines, const std::string& end) {
  std::string text;
  for (const std::string& line : lines) text += line + end;
  return text;
}

std::string WithLine(std::vector<std::string> lines, int number, std::string text) {
  lines.at(static_cast<size_t>(number - 1)) = std::move(text);
  return JoinedLines(lines);
}

}  // namespace vdx::testing
