/*
 * Finds a base's .JHR on disk and derives the paths of its other three files from the name found,
 * without looking whether they exist.
 */
#include "messages/jam_files.h"

#include "messages/jam_records.h"
#include "platform/ascii.h"
#include "platform/file_system.h"

namespace vdx {

std::optional<JamFilePaths> FindJamFiles(FileSystem& files, std::string_view base) {
  std::optional<std::string> header =
      files.ResolveExisting(std::string(base) + kJamHeaderExtension);
  if (!header || !files.FileExists(*header)) return std::nullopt;
  const size_t extension_size = std::string_view(kJamHeaderExtension).size();
  const std::string stem = header->substr(0, header->size() - extension_size);
  // The last letter alone decides, so even "general.Jhr" gives lower-case names beside it.
  const bool lower = header->back() == 'r';
  const auto beside = [&](std::string_view extension) {
    std::string name = stem;
    for (const char c : extension) name += lower ? AsciiLower(c) : c;
    return name;
  };
  return JamFilePaths{*header, beside(kJamTextExtension), beside(kJamIndexExtension),
                      beside(kJamLastReadExtension)};
}

}  // namespace vdx
