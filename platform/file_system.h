#pragma once
// The file system as one object handed to the code that uses files, so that a test can put a
// wrapper in its place that fails chosen calls (the Nth write, a full disk, a rename, a
// flush) or holds a byte-range lock as another node would. RealFileSystem is the disk;
// ForwardingFileSystem passes every call to another file system, so a test overrides only
// the call it means to fail.
//
// Paths are as platform/files.h describes them: DOS or Unix separators, drive letters mapped
// through VENDAX_DRIVE_X, every component looked up without regard to case. Errors are the
// run-time error numbers of files.h (0 success, 2 file not found, 5 access denied, 101 write
// error, ...). The environment is read here too, so that one object decides what the program
// sees of the system.

#include <sys/types.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/files.h"

namespace vdx {

// One open of a file. Reads and writes name their offset; there is no file position. Opens
// never deny others (DOS "deny none"). Closing, or destroying the object, drops its locks.
class OpenFile {
 public:
  virtual ~OpenFile() = default;

  // Reads up to size bytes at offset; *got says how many (fewer only at the end of the file).
  virtual IoError ReadAt(uint64_t offset, void* buffer, size_t size, size_t* got) = 0;
  // Writes all the bytes at offset (not for a file opened with OpenMode::kAppend).
  virtual IoError WriteAt(uint64_t offset, std::string_view data) = 0;
  // Writes the bytes at the end of the file in one write, so that appenders on other nodes
  // never interleave inside it; on failure nothing of it stays in the file (unless another
  // appender already wrote behind it).
  virtual IoError Append(std::string_view data) = 0;
  virtual IoError Size(uint64_t* size) = 0;
  virtual IoError Truncate(uint64_t size) = 0;
  // Flushes the file's contents to the disk.
  virtual IoError Sync() = 0;
  // Takes from the file's permissions every one outside allowed; *narrowed_from is set to
  // the mode before when that allowed more, and left alone otherwise.
  virtual IoError LimitMode(mode_t allowed, std::optional<mode_t>* narrowed_from) = 0;
  // Locks the byte range for this open, without waiting: false when another open holds a
  // conflicting lock, in this process or another, or another program holds a POSIX record
  // lock on it. A file open for reading only takes a shared lock. A length of 0 locks nothing.
  virtual bool TryLock(uint64_t offset, uint64_t length) = 0;
  virtual void Unlock(uint64_t offset, uint64_t length) = 0;
  // Closes the file, reporting what the system reports only then; later calls fail with 103.
  virtual IoError Close() = 0;

  // Reads exactly size bytes at offset, or fails with 100 (read past the end).
  IoError ReadExactAt(uint64_t offset, void* buffer, size_t size);
};

// What AppendBlock did to the mode of an existing file it was to keep within its mode bits.
struct ModeLimit {
  std::optional<mode_t> narrowed_from;  // the mode before, when it allowed more
  IoError error = kIoOk;                // why it could not be narrowed (appended all the same)
};

// A temporary file beside a file that is being replaced (FileSystem::ReplaceFile's steps).
struct TempFile {
  std::unique_ptr<OpenFile> file;
  std::string temp_path;    // the temporary file, a host path
  std::string target_path;  // the file it replaces, a host path (a symbolic link followed)
};

class FileSystem {
 public:
  virtual ~FileSystem() = default;

  // The value of an environment variable; std::nullopt when it is not set.
  virtual std::optional<std::string> GetEnv(std::string_view name) = 0;

  // The current directory (a host path), to go back to after another program ran;
  // std::nullopt when it cannot be read.
  virtual std::optional<std::string> CurrentDirectory() = 0;
  // Changes into the host directory; 0 or the run-time error number.
  virtual IoError ChangeDirectory(std::string_view host) = 0;

