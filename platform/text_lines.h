#pragma once
// The lines of a text file that may come from DOS.

#include <string>
#include <string_view>
#include <vector>

namespace vdx {

// The lines of the file's bytes: LF or CR LF ends a line (the CR is taken off), chr(26) ends
// the file, and a last line without a line end counts. No lines for an empty file.
std::vector<std::string> TextLines(std::string_view bytes);

}  // namespace vdx
