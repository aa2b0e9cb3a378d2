/*
 * Cleans typed directory names for storing and strips the separator again before the file system
 * is asked about them.
 */
#include "vdxcfg/dir_check.h"

#include <algorithm>

#include "platform/file_system.h"

namespace vdx {

void NormaliseDir(std::string& path) {
  path.erase(std::remove(path.begin(), path.end(), ' '), path.end());
  path = WithTrailingSeparator(path);
}

std::string WithoutTrailingSlash(std::string_view path) {
  std::string result(path);
  // Three characters with a colon second is a drive root: "C:\" cut to "C:" would no longer name
  // the root.
  const bool root = result.size() == 1 || (result.size() == 3 && result[1] == ':');
  if (!root && !result.empty() && (result.back() == '\\' || result.back() == '/')) {
    result.pop_back();
  }
  return result;
}

bool DirExists(FileSystem& files, std::string_view path) {
  if (path.empty()) return true;
  return files.DirectoryExists(WithoutTrailingSlash(path));
}

}  // namespace vdx
