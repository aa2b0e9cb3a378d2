/*
 * Tests write access by opening an existing file read-write, without writing to it.
 */
#include "config/write_check.h"

#include <string>

#include "platform/files.h"

namespace vdx {

RecordStatus CheckWritable(std::string_view path) {
  // A path that resolves to nothing passes unopened.
  if (!ResolveExisting(path)) return RecordStatus::Ok();
  File file;
  if (IoError e = file.Open(path, OpenMode::kReadWrite); e != kIoOk) {
    return RecordStatus::IoFailure(e, "Cannot write " + std::string(path));
  }
  return RecordStatus::Ok();
}

}  // namespace vdx
