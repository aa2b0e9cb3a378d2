#include "vdxcfg/write_check.h"

#include <string>

namespace vdx {

RecordStatus CheckWritable(FileSystem& files, std::string_view path) {
  if (!files.ResolveExisting(path)) return RecordStatus::Ok();
  std::unique_ptr<OpenFile> file;
  if (IoError e = files.Open(path, OpenMode::kReadWrite, &file); e != kIoOk) {
    return RecordStatus::IoFailure(e, "Cannot write " + std::string(path));
  }
  return RecordStatus::Ok();
}

}  // namespace vdx
