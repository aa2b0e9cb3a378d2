/*
 * Tells the two kinds of message base apart by looking for a header file at the configured path.
 */
#include "records/message_base_kind.h"

#include "platform/file_system.h"

namespace vdx {

MessageBasePlace FindMessageBase(FileSystem& files, std::string_view path) {
  std::string_view base = path;
  while (!base.empty() && (base.back() == '/' || base.back() == '\\')) base.remove_suffix(1);
  // A path of separators alone trims to nothing; without this check "/" would look up a bare
  // ".JHR".
  if (!base.empty() && files.FileExists(std::string(base) + kJamHeaderExtension)) {
    return {MessageBaseKind::kJam, std::string(base)};
  }
  return {MessageBaseKind::kHudson, std::string(path)};
}

const char* MessageBaseKindName(MessageBaseKind kind) {
  return kind == MessageBaseKind::kJam ? "JAM" : "Hudson";
}

}  // namespace vdx
