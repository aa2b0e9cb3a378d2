/*
 * Joins candidate directories to program_dir, which must end in "/", and returns the first,
 * normalised, that holds VENDAX.LAN; the installed location is tried before dist.
 */
#include "vdxcfg/shipped_files.h"

#include <filesystem>

#include "platform/file_system.h"

namespace vdx {

std::string ShippedDirectory(FileSystem& files, std::string_view program_dir,
                             std::string_view installed_relative) {
  for (std::string_view below : {installed_relative, std::string_view("dist")}) {
    // Skipped because an empty name would make program_dir itself a candidate.
    if (below.empty()) continue;
    std::string dir = std::filesystem::path(std::string(program_dir) + std::string(below))
                          .lexically_normal()
                          .string();
    while (dir.size() > 1 && dir.back() == '/') dir.pop_back();
    if (files.FileExists(dir + "/VENDAX.LAN")) return dir;
  }
  return "";
}

}  // namespace vdx
