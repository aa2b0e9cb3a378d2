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
#include <optional>
#include <string>
#include <string_view>
#include <vector>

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
constexpr IoError kIoInvalidFormat = 11;
constexpr IoError kIoNotSameDevice = 17;
constexpr IoError kIoWriteProtected = 150;
constexpr IoError kIoDriveNotReady = 152;

// The run-time error number for an errno value (ENOENT 2, ENOTDIR 3, EMFILE 4, EACCES 5,
// EBADF 6, EROFS 150, ENXIO 152, ENOSPC and EIO on write 101, ...; the full table is in
// files.cc). for_write picks 101 over 100 for generic failures.
IoError IoErrorFromErrno(int err, bool for_write = false);

// The path with "\" turned into "/" and a leading drive letter mapped; no lookup. An
// unmapped drive gives std::nullopt.
std::optional<std::string> HostPath(std::string_view path);

// The existing file or directory that the path names, found case-insensitively component by
// component (an exact match wins over a case-folded one); std::nullopt when it does not exist.
std::optional<std::string> ResolveExisting(std::string_view path);

// The host path at which to create the file the path names: the directories resolved
// case-insensitively, an existing file of that name reused, otherwise the last component as
// given. std::nullopt when a directory on the way does not exist.
std::optional<std::string> ResolveForCreate(std::string_view path);

bool FileExists(std::string_view path);       // a regular file (or device) exists there
bool DirectoryExists(std::string_view path);  // a directory exists there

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

// An open file. Opens never deny other processes (DOS "deny none"); locks are POSIX record
// locks on byte ranges and never wait.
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
  void Close();

  // Reads up to size bytes; *got says how many (0 at the end of the file).
  IoError Read(void* buffer, size_t size, size_t* got);
  // Reads exactly size bytes or fails with 100 (read past the end).
  IoError ReadExact(void* buffer, size_t size);
  // Writes all bytes or fails with 101.
  IoError Write(const void* data, size_t size);
  IoError Write(std::string_view data) { return Write(data.data(), data.size()); }
  IoError Seek(uint64_t offset);
  IoError Size(uint64_t* size) const;
  IoError Truncate(uint64_t size);
  IoError Sync();

  // Non-waiting locks; false when another process holds a conflicting lock. These are POSIX
  // record locks, which belong to the process: locks of one process never conflict with each
  // other, and closing any descriptor of the file drops all of the process's locks on it. A
  // file open for reading only takes a shared lock. A length of 0 locks nothing.
  bool TryLock(uint64_t offset, uint64_t length);
  void Unlock(uint64_t offset, uint64_t length);

  int fd() const { return fd_; }

 private:
  int fd_ = -1;
};

// The whole file.
IoError ReadWholeFile(std::string_view path, std::string* contents);

// Replaces the file whole: writes a temporary file beside it, flushes it to disk and renames
// it over the old one, so a reader sees either the old or the new contents, never a mix. The
// new file keeps the old one's permissions (and owner, where allowed), or gets mode_bits when
// it is new. A symbolic link is kept and the file it points to replaced. On failure the old
// file is untouched and the temporary file removed.
IoError ReplaceFile(std::string_view path, std::string_view contents, mode_t mode_bits = 0644);

// Removes the temporary files that ReplaceFile makes beside the file the path names (a dot,
// the file's name in any case, ".tmp" and 16 hexadecimal digits) and finds there: left by a
// run that was killed half-way. Only for a time when nothing can be replacing that file.
// Returns how many it removed.
int RemoveStaleTempFiles(std::string_view path);

// Appends the block to the file (created with mode_bits when missing) in one write with
// O_APPEND, so concurrent appenders never interleave inside a block, and a block is in the
// file whole or not at all. durable also flushes it to disk before returning.
IoError AppendBlock(std::string_view path, std::string_view block, mode_t mode_bits = 0644,
                    bool durable = false);

IoError RemoveFile(std::string_view path);
IoError RenameFile(std::string_view from, std::string_view to);
IoError MakeDirectory(std::string_view path);

// The directory of the running executable, with a trailing "/".
std::string ProgramDirectory();

}  // namespace vdx
