#pragma once
// A file system for tests that fails chosen calls: the Nth write, every write once a number
// of bytes has been written ("disk full", run-time error 101), renames, flushes, changes of
// the current directory, or every change after the Nth, as if the process had been killed
// there. It can also hold a byte-range lock on a file as another node would, for a set time on a clock (the
// virtual clock of a session). Everything else goes to the file system below it, usually the
// real disk in a temporary directory, so a test reads the files the program left behind.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/clock.h"
#include "platform/file_system.h"

namespace vdx::testing {

class FaultyFileSystem : public ForwardingFileSystem {
 public:
  explicit FaultyFileSystem(FileSystem& target, Clock* clock = nullptr)
      : ForwardingFileSystem(target), clock_(clock) {}

  // The nth write from now (1 = the next), through WriteAt or Append of any file opened here,
  // fails with error and writes nothing. Only files whose host path contains path_part count
  // when it is given.
  void FailWrite(int nth, IoError error = kIoWriteError, std::string path_part = "");
  // The same, and every such write after it.
  void FailWritesFrom(int nth, IoError error = kIoWriteError, std::string path_part = "");
  // Once bytes more have been written past the ends of files, the disk is full: a write that
  // does not fit writes what fits (an append nothing) and fails with 101. Writing over a
  // file's own bytes needs no room, as on a real disk.
  void DiskFullAfter(uint64_t bytes);
  // Every rename (Rename and RenameOver) fails with error.
  void FailRenames(IoError error = kIoAccessDenied) { rename_error_ = error; }
  // The process "dies" after its nth change to the disk from now (1 = the next): a write
  // (WriteAt, Append), truncate, rename, removal, new directory or new file. Every change
  // after it is refused (error 101) and nothing is cleaned up, so the disk keeps what a kill
  // at that moment would leave; reads go on.
  void DieAfterChange(int nth);
  bool dead() const { return die_after_ && changes_ >= *die_after_; }
  // The changes made since the last Reset (those that went through).
  int changes() const { return changes_; }
  // Every flush (Sync of an open file and SyncDirectoryOf) fails with error.
  void FailSyncs(IoError error = kIoWriteError) { sync_error_ = error; }
  // Every change of the current directory fails with error, as for a directory that was
  // removed (2) or may no longer be entered (5).
  void FailDirectoryChanges(IoError error = kIoFileNotFound) { directory_error_ = error; }
  // Every path containing path_part turns read-only, as on a read-only mount (150) or in a
  // directory the program may not write (5): opens for writing, creating, removing and
  // renaming fail with error; reading goes on.
  void ReadOnly(std::string path_part, IoError error = kIoWriteProtected);
  // Every open for reading of a path containing path_part fails with error, as for a file
  // that is there but may not be read (5) or a disk that fails to read it (154).
  void FailReads(std::string path_part, IoError error = kIoAccessDenied);
  // Another node locks length bytes at offset of the file for ms milliseconds of the clock
  // (forever without a clock): a real lock on its own open of the file, so that every open
  // in this process contends with it. false when the file cannot be opened or the range is
  // already locked.
  bool HoldLock(std::string_view path, uint64_t offset, uint64_t length, int64_t ms);
  // No more faults, no locks held, the counts from zero.
  void Reset();

  // Writes that reached the file system below, and the bytes they carried.
  int writes() const { return writes_; }
  uint64_t bytes_written() const { return bytes_written_; }
  // The paths given to calls that were failed on purpose, in order.
  const std::vector<std::string>& failed() const { return failed_; }

  IoError OpenPath(std::string_view path, OpenMode mode, mode_t mode_bits,
                   std::unique_ptr<OpenFile>* file) override;
  IoError Remove(std::string_view path) override;
  IoError MakeDirectory(std::string_view path) override;
  IoError Rename(std::string_view from, std::string_view to) override;
  IoError CreateTempBeside(std::string_view path, mode_t mode_bits, TempFile* temp) override;
  IoError RenameOver(std::string_view from_host, std::string_view to_host) override;
  IoError SyncDirectoryOf(std::string_view host) override;
  IoError ChangeDirectory(std::string_view host) override;

 private:
  class Faulty;
  friend class Faulty;

  struct HeldLock {
    std::unique_ptr<OpenFile> file;
    std::optional<int64_t> until_ms;
  };

  // What a write of size bytes to the file at host may do: kIoOk to go ahead, else the error
  // to fail with; *fits says how many bytes of it the disk still takes. The first in_place
  // bytes go over bytes of the file and take no room.
  IoError CheckWrite(const std::string& host, uint64_t size, uint64_t* fits,
                     uint64_t in_place = 0);
  // A write of bytes went through, growth of them past the file's end.
  void Wrote(uint64_t bytes, uint64_t growth);
  // Whether path lies where ReadOnly made the files read-only; notes it as failed.
  bool RefusedAsReadOnly(std::string_view path);
  // A change to the disk is about to be made at path: false (noted as failed) once the
  // process is dead, else counted.
  bool MayChange(std::string_view path);
  // Lets go of the locks whose time is up.
  void ReleaseExpiredLocks();
  std::unique_ptr<OpenFile> Wrap(std::unique_ptr<OpenFile> file, std::string host);

  Clock* clock_;
  int write_countdown_ = 0;  // 0: no write is to fail
  bool write_failing_ = false;  // every counted write fails
  bool sticky_ = false;         // the nth write starts write_failing_
  IoError write_error_ = kIoOk;
  std::string write_path_part_;
  std::optional<uint64_t> room_;  // bytes the disk still takes
  std::optional<IoError> rename_error_;
  std::optional<IoError> sync_error_;
  std::optional<IoError> directory_error_;
  std::string read_only_part_;
  std::string unreadable_part_;
  IoError unreadable_error_ = kIoOk;  // empty: nothing is read-only
  IoError read_only_error_ = kIoOk;
  std::vector<HeldLock> held_;
  int writes_ = 0;
  uint64_t bytes_written_ = 0;
  std::optional<int> die_after_;
  int changes_ = 0;
  std::vector<std::string> failed_;
};

// The disk and the process environment, for tests that need no faults.
FileSystem& Disk();

}  // namespace vdx::testing
