#pragma once
// Which kind of message base the configured path names. A JAM base is named by the path of
// its files without extension, a Hudson base by its directory: the path names a JAM base
// when, with any trailing separator taken off, it plus ".JHR" is an existing file (found
// without regard to case); otherwise it is a Hudson directory, as it always was.

#include <string>
#include <string_view>

namespace vdx {

class FileSystem;

enum class MessageBaseKind { kHudson, kJam };

// What a JAM base's path is completed with to name its header file.
inline constexpr char kJamHeaderExtension[] = ".JHR";

struct MessageBasePlace {
  MessageBaseKind kind = MessageBaseKind::kHudson;
  // JAM: the base without trailing separators; Hudson: the directory as given, the file names
  // to be appended to it as they stand.
  std::string path;
};

MessageBasePlace FindMessageBase(FileSystem& files, std::string_view path);

// "JAM" or "Hudson".
const char* MessageBaseKindName(MessageBaseKind kind);

}  // namespace vdx
