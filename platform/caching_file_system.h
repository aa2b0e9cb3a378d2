#pragma once
// A file system that remembers what its lookups found, in front of the disk or a wrapper of
// it: the door asks for the same screens, drop files and logs at every menu, and each of
// those names, found without regard to case, would otherwise cost a walk that reads every
// directory on the way; the menu searches its directory for the help screens every time.
// What it remembers:
// - the listings of directories walked through or searched with a wildcard, while each
//   directory is unchanged (FindFiles is answered from the listing; whether a symbolic link
//   in it leads to a directory is looked at on every search);
// - the answer for each path found, while it can still be the walk's answer;
// - that a file has settled (FileSystem::SettledStamp), so a reader may keep what it read.
// A directory's listing, an answer found by its directory and a file's settled stamp count
// only once the directory or file was last changed well before now (2 seconds, no less than
// the coarsest tick of a file system's clock), so that a later change cannot fall in the same
// tick and leave its times as they were. "Now" is the clock given, which a test moves on
// instead of waiting.
//
// Whether a path exists, and a file's stamp, come from the stat of what the lookup found.
// Everything else goes to the file system below, with the host path found here in place of
// the path asked for (the one below then finds it as it stands); a path that is not found
// goes down as asked, for the file system below to report.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/file_system.h"

namespace vdx {

// Seconds since 1970 by the clock that sets the times of files.
using FileTimeClock = std::function<int64_t()>;
// The system's clock.
int64_t SystemFileTime();

class CachingFileSystem : public ForwardingFileSystem {
 public:
  explicit CachingFileSystem(FileSystem& target, FileTimeClock now = SystemFileTime);
  ~CachingFileSystem() override;
  CachingFileSystem(const CachingFileSystem&) = delete;
  CachingFileSystem& operator=(const CachingFileSystem&) = delete;

  std::optional<std::string> ResolveExisting(std::string_view path) override;
  std::optional<std::string> ResolveForCreate(std::string_view path) override;
  bool FileExists(std::string_view path) override;
  std::optional<FileStamp> Stamp(std::string_view path) override;
  std::optional<FileStamp> SettledStamp(std::string_view path) override;
  bool DirectoryExists(std::string_view path) override;
  std::vector<std::string> FindFiles(std::string_view dir, std::string_view pattern) override;
  IoError OpenPath(std::string_view path, OpenMode mode, mode_t mode_bits,
                   std::unique_ptr<OpenFile>* file) override;
  IoError Remove(std::string_view path) override;
  IoError Rename(std::string_view from, std::string_view to) override;
  IoError MakeDirectory(std::string_view path) override;
  int RemoveStaleTempFiles(std::string_view path) override;
  IoError CreateTempBeside(std::string_view path, mode_t mode_bits, TempFile* temp) override;

 private:
  class Memory;

  // The path with its drive letter mapped through the environment of the file system below.
  std::optional<std::string> Host(std::string_view path);
  // The host path the path names, found as ResolveExisting finds it; *st, when given, gets
  // its stat.
  std::optional<std::string> Found(std::string_view path, struct stat* st);
  // What to hand the file system below for the path: the host path found for it (as an
  // existing file or one to create), else the path as asked.
  std::string Below(std::string_view path, bool for_create);

  std::unique_ptr<Memory> memory_;
};

}  // namespace vdx
