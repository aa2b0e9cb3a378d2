#include "vdxcfg/write_check.h"

#include <string>

namespace vdx {

Status CheckWritable(FileSystem& files, std::string_view path) {
  if (!files.ResolveExisting(path)) return Status::Ok();
  std::unique_ptr<OpenFile> file;
  if (IoError e = files.Open(path, OpenMode::kReadWrite, &file); e != kIoOk) {
    return Status::IoFailure(e, "Cannot write " + std::string(path));
  }
  return Status::Ok();
}

}  // namespace vdx
