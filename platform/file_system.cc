/*
 * Carries out file operations on the disk and builds whole-file reads, replaces and block appends
 * from the virtual steps of FileSystem and OpenFile, so a derived class that changes one step
 * changes these too. RealFileSystem first maps a path's drive letter through its own environment,
 * then hands the host path to the functions of files.h; an opened File is wrapped so that callers
 * see just an OpenFile. A replace runs through PendingReplace: Prepare must succeed before Commit,
 * and the stored temporary path tells Commit and the destructor whether a file is waiting.
 */
#include "platform/file_system.h"

#include "platform/process.h"

namespace vdx {
namespace {

class RealOpenFile : public OpenFile {
 public:
  explicit RealOpenFile(File file) : file_(std::move(file)) {}

  IoError ReadAt(uint64_t offset, void* buffer, size_t size, size_t* got) override {
    return file_.ReadAt(offset, buffer, size, got);
  }
  IoError WriteAt(uint64_t offset, std::string_view data) override {
    return file_.WriteAt(offset, data);
  }
  IoError Append(std::string_view data) override { return file_.AppendOnce(data); }
  IoError Size(uint64_t* size) override { return file_.Size(size); }
  IoError Truncate(uint64_t size) override { return file_.Truncate(size); }
  IoError Sync() override { return file_.Sync(); }
  IoError LimitMode(mode_t allowed, std::optional<mode_t>* narrowed_from) override {
    return file_.LimitMode(allowed, narrowed_from);
  }
  bool TryLock(uint64_t offset, uint64_t length) override { return file_.TryLock(offset, length); }
  void Unlock(uint64_t offset, uint64_t length) override { file_.Unlock(offset, length); }
  // File::Close reports success on a file that is already closed, so the test of IsOpen is what
  // makes a second Close fail with 103.
  IoError Close() override { return file_.IsOpen() ? file_.Close() : kIoFileNotOpen; }

