/*
 * Stands in front of another file system and refuses calls according to the faults a test has
 * armed. Calls that change a path check the read-only part first, then whether the process is
 * "dead", then any fault of their own, and only then go to target(). Files opened here come back
 * wrapped in Faulty, which puts its writes through the same state of the owner; it holds a
 * reference, so this object must outlive them. Paths refused on purpose gather in failed_.
 */
#include "tests/testkit/faulty_file_system.h"

#include <algorithm>

namespace vdx::testing {

// An open file whose writes, flushes and locks pass the fault checks first.
class FaultyFileSystem::Faulty : public OpenFile {
 public:
  Faulty(FaultyFileSystem& owner, std::unique_ptr<OpenFile> file, std::string host)
      : owner_(owner), file_(std::move(file)), host_(std::move(host)) {}

  IoError ReadAt(uint64_t offset, void* buffer, size_t size, size_t* got) override {
    return file_->ReadAt(offset, buffer, size, got);
  }
  IoError WriteAt(uint64_t offset, std::string_view data) override {
    if (!owner_.MayChange(host_)) return kIoWriteError;
    // As on a real disk, bytes written over the file's own need no room; those past its end do.
    uint64_t size = 0;
    // For 30 bytes at offset 90 of a 100-byte file, in_place is 10 and the other 20 need room.
    // With 5 bytes of room left, CheckWrite lets 15 through, Wrote takes the 5 off, and the caller
    // still gets the error.
    const uint64_t in_place =
        file_->Size(&size) == kIoOk && offset < size ? std::min<uint64_t>(data.size(), size - offset)
                                                     : 0;
    uint64_t fits = data.size();
    const IoError fault = owner_.CheckWrite(host_, data.size(), &fits, in_place);
    // A fault with something that fits goes on to write that part, and the fault is returned at
    // the end.
    if (fault != kIoOk && fits == 0) return fault;
    const std::string_view part = data.substr(0, static_cast<size_t>(fits));
    if (IoError e = file_->WriteAt(offset, part); e != kIoOk) return e;
    owner_.Wrote(part.size(), part.size() - std::min<uint64_t>(part.size(), in_place));
    return fault;
  }
  IoError Append(std::string_view data) override {
    if (!owner_.MayChange(host_)) return kIoWriteError;
    uint64_t fits = data.size();
    // An append goes in whole or not at all, so fits is not looked at after a fault.
    if (IoError fault = owner_.CheckWrite(host_, data.size(), &fits); fault != kIoOk) return fault;
    if (IoError e = file_->Append(data); e != kIoOk) return e;
    owner_.Wrote(data.size(), data.size());
    return kIoOk;
  }
  IoError Size(uint64_t* size) override { return file_->Size(size); }
  IoError Truncate(uint64_t size) override {
    if (!owner_.MayChange(host_)) return kIoWriteError;
    return file_->Truncate(size);
  }
  IoError Sync() override {
    // A flush does not pass MayChange: it is not counted and still goes through after the "death".
    if (owner_.sync_error_) {
      owner_.failed_.push_back(host_);
      return *owner_.sync_error_;
    }
    return file_->Sync();
  }
  IoError LimitMode(mode_t allowed, std::optional<mode_t>* narrowed_from) override {
    return file_->LimitMode(allowed, narrowed_from);
  }
  bool TryLock(uint64_t offset, uint64_t length) override {
    // Locks whose time is up go first, so a program that keeps retrying gets the range as soon as
    // the clock has passed the limit.
    owner_.ReleaseExpiredLocks();
    return file_->TryLock(offset, length);
  }
  void Unlock(uint64_t offset, uint64_t length) override { file_->Unlock(offset, length); }
  IoError Close() override { return file_->Close(); }

