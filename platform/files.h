#pragma once
// Files and paths. DOS paths ("C:\RA\MSGBASE\EXITINFO.BBS") and Unix paths are both
// accepted: "\" and "/" separate components, a drive letter X: stands for the directory in
// the environment variable VENDAX_DRIVE_X (an unmapped drive does not exist), and every
// component is looked up without regard to case, so "exitinfo.bbs" finds EXITINFO.BBS.
//
// Errors are the run-time error numbers that sysops know from DOS programs (IoError): 0 for
// success, 2 file not found, 3 path not found, 4 too many open files, 5 access denied,
// 100 read past the end, 101 write error, 103 file not open, ...

#include <sys/types.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

struct stat;

namespace vdx {

using IoError = int;
constexpr IoError kIoOk = 0;
constexpr IoError kIoFileNotFound = 2;
constexpr IoError kIoPathNotFound = 3;
constexpr IoError kIoTooManyFiles = 4;
constexpr IoError kIoAccessDenied = 5;
constexpr IoError kIoReadPastEnd = 100;
constexpr IoError kIoWriteError = 101;
constexpr IoError kIoFileNotOpen = 103;
constexpr IoError kIoBadHandle = 6;
constexpr IoError kIoNotEnoughMemory = 8;
constexpr IoError kIoInvalidFormat = 11;      // a damaged text file
constexpr IoError kIoBadNumericFormat = 106;  // a number that is not one
constexpr IoError kIoNotSameDevice = 17;
constexpr IoError kIoLockViolation = 33;      // a region another process has locked
constexpr IoError kIoWriteProtected = 150;
constexpr IoError kIoDriveNotReady = 152;

// The run-time error number for an errno value (ENOENT 2, ENOTDIR 3, EMFILE 4, EACCES 5,
// EBADF 6, EROFS 150, ENXIO 152, ENOSPC and EIO on write 101, ...; the full table is in
// files.cc). for_write picks 101 over 100 for generic failures.
IoError IoErrorFromErrno(int err, bool for_write = false);

// An environment lookup; empty means the process environment.
using EnvLookup = std::function<std::optional<std::string>(std::string_view name)>;

// The variable from env, or from the process environment when env is empty.
std::optional<std::string> LookUpEnv(const EnvLookup& env, std::string_view name);

// The path with "\" turned into "/" and a leading drive letter mapped through env's
// VENDAX_DRIVE_X; no lookup. An unmapped drive gives std::nullopt.
std::optional<std::string> HostPath(std::string_view path, const EnvLookup& env = {});

// The directory path with a separator at its end: "\" appended unless it is empty (the
// current directory) or already ends in "\" or "/".
std::string WithTrailingSeparator(std::string_view dir);

// What path lookups may remember from one call to the next (CachingFileSystem keeps it, see
// caching_file_system.h). The lookups below remember nothing when given none.
class LookupMemory {
 public:
  virtual ~LookupMemory() = default;
  // The entry of the directory (a host path: "" for the current one, else ending in "/")
  // that stands for name without regard to case: the first in byte order that folds to it.
  virtual std::optional<std::string> FoldedEntry(const std::string& dir, std::string_view name) = 0;
  // What a walk would find for the host path, as an earlier walk's answer shows it while that
  // can still be the walk's answer; std::nullopt when nothing is remembered or it no longer
  // holds. Asked before the path is tried as given: where the answer cannot rule out that the
  // path now exists as given, the memory tries that itself first.
  virtual std::optional<std::string> Recall(const std::string& asked) = 0;
  // What a walk found for the host path.
  virtual void Remember(const std::string& asked, const std::string& found) = 0;
};

// The existing file or directory that the path names, found case-insensitively component by
// component (an exact match wins over a case-folded one); std::nullopt when it does not exist.
// st, when given, gets the stat of what was found.
std::optional<std::string> ResolveExisting(std::string_view path, LookupMemory* memory = nullptr,
                                           struct stat* st = nullptr);

// The host path at which to create the file the path names: the directories resolved
// case-insensitively, an existing file of that name reused, otherwise the last component as
// given. std::nullopt when a directory on the way does not exist.
std::optional<std::string> ResolveForCreate(std::string_view path, LookupMemory* memory = nullptr);

// One entry of a directory: its name, and whether it is a directory when the entry itself
// says so (std::nullopt for a symbolic link, whose target may change while the directory
// holding it does not, and where the file system does not tell).
struct DirEntry {
  std::string name;
  std::optional<bool> directory;
};
// Reads the entries of the directory at the host path ("" for the current one); *st gets the
// directory's stat as it was read. false when it cannot be read.
bool ReadDirectory(const std::string& dir, std::vector<DirEntry>* entries, struct stat* st);

// The names of a directory's entries by their case-folded form, each standing for the first
// (in byte order) entry that folds to it.
using FoldedNames = std::unordered_map<std::string, std::string>;
FoldedNames FoldedNamesOf(const std::vector<DirEntry>& entries);
// The name as FoldedNames keys it.
std::string FoldedName(std::string_view name);

// Whether the name matches a DOS wildcard pattern, as FindFiles below matches.
bool MatchesDosPattern(std::string_view pattern, std::string_view name);
// The names FindFiles gives for the entries of the directory dir (a host path: "" for the
// current one, else ending in "/"): an entry that does not say whether it is a directory (a
// symbolic link) is looked at from dir, and then *looked, when given, is set.
std::vector<std::string> MatchingFiles(const std::string& dir, const std::vector<DirEntry>& entries,
                                       std::string_view pattern, bool* looked = nullptr);

// The host path's directory part (with its trailing "/", maybe empty) and its last name.
std::pair<std::string, std::string> SplitHostPath(const std::string& host);

bool FileExists(std::string_view path);       // a regular file (or device) exists there
bool DirectoryExists(std::string_view path);  // a directory exists there

// What tells a file's contents apart while they stay the same: the file itself, its size and
// its times (every write sets the modification and change times).
struct FileStamp {
  uint64_t device = 0;
  uint64_t inode = 0;
  uint64_t size = 0;
  int64_t modified_ns = 0;
  int64_t changed_ns = 0;
  bool operator==(const FileStamp&) const = default;
};

// The stamp of the file the path names; std::nullopt when there is none.
std::optional<FileStamp> StampOfFile(std::string_view path);
// The stamp of the file a stat describes; std::nullopt for a directory.
std::optional<FileStamp> StampFromStat(const struct stat& st);

// Names (not paths) of the files in a directory that match a DOS wildcard pattern
// ("VDXHELP1.*", "*.MSG"), case-insensitively, sorted. An empty dir is the current one.
// '*' matches any run and '?' one character (or none at the end of a name, as on DOS); a
// pattern with "." matches name and extension apart, so "NAME.*" also finds NAME. Directories
// and hidden (dot) names are not listed.
std::vector<std::string> FindFiles(std::string_view dir, std::string_view pattern);

enum class OpenMode {
  kRead,       // existing file, read only
  kReadWrite,  // existing file, read and write
  kCreate,     // create or truncate, read and write
  kAppend,     // create if missing, writes go to the end
};

// An open file: the body of RealFileSystem's open files. Opens never deny other processes
// (DOS "deny none"); locks are open-file-description locks on byte ranges and never wait.
class File {
 public:
  File() = default;
  ~File();
  File(File&& other) noexcept;
  File& operator=(File&& other) noexcept;
  File(const File&) = delete;
  File& operator=(const File&) = delete;

