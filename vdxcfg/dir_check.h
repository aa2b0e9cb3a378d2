#pragma once
// The Paths form's handling of directory names as the sysop types them.

#include <string>
#include <string_view>

namespace vdx {

class FileSystem;

// Removes every space; when the result is not empty and does not end in a separator ("\", or
// "/" as sysops type it on this system), appends "\".
void NormaliseDir(std::string& path);

// Whether the directory exists. A trailing "\" or "/" is ignored; an empty path is the current
// directory and so exists.
bool DirExists(FileSystem& files, std::string_view path);

// The path as given to the directory calls: without its trailing "\" or "/", except for a root
// ("\" or "C:\") which keeps it.
std::string WithoutTrailingSlash(std::string_view path);

}  // namespace vdx