 private:
  FaultyFileSystem& owner_;
  std::unique_ptr<OpenFile> file_;
  std::string host_;
};

void FaultyFileSystem::FailWrite(int nth, IoError error, std::string path_part) {
  write_countdown_ = nth;
  write_failing_ = false;
  sticky_ = false;
  write_error_ = error;
  write_path_part_ = std::move(path_part);
}

void FaultyFileSystem::FailWritesFrom(int nth, IoError error, std::string path_part) {
  FailWrite(nth, error, std::move(path_part));
  write_failing_ = false;
  // This has to follow FailWrite, which clears sticky_.
  sticky_ = true;
}

void FaultyFileSystem::DiskFullAfter(uint64_t bytes) { room_ = bytes; }

// Counted from the changes so far: with changes_ at 4 and nth 2 the limit is 6, so the 5th and 6th
// changes pass and the 7th is refused.
void FaultyFileSystem::DieAfterChange(int nth) { die_after_ = changes_ + nth; }

bool FaultyFileSystem::MayChange(std::string_view path) {
  if (dead()) {
    failed_.emplace_back(path);
    return false;
  }
  ++changes_;
  return true;
}

void FaultyFileSystem::Reset() {
  write_countdown_ = 0;
  write_failing_ = false;
  sticky_ = false;
  write_error_ = kIoOk;
  write_path_part_.clear();
  room_.reset();
  rename_error_.reset();
  sync_error_.reset();
  directory_error_.reset();
  held_.clear();
  writes_ = 0;
  bytes_written_ = 0;
  failed_.clear();
  // An empty part switches the fault off, so the error stored with it can stay.
  read_only_part_.clear();
  die_after_.reset();
  changes_ = 0;
  unreadable_part_.clear();
}

IoError FaultyFileSystem::CheckWrite(const std::string& host, uint64_t size, uint64_t* fits,
                                     uint64_t in_place) {
  *fits = size;
  const bool counts = write_path_part_.empty() || host.find(write_path_part_) != std::string::npos;
  // Only writes to matching paths count down. With nth 3 the countdown goes 3, 2, 1, 0 and the
  // third write fails; at 0 it stays put, so later writes pass unless sticky_ has set
  // write_failing_.
  if (counts && (write_failing_ || (write_countdown_ > 0 && --write_countdown_ == 0))) {
    write_failing_ = sticky_;
    failed_.push_back(host);
    *fits = 0;
    return write_error_;
  }
  // Only growth is held against the room, and a write that fits exactly passes. in_place is never
  // more than size, so the unsigned subtraction cannot wrap.
  if (room_ && size - in_place > *room_) {
    failed_.push_back(host);
    *fits = in_place + *room_;
    return kIoWriteError;
  }
  return kIoOk;
}

void FaultyFileSystem::Wrote(uint64_t bytes, uint64_t growth) {
  ++writes_;
  bytes_written_ += bytes;
  // The min keeps the unsigned room from wrapping below zero.
  if (room_) *room_ -= std::min(*room_, growth);
}

void FaultyFileSystem::ReleaseExpiredLocks() {
  if (!clock_) return;
  const int64_t now = clock_->MonotonicMs();
  // The entry owns the open file that took the lock, so erasing it ends the hold. Entries without
  // until_ms stay until Reset.
  std::erase_if(held_,
                [now](const HeldLock& held) { return held.until_ms && now >= *held.until_ms; });
}

bool FaultyFileSystem::HoldLock(std::string_view path, uint64_t offset, uint64_t length,
                                int64_t ms) {
  ReleaseExpiredLocks();
  HeldLock held;
  // Opening through target() keeps this lock clear of the armed faults and out of the counts.
  if (target().Open(path, OpenMode::kReadWrite, &held.file) != kIoOk) return false;
  if (!held.file->TryLock(offset, length)) return false;
  if (clock_) held.until_ms = clock_->MonotonicMs() + ms;
  held_.push_back(std::move(held));
  return true;
}

std::unique_ptr<OpenFile> FaultyFileSystem::Wrap(std::unique_ptr<OpenFile> file, std::string host) {
  return std::make_unique<Faulty>(*this, std::move(file), std::move(host));
}

void FaultyFileSystem::FailReads(std::string path_part, IoError error) {
  unreadable_part_ = std::move(path_part);
  unreadable_error_ = error;
}

void FaultyFileSystem::ReadOnly(std::string path_part, IoError error) {
  read_only_part_ = std::move(path_part);
  read_only_error_ = error;
}

bool FaultyFileSystem::RefusedAsReadOnly(std::string_view path) {
  // The test for an empty part is needed because find would match an empty string in every path.
  if (read_only_part_.empty() || path.find(read_only_part_) == std::string_view::npos) {
    return false;
  }
  failed_.emplace_back(path);
  return true;
}

IoError FaultyFileSystem::OpenPath(std::string_view path, OpenMode mode, mode_t mode_bits,
                                   std::unique_ptr<OpenFile>* file) {
  ReleaseExpiredLocks();
  if (mode != OpenMode::kRead && RefusedAsReadOnly(path)) return read_only_error_;
  // Only an open that may create the file counts as a change. A file that exists can still be
  // opened for writing after the "death"; its writes are refused one by one.
  if (mode != OpenMode::kRead && !target().FileExists(path) && !MayChange(path)) {
    return kIoWriteError;
  }
  // Only opens for reading alone are refused here; a read-write open of the same path goes on.
  if (mode == OpenMode::kRead && !unreadable_part_.empty() &&
      path.find(unreadable_part_) != std::string_view::npos) {
    failed_.emplace_back(path);
    return unreadable_error_;
  }
  // The path is resolved after the open, when a new file exists too, and the wrapper keeps the
  // result for matching path_part in CheckWrite; without a result it keeps the path as given.
  std::unique_ptr<OpenFile> opened;
  if (IoError e = target().OpenPath(path, mode, mode_bits, &opened); e != kIoOk) return e;
  *file = Wrap(std::move(opened), target().ResolveExisting(path).value_or(std::string(path)));
  return kIoOk;
}

IoError FaultyFileSystem::Remove(std::string_view path) {
  if (RefusedAsReadOnly(path)) return read_only_error_;
  if (!MayChange(path)) return kIoWriteError;
  return target().Remove(path);
}

IoError FaultyFileSystem::MakeDirectory(std::string_view path) {
  if (RefusedAsReadOnly(path)) return read_only_error_;
  if (!MayChange(path)) return kIoWriteError;
  return target().MakeDirectory(path);
}

IoError FaultyFileSystem::Rename(std::string_view from, std::string_view to) {
  // Either name lying in the read-only part is enough to refuse, before the rename is counted as a
  // change.
  if (RefusedAsReadOnly(from) || RefusedAsReadOnly(to)) return read_only_error_;
  if (!MayChange(from)) return kIoWriteError;
  if (rename_error_) {
    failed_.emplace_back(from);
    return *rename_error_;
  }
  return target().Rename(from, to);
}

IoError FaultyFileSystem::CreateTempBeside(std::string_view path, mode_t mode_bits,
                                           TempFile* temp) {
  if (RefusedAsReadOnly(path)) return read_only_error_;
  if (!MayChange(path)) return kIoWriteError;
  if (IoError e = target().CreateTempBeside(path, mode_bits, temp); e != kIoOk) return e;
  // Writes to the temporary file meet the faults as well, but path_part is matched against
  // temp_path, not against the path it will replace.
  temp->file = Wrap(std::move(temp->file), temp->temp_path);
  return kIoOk;
}

IoError FaultyFileSystem::RenameOver(std::string_view from_host, std::string_view to_host) {
  if (RefusedAsReadOnly(from_host) || RefusedAsReadOnly(to_host)) return read_only_error_;
  if (!MayChange(from_host)) return kIoWriteError;
  if (rename_error_) {
    failed_.emplace_back(from_host);
    return *rename_error_;
  }
  return target().RenameOver(from_host, to_host);
}

IoError FaultyFileSystem::ChangeDirectory(std::string_view host) {
  // Changing directory leaves the disk as it is, so neither MayChange nor the read-only part is
  // asked.
  if (directory_error_) {
    failed_.emplace_back(host);
    return *directory_error_;
  }
  return target().ChangeDirectory(host);
}

IoError FaultyFileSystem::SyncDirectoryOf(std::string_view host) {
  // FailSyncs arms this together with Faulty::Sync, as both read sync_error_.
  if (sync_error_) {
    failed_.emplace_back(host);
    return *sync_error_;
  }
  return target().SyncDirectoryOf(host);
}

FileSystem& Disk() {
  // One instance, made at the first call, serves all callers until the process ends.
  static RealFileSystem disk;
  return disk;
}

}  // namespace vdx::testing