  // Opens the path (looked up as ResolveExisting / ResolveForCreate say). mode_bits apply to
  // a newly created file.
  IoError Open(std::string_view path, OpenMode mode, mode_t mode_bits = 0644);
  bool IsOpen() const { return fd_ >= 0; }
  // Closes the file; a failure the system reports only now is returned (the file is closed
  // all the same).
  IoError Close();

  // Reads up to size bytes; *got says how many (0 at the end of the file).
  IoError Read(void* buffer, size_t size, size_t* got);
  // Reads exactly size bytes or fails with 100 (read past the end).
  IoError ReadExact(void* buffer, size_t size);
  // Writes all bytes or fails with 101.
  IoError Write(const void* data, size_t size);
  IoError Write(std::string_view data) { return Write(data.data(), data.size()); }
  // Reads and writes at an offset, leaving the file position alone. A read that comes short
  // at or past the size a regular file had when it was opened is its end: it is not asked
  // again only to find nothing more.
  IoError ReadAt(uint64_t offset, void* buffer, size_t size, size_t* got);
  IoError WriteAt(uint64_t offset, std::string_view data);
  // Writes the block at the end of the file in one write (the file must be open with
  // OpenMode::kAppend); a partial write is taken back out unless another appender has
  // written behind it.
  IoError AppendOnce(std::string_view block);
  IoError Seek(uint64_t offset);
  IoError Size(uint64_t* size) const;
  IoError Truncate(uint64_t size);
  IoError Sync();
  // Takes from the file's permissions every one outside allowed; *narrowed_from is set to
  // the mode before when that allowed more.
  IoError LimitMode(mode_t allowed, std::optional<mode_t>* narrowed_from);

  // Non-waiting locks; false when another open of the file holds a conflicting lock. These
  // are open-file-description locks: they belong to this open, so two opens in one process
  // contend as two processes do, closing this open drops only its own locks, and they
  // conflict with the POSIX record locks other programs take. A file open for reading only
  // takes a shared lock. A length of 0 locks nothing.
  bool TryLock(uint64_t offset, uint64_t length);
  void Unlock(uint64_t offset, uint64_t length);

  int fd() const { return fd_; }
  // Takes over an open descriptor.
  static File Adopt(int fd) {
    File file;
    file.fd_ = fd;
    return file;
  }

 private:
  int fd_ = -1;
  std::optional<uint64_t> size_at_open_;  // of a regular file
};

// The steps of a whole-file replace (FileSystem::ReplaceFile puts them together).
// Opens a new temporary file beside the existing file or directory entry the host path
// names: a hidden name that nobody else uses, with the old file's owner (where allowed) and
// permissions, or mode_bits when there is no old file. *target is the file to replace: a
// symbolic link is kept and the file it points to replaced. A directory there gives 5.
IoError CreateTempFileBeside(std::string_view host, mode_t mode_bits, File* file, std::string* temp,
                             std::string* target);
// Renames from over to in one step (an existing file at to is replaced).
IoError RenameOverFile(std::string_view from_host, std::string_view to_host);
// Flushes the directory entry of a new or renamed file.
IoError SyncDirectoryOfFile(std::string_view host);

// Removes the temporary files that a whole-file replace makes beside the file the path
// names (a dot, the file's name in any case, ".tmp" and 16 hexadecimal digits) and finds
// there: left by a run that was killed half-way. Only for a time when nothing can be
// replacing that file. Returns how many it removed.
int RemoveStaleTempFiles(std::string_view path);

IoError RemoveFile(std::string_view path);
IoError RenameFile(std::string_view from, std::string_view to);
IoError MakeDirectory(std::string_view path);

// The directory of the running executable, with a trailing "/".
std::string ProgramDirectory();

}  // namespace vdx