  // The lookups of files.h.
  virtual std::optional<std::string> ResolveExisting(std::string_view path) = 0;
  virtual std::optional<std::string> ResolveForCreate(std::string_view path) = 0;
  virtual bool FileExists(std::string_view path) = 0;
  // The file's stamp (files.h) when it exists.
  virtual std::optional<FileStamp> Stamp(std::string_view path) = 0;
  // The file's stamp when this file system remembers what it read and the file has settled:
  // last changed so long ago that a change now could not leave its stamp as it was (a change
  // within the same tick of a file system's clock could). A reader may then keep what it read
  // while the stamp stays the same. std::nullopt when the file is missing, changed just now,
  // or the file system remembers nothing (the disk itself: see CachingFileSystem).
  virtual std::optional<FileStamp> SettledStamp(std::string_view) { return std::nullopt; }
  virtual bool DirectoryExists(std::string_view path) = 0;
  // Names of the files in dir that match a DOS wildcard pattern, as files.h's FindFiles.
  virtual std::vector<std::string> FindFiles(std::string_view dir, std::string_view pattern) = 0;

  // Opens the path; mode_bits apply to a file the open creates. *file is set on success.
  IoError Open(std::string_view path, OpenMode mode, std::unique_ptr<OpenFile>* file,
               mode_t mode_bits = 0644) {
    return OpenPath(path, mode, mode_bits, file);
  }
  virtual IoError OpenPath(std::string_view path, OpenMode mode, mode_t mode_bits,
                           std::unique_ptr<OpenFile>* file) = 0;

  virtual IoError Remove(std::string_view path) = 0;
  // Renames a file; an existing file of the new name is never overwritten (5).
  virtual IoError Rename(std::string_view from, std::string_view to) = 0;
  virtual IoError MakeDirectory(std::string_view path) = 0;
  // Removes the temporary files of whole-file replaces of the path that a killed run left
  // behind (see files.h); only for a time when nothing can be replacing that file. Returns
  // how many it removed.
  virtual int RemoveStaleTempFiles(std::string_view path) = 0;

  // The steps of ReplaceFile. CreateTempBeside makes the temporary file next to the file the
  // path names, with that file's owner and mode when it exists (else mode_bits); a directory
  // of that name gives 5. RenameOver moves the temporary file over the target in one step.
  // SyncDirectoryOf flushes the directory entry of a host path.
  virtual IoError CreateTempBeside(std::string_view path, mode_t mode_bits, TempFile* temp) = 0;
  virtual IoError RenameOver(std::string_view from_host, std::string_view to_host) = 0;
  virtual IoError SyncDirectoryOf(std::string_view host) = 0;

  // Built on the calls above, so that a fault in any step shows:

  // The whole file.
  IoError ReadWholeFile(std::string_view path, std::string* contents);
  // Replaces the file whole: a temporary file beside it, written, flushed and renamed over
  // it, then the directory flushed. A reader sees the old or the new contents, never a mix;
  // on failure the old file is untouched and the temporary file removed.
  IoError ReplaceFile(std::string_view path, std::string_view contents, mode_t mode_bits = 0644);
  // Appends the block in one write (created with mode_bits when missing): the block is in
  // the file whole or not at all. durable also flushes it (and a new file's directory entry)
  // to the disk before returning. With limit, an existing file whose mode allows more than
  // mode_bits is narrowed to them before the block goes in, and *limit says what was done.
  IoError AppendBlock(std::string_view path, std::string_view block, mode_t mode_bits = 0644,
                      bool durable = false, ModeLimit* limit = nullptr);
};

// A whole-file replace (FileSystem::ReplaceFile) in two steps, for a writer that must put
// something else on the disk between them and have only a rename follow it: Prepare writes
// the new contents into a temporary file beside the file and flushes them; Commit renames
// that over the file and flushes the directory. Until Commit the old file stands; a replace
// never committed removes its temporary file when it goes.
class PendingReplace {
 public:
  explicit PendingReplace(FileSystem& files) : files_(files) {}
  ~PendingReplace();
  PendingReplace(const PendingReplace&) = delete;
  PendingReplace& operator=(const PendingReplace&) = delete;

  IoError Prepare(std::string_view path, std::string_view contents, mode_t mode_bits = 0644);
  // Fails with 103 (file not open) without a Prepare that succeeded.
  IoError Commit();

