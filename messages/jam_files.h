#pragma once
// Where the four files of a JAM base lie. A base is named by the path of its files without
// their extension; the .JHR file must exist (found without regard to case, as every path
// here), and the other three are named beside it with its stem and the case of its
// extension, so a base of "general.jhr" gets "general.jdt" when that file is made.

#include <optional>
#include <string>
#include <string_view>

namespace vdx {

class FileSystem;

struct JamFilePaths {
  std::string header;     // .JHR, the host path found
  std::string text;       // .JDT
  std::string index;      // .JDX
  std::string last_read;  // .JLR
};

// The files of the base at path; std::nullopt when there is no .JHR file.
std::optional<JamFilePaths> FindJamFiles(FileSystem& files, std::string_view base);

}  // namespace vdx
