#pragma once
// The check made before a data file is replaced whole. A file is replaced by writing a new one
// beside it and renaming it over the old name, which a read-only file does not stop; so the
// old file is first opened for writing, and one that cannot be (a read-only file) is refused
// with the run-time error that writing to it in place would give.

#include <string_view>

#include "platform/file_system.h"
#include "platform/status.h"

namespace vdx {

// Ok when no file is at path (it will be created) or the file there can be opened for
// writing; otherwise the failure (access denied for a read-only file).
Status CheckWritable(FileSystem& files, std::string_view path);

}  // namespace vdx
