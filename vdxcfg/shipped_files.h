#pragma once
// Where VDXCFG's shipped files are (VENDAX.LAN, its source, the sample screens, templates and
// catalogue), found from where the running program is: an installed vdxcfg has them in the
// installation's share/vendax/ (named relative to its bin/ directory, so an install under any
// prefix finds its own), a vdxcfg in a build tree in the build's dist/.

#include <string>
#include <string_view>

namespace vdx {

class FileSystem;

// The directory (without a trailing "/") of the first of installed_relative (counted from
// program_dir, the program's directory with its trailing "/") and program_dir + "dist" that
// holds VENDAX.LAN; "" when neither does.
std::string ShippedDirectory(FileSystem& files, std::string_view program_dir,
                             std::string_view installed_relative);

}  // namespace vdx
