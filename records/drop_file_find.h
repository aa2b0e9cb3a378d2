#pragma once
// Which drop file the door starts from. The door's first parameter names the node's drop-file
// directory or the drop file itself. In a directory the door takes, in this order:
// DORINFO1.DEF with EXITINFO.BBS (the only pair whose record the door writes back), then
// DOOR32.SYS, then DOOR.SYS; names in any case.

#include <string>
#include <string_view>

#include "platform/status.h"

namespace vdx {

class FileSystem;

enum class DropFileKind { kDorinfo, kDoor32, kDoorSys };

// The file's name as the door reports it: "DORINFO1.DEF", "DOOR32.SYS", "DOOR.SYS".
const char* DropFileName(DropFileKind kind);

struct DropFile {
  DropFileKind kind = DropFileKind::kDorinfo;
  // The drop-file directory as the first parameter gave it (the file's directory when the
  // parameter names a file; "" for the current directory).
  std::string directory;
  // The drop file: the directory (with a separator) followed by the file's name.
  std::string path;
};

// The drop file the parameter leads to. A directory without a DOOR32.SYS or DOOR.SYS, or
// one that does not exist, is read as DORINFO1.DEF with EXITINFO.BBS, which then report what
// is missing. A parameter that names a file other than these three is an End status with
// reason 4 that says so.
[[nodiscard]] Status FindDropFile(FileSystem& files, std::string_view parameter, DropFile* found);

}  // namespace vdx
