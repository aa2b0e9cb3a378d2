#pragma once
// Text drop files for tests, as lines that a test changes one at a time.

#include <string>
#include <vector>

namespace vdx::testing {

// The lines of a text whose lines end in CR LF.
std::vector<std::string> SplitLines(const std::string& text);
// The lines, each followed by end.
std::string JoinedLines(const std::vector<std::string>& lines, const std::string& end = "\r\n");
// The lines joined with CR LF, line number (1-based) replaced by text.
std::string WithLine(std::vector<std::string> lines, int number, std::string text);

}  // namespace vdx::testing
