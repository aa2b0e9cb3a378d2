/*
 * Decides which drop file to start from, by the parameter and by which files exist. A parameter
 * that is an existing file is matched by its name alone, and a name that does not match ends the
 * search with an End status. Otherwise the parameter is taken as a directory, and the first match
 * in a fixed order wins.
 */
#include "records/drop_file_find.h"

#include "platform/door_strings.h"
#include "platform/file_system.h"
#include "platform/files.h"
#include "platform/session_end.h"

namespace vdx {
namespace {

constexpr DropFileKind kKinds[] = {DropFileKind::kDorinfo, DropFileKind::kDoor32,
                                   DropFileKind::kDoorSys};

// Where the last name of a path begins ("\" and "/" both separate).
size_t NameStart(std::string_view path) {
  // The separator stays with the directory: in "node/DOOR.SYS" the name starts at 5 and the
  // directory is "node/".
  const size_t slash = path.find_last_of("/\\");
  return slash == std::string_view::npos ? 0 : slash + 1;
}

}  // namespace

const char* DropFileName(DropFileKind kind) {
  switch (kind) {
    case DropFileKind::kDoor32: return "DOOR32.SYS";
    case DropFileKind::kDoorSys: return "DOOR.SYS";
    case DropFileKind::kDorinfo: break;
  }
  return "DORINFO1.DEF";
}

Status FindDropFile(FileSystem& files, std::string_view parameter, DropFile* found) {
  const std::string given(parameter);
  if (!given.empty() && files.FileExists(given)) {
    const size_t name_at = NameStart(given);
    const std::string name = UpperCase(given.substr(name_at));
    for (const DropFileKind kind : kKinds) {
      if (name != DropFileName(kind)) continue;
      found->kind = kind;
      found->directory = given.substr(0, name_at);
      found->path = given;
      return Status::Ok();
    }
    return Status::End(reason::kDorinfoMissing,
                       given + " is not a drop file the door reads (DORINFO1.DEF with "
                               "EXITINFO.BBS, DOOR32.SYS or DOOR.SYS)");
  }
  const std::string dir = WithOwnSeparator(given);
  const bool dorinfo_pair =
      files.FileExists(dir + "DORINFO1.DEF") && files.FileExists(dir + "EXITINFO.BBS");
  // Set before the search, so a directory with none of the files still gives DORINFO1.DEF and Ok.
  found->kind = DropFileKind::kDorinfo;
  found->directory = given;
  if (!dorinfo_pair) {
    // DOOR32.SYS is tried first, and the break keeps DOOR.SYS from replacing it.
    for (const DropFileKind kind : {DropFileKind::kDoor32, DropFileKind::kDoorSys}) {
      if (files.FileExists(dir + DropFileName(kind))) {
        found->kind = kind;
        break;
      }
    }
  }
  found->path = dir + DropFileName(found->kind);
  return Status::Ok();
}

}  // namespace vdx