 private:
  File file_;
};

}  // namespace

// ReadAt does not treat a short read as an error, so the count is compared here. In a file of 8
// bytes, 4 bytes asked for at offset 6 give got == 2 and kIoReadPastEnd; those 2 bytes are in the
// buffer all the same.
IoError OpenFile::ReadExactAt(uint64_t offset, void* buffer, size_t size) {
  size_t got = 0;
  if (IoError e = ReadAt(offset, buffer, size, &got); e != kIoOk) return e;
  return got == size ? kIoOk : kIoReadPastEnd;
}

IoError FileSystem::ReadWholeFile(std::string_view path, std::string* contents) {
  contents->clear();
  std::unique_ptr<OpenFile> file;
  if (IoError e = Open(path, OpenMode::kRead, &file); e != kIoOk) return e;
  char buffer[16384];
  size_t got = 0;
  // The length gathered so far is the next offset, and a block that is not full ends the loop. A
  // file of 40000 bytes takes reads of 16384, 16384 and 7232; one of exactly 16384 takes a second
  // read that gets 0.
  do {
    if (IoError e = file->ReadAt(contents->size(), buffer, sizeof buffer, &got); e != kIoOk) {
      // A caller never gets part of a file: what was read before the error is dropped.
      contents->clear();
      return e;
    }
    contents->append(buffer, got);
  } while (got == sizeof buffer);
  return kIoOk;
}

IoError FileSystem::ReplaceFile(std::string_view path, std::string_view contents,
                                mode_t mode_bits) {
  // When Commit fails, the destructor of this local removes the temporary file on return.
  PendingReplace replace(*this);
  if (IoError e = replace.Prepare(path, contents, mode_bits); e != kIoOk) return e;
  return replace.Commit();
}

IoError FileSystem::AppendBlock(std::string_view path, std::string_view block, mode_t mode_bits,
                                bool durable, ModeLimit* limit) {
  // Must be asked before Open, which creates a missing file in append mode. The lookup is skipped
  // when neither durable nor limit needs the answer.
  const bool existed = (durable || limit != nullptr) && FileExists(path);
  std::unique_ptr<OpenFile> file;
  if (IoError e = Open(path, OpenMode::kAppend, &file, mode_bits); e != kIoOk) return e;
  if (limit != nullptr && existed) limit->error = file->LimitMode(mode_bits, &limit->narrowed_from);
  IoError err = file->Append(block);
  if (err == kIoOk && durable) err = file->Sync();
  // The file is closed whatever happened before, but an earlier error is the one returned.
  if (IoError e = file->Close(); err == kIoOk) err = e;
  if (err == kIoOk && durable && !existed) {
    // SyncDirectoryOf takes a host path, hence the lookup. Its result is dropped: the block itself
    // is already flushed.
    if (std::optional<std::string> host = ResolveExisting(path)) SyncDirectoryOf(*host);
  }
  return err;
}

PendingReplace::~PendingReplace() {
  if (!temp_path_.empty()) files_.Remove(temp_path_);
}

IoError PendingReplace::Prepare(std::string_view path, std::string_view contents,
                                mode_t mode_bits) {
  // A second Prepare discards the one before it, even if the new one then fails.
  if (!temp_path_.empty()) files_.Remove(temp_path_);
  temp_path_.clear();
  TempFile temp;
  if (IoError e = files_.CreateTempBeside(path, mode_bits, &temp); e != kIoOk) return e;
  IoError err = temp.file->WriteAt(0, contents);
  // The contents must reach the disk before Commit can rename; otherwise a crash could leave the
  // target's name on a file whose data was never written.
  if (err == kIoOk) err = temp.file->Sync();
  if (IoError e = temp.file->Close(); err == kIoOk) err = e;
  if (err != kIoOk) {
    // temp_path_ is not set yet, so the destructor would not remove this file.
    files_.Remove(temp.temp_path);
    return err;
  }
  temp_path_ = std::move(temp.temp_path);
  target_path_ = std::move(temp.target_path);
  return kIoOk;
}

IoError PendingReplace::Commit() {
  if (temp_path_.empty()) return kIoFileNotOpen;
  // After a failed rename temp_path_ stays set, so Commit can be tried again or the destructor
  // removes the file.
  if (IoError e = files_.RenameOver(temp_path_, target_path_); e != kIoOk) return e;
  temp_path_.clear();
  // The new contents are in place; a failed flush of the directory only leaves their
  // survival of a power loss in doubt, and is not reported.
  files_.SyncDirectoryOf(target_path_);
  return kIoOk;
}

std::optional<std::string> RealFileSystem::GetEnv(std::string_view name) {
  return LookUpEnv(env_, name);
}

// Without the vdx:: qualifier the member would call itself; the same holds for the other members
// named like a function of files.h.
std::optional<std::string> RealFileSystem::CurrentDirectory() { return vdx::CurrentDirectory(); }

IoError RealFileSystem::ChangeDirectory(std::string_view host) {
  return vdx::ChangeDirectory(std::string(host));
}

// Gives std::nullopt for a drive the environment does not map. The functions of files.h map paths
// through the process environment, so the letter has to be replaced here before they see the path.
std::optional<std::string> RealFileSystem::Host(std::string_view path) {
  return HostPath(path, env_);
}

std::optional<std::string> RealFileSystem::ResolveExisting(std::string_view path) {
  std::optional<std::string> host = Host(path);
  return host ? vdx::ResolveExisting(*host) : std::nullopt;
}

std::optional<std::string> RealFileSystem::ResolveForCreate(std::string_view path) {
  std::optional<std::string> host = Host(path);
  return host ? vdx::ResolveForCreate(*host) : std::nullopt;
}

bool RealFileSystem::FileExists(std::string_view path) {
  std::optional<std::string> host = Host(path);
  return host && vdx::FileExists(*host);
}

std::optional<FileStamp> RealFileSystem::Stamp(std::string_view path) {
  std::optional<std::string> host = Host(path);
  return host ? StampOfFile(*host) : std::nullopt;
}

bool RealFileSystem::DirectoryExists(std::string_view path) {
  std::optional<std::string> host = Host(path);
  return host && vdx::DirectoryExists(*host);
}

std::vector<std::string> RealFileSystem::FindFiles(std::string_view dir, std::string_view pattern) {
  if (dir.empty()) return vdx::FindFiles(dir, pattern);
  std::optional<std::string> host = Host(dir);
  return host ? vdx::FindFiles(*host, pattern) : std::vector<std::string>{};
}

IoError RealFileSystem::OpenPath(std::string_view path, OpenMode mode, mode_t mode_bits,
                                 std::unique_ptr<OpenFile>* file) {
  std::optional<std::string> host = Host(path);
  if (!host) return kIoPathNotFound;
  File opened;
  // *file is set only after the open succeeds; on an error the caller's pointer keeps what it
  // held.
  if (IoError e = opened.Open(*host, mode, mode_bits); e != kIoOk) return e;
  *file = std::make_unique<RealOpenFile>(std::move(opened));
  return kIoOk;
}

IoError RealFileSystem::Remove(std::string_view path) {
  std::optional<std::string> host = Host(path);
  return host ? RemoveFile(*host) : kIoPathNotFound;
}

IoError RealFileSystem::Rename(std::string_view from, std::string_view to) {
  std::optional<std::string> source = Host(from);
  if (!source) return kIoPathNotFound;
  std::optional<std::string> target = Host(to);
  if (!target) return kIoPathNotFound;
  return RenameFile(*source, *target);
}

IoError RealFileSystem::MakeDirectory(std::string_view path) {
  std::optional<std::string> host = Host(path);
  return host ? vdx::MakeDirectory(*host) : kIoPathNotFound;
}

int RealFileSystem::RemoveStaleTempFiles(std::string_view path) {
  std::optional<std::string> host = Host(path);
  return host ? vdx::RemoveStaleTempFiles(*host) : 0;
}

// temp->file is set last, so it is untouched on failure, though the two paths may already have
// been written.
IoError RealFileSystem::CreateTempBeside(std::string_view path, mode_t mode_bits, TempFile* temp) {
  std::optional<std::string> host = ResolveForCreate(path);
  if (!host) return kIoPathNotFound;
  File file;
  if (IoError e =
          CreateTempFileBeside(*host, mode_bits, &file, &temp->temp_path, &temp->target_path);
      e != kIoOk) {
    return e;
  }
  temp->file = std::make_unique<RealOpenFile>(std::move(file));
  return kIoOk;
}

// Both paths come from CreateTempBeside as host paths, so no drive mapping is done here.
IoError RealFileSystem::RenameOver(std::string_view from_host, std::string_view to_host) {
  return RenameOverFile(from_host, to_host);
}

IoError RealFileSystem::SyncDirectoryOf(std::string_view host) { return SyncDirectoryOfFile(host); }

}  // namespace vdx