 private:
  FileSystem& files_;
  std::string temp_path_;    // empty: nothing prepared
  std::string target_path_;
};

// An environment lookup; empty means the process environment.
using EnvLookup = std::function<std::optional<std::string>(std::string_view name)>;

// The disk, and the process environment or the one given.
class RealFileSystem : public FileSystem {
 public:
  explicit RealFileSystem(EnvLookup env = {}) : env_(std::move(env)) {}

  std::optional<std::string> GetEnv(std::string_view name) override;
  std::optional<std::string> CurrentDirectory() override;
  IoError ChangeDirectory(std::string_view host) override;
  std::optional<std::string> ResolveExisting(std::string_view path) override;
  std::optional<std::string> ResolveForCreate(std::string_view path) override;
  bool FileExists(std::string_view path) override;
  std::optional<FileStamp> Stamp(std::string_view path) override;
  bool DirectoryExists(std::string_view path) override;
  std::vector<std::string> FindFiles(std::string_view dir, std::string_view pattern) override;
  IoError OpenPath(std::string_view path, OpenMode mode, mode_t mode_bits,
                   std::unique_ptr<OpenFile>* file) override;
  IoError Remove(std::string_view path) override;
  IoError Rename(std::string_view from, std::string_view to) override;
  IoError MakeDirectory(std::string_view path) override;
  int RemoveStaleTempFiles(std::string_view path) override;
  IoError CreateTempBeside(std::string_view path, mode_t mode_bits, TempFile* temp) override;
  IoError RenameOver(std::string_view from_host, std::string_view to_host) override;
  IoError SyncDirectoryOf(std::string_view host) override;

 private:
  // The path with its drive letter mapped through this file system's environment.
  std::optional<std::string> Host(std::string_view path);

  EnvLookup env_;
};

// Passes every call to another file system; a test derives from it and overrides the calls
// it means to change.
class ForwardingFileSystem : public FileSystem {
 public:
  explicit ForwardingFileSystem(FileSystem& target) : target_(target) {}

  std::optional<std::string> GetEnv(std::string_view name) override { return target_.GetEnv(name); }
  std::optional<std::string> CurrentDirectory() override { return target_.CurrentDirectory(); }
  IoError ChangeDirectory(std::string_view host) override { return target_.ChangeDirectory(host); }
  std::optional<std::string> ResolveExisting(std::string_view path) override {
    return target_.ResolveExisting(path);
  }
  std::optional<std::string> ResolveForCreate(std::string_view path) override {
    return target_.ResolveForCreate(path);
  }
  bool FileExists(std::string_view path) override { return target_.FileExists(path); }
  std::optional<FileStamp> Stamp(std::string_view path) override { return target_.Stamp(path); }
  std::optional<FileStamp> SettledStamp(std::string_view path) override {
    return target_.SettledStamp(path);
  }
  bool DirectoryExists(std::string_view path) override { return target_.DirectoryExists(path); }
  std::vector<std::string> FindFiles(std::string_view dir, std::string_view pattern) override {
    return target_.FindFiles(dir, pattern);
  }
  IoError OpenPath(std::string_view path, OpenMode mode, mode_t mode_bits,
                   std::unique_ptr<OpenFile>* file) override {
    return target_.OpenPath(path, mode, mode_bits, file);
  }
  IoError Remove(std::string_view path) override { return target_.Remove(path); }
  IoError Rename(std::string_view from, std::string_view to) override {
    return target_.Rename(from, to);
  }
  IoError MakeDirectory(std::string_view path) override { return target_.MakeDirectory(path); }
  int RemoveStaleTempFiles(std::string_view path) override {
    return target_.RemoveStaleTempFiles(path);
  }
  IoError CreateTempBeside(std::string_view path, mode_t mode_bits, TempFile* temp) override {
    return target_.CreateTempBeside(path, mode_bits, temp);
  }
  IoError RenameOver(std::string_view from_host, std::string_view to_host) override {
    return target_.RenameOver(from_host, to_host);
  }
  IoError SyncDirectoryOf(std::string_view host) override { return target_.SyncDirectoryOf(host); }

 protected:
  FileSystem& target() { return target_; }

 private:
  FileSystem& target_;
};

}  // namespace vdx
