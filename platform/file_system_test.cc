/*
 * Runs RealFileSystem and the operations built on it against a real temporary directory that
 * stands for drive C. The fixture supplies the environment from a map, so a test names files in
 * DOS form and then checks the result through the directory itself. Locks are tried between
 * several opens in one process and against a forked process. Failures in a replace come from a
 * forwarding file system that breaks one chosen step, after which the directory listing shows
 * whether anything was left behind.
 */
#include "platform/file_system.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <map>

#include "tests/testkit/temp_dir.h"

namespace vdx {
namespace {

// Sorted because a directory iterator gives no fixed order. Dot names are included, unlike in
// FindFiles, so a forgotten temporary file shows up here.
std::vector<std::string> Listing(const std::string& dir) {
  std::vector<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(dir)) {
    names.push_back(e.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

// A file system whose environment is a table, the way the door and vdxcfg are handed one.
class FileSystemTest : public ::testing::Test {
 protected:
  // The lookup captures this and reads env_ at each call, so the fixture must stay where it is and
  // env_ must outlive the calls made through files_.
  FileSystemTest()
      : env_{{"VENDAX_DRIVE_C", dir_.path()}, {"COMSPEC", "/bin/ksh"}},
        files_([this](std::string_view name) -> std::optional<std::string> {
          auto it = env_.find(std::string(name));
          if (it == env_.end()) return std::nullopt;
          return it->second;
        }) {}

  // The order of these members matters: env_ is initialized from dir_.path(), so dir_ has to be
  // constructed first.
  testing::TempDir dir_;
  std::map<std::string, std::string> env_;
  RealFileSystem files_;
};

TEST_F(FileSystemTest, TheEnvironmentIsTheOneHandedIn) {
  EXPECT_EQ(files_.GetEnv("COMSPEC"), "/bin/ksh");
  EXPECT_EQ(files_.GetEnv("HOME"), std::nullopt) << "nothing of the process's own";
  // Drive letters are mapped through it too.
  dir_.Write("Node/ExitInfo.bbs", "record");
  // The answer carries the spelling found on the disk, not the upper case that was asked for.
  EXPECT_EQ(files_.ResolveExisting("C:\\NODE\\EXITINFO.BBS"), dir_.File("Node/ExitInfo.bbs"));
  EXPECT_TRUE(files_.FileExists("c:\\node\\exitinfo.bbs"));
  EXPECT_TRUE(files_.DirectoryExists("C:\\NODE"));
  EXPECT_EQ(files_.FindFiles("C:\\NODE", "EXITINFO.*"), std::vector<std::string>{"ExitInfo.bbs"});
  EXPECT_FALSE(files_.FileExists("D:\\NODE\\EXITINFO.BBS")) << "an unmapped drive";
  std::string whole;
  EXPECT_EQ(files_.ReadWholeFile("C:\\NODE\\EXITINFO.BBS", &whole), kIoOk);
  EXPECT_EQ(whole, "record");
  // whole still holds "record" from the read before, so the empty string checked next shows that a
  // failed open clears it too.
  EXPECT_EQ(files_.ReadWholeFile("D:\\NODE\\EXITINFO.BBS", &whole), kIoPathNotFound);
  EXPECT_EQ(whole, "");
}

TEST_F(FileSystemTest, OpenFilesReadAndWriteAtOffsets) {
  std::unique_ptr<OpenFile> f;
  ASSERT_EQ(files_.Open("C:\\MSGHDR.BBS", OpenMode::kCreate, &f), kIoOk);
  // Writing at 4 in an empty file leaves a gap in bytes 0 to 3, which the next write fills;
  // together they give "headtail", 8 bytes.
  EXPECT_EQ(f->WriteAt(4, "tail"), kIoOk);
  EXPECT_EQ(f->WriteAt(0, "head"), kIoOk);
  uint64_t size = 0;
  EXPECT_EQ(f->Size(&size), kIoOk);
  EXPECT_EQ(size, 8u);
  char buffer[8] = {};
  EXPECT_EQ(f->ReadExactAt(2, buffer, 4), kIoOk);
  EXPECT_EQ(std::string(buffer, 4), "adta");
  // Only 2 of the 4 bytes exist from offset 6 on, so the exact read fails although ReadAt itself
  // would succeed.
  EXPECT_EQ(f->ReadExactAt(6, buffer, 4), kIoReadPastEnd);
  EXPECT_EQ(f->Truncate(6), kIoOk);
  EXPECT_EQ(f->Sync(), kIoOk);
  EXPECT_EQ(f->Close(), kIoOk);
  EXPECT_EQ(f->Close(), kIoFileNotOpen);
  EXPECT_EQ(f->WriteAt(0, "x"), kIoFileNotOpen);
  EXPECT_EQ(dir_.Read("MSGHDR.BBS"), "headta");

  std::unique_ptr<OpenFile> log;
  // The lower-case name must find the existing MSGHDR.BBS; a new file beside it would leave the
  // old contents without the "++".
  ASSERT_EQ(files_.Open("C:\\msghdr.bbs", OpenMode::kAppend, &log), kIoOk);
  EXPECT_EQ(log->Append("++"), kIoOk);
  log->Close();
  EXPECT_EQ(dir_.Read("MSGHDR.BBS"), "headta++");
  // The drive's root exists and just the file is missing, which gives 2 rather than 3.
  EXPECT_EQ(files_.Open("C:\\NONE.BBS", OpenMode::kRead, &log), kIoFileNotFound);
}

// The file has bytes 0 to 405, so the locks on 407 and 408 lie past its end; a range needs no data
// under it to be locked.
TEST_F(FileSystemTest, TwoOpensInOneProcessContendForALockAsTwoNodesDo) {
  dir_.Write("MSGINFO.BBS", std::string(406, '\0'));
  std::unique_ptr<OpenFile> node1, node2, reader;
  ASSERT_EQ(files_.Open("C:\\MSGINFO.BBS", OpenMode::kReadWrite, &node1), kIoOk);
  ASSERT_EQ(files_.Open("C:\\MSGINFO.BBS", OpenMode::kReadWrite, &node2), kIoOk);
  ASSERT_EQ(files_.Open("C:\\MSGINFO.BBS", OpenMode::kRead, &reader), kIoOk);
  ASSERT_TRUE(node1->TryLock(407, 1));
  EXPECT_TRUE(node1->TryLock(407, 1)) << "the holder may lock again";
  EXPECT_FALSE(node2->TryLock(407, 1));
  // The range 400 to 409 contains byte 407, which node1 holds.
  EXPECT_FALSE(reader->TryLock(400, 10)) << "a shared lock meets the exclusive one";
  EXPECT_TRUE(node2->TryLock(408, 1)) << "the next byte is free";
  node1->Unlock(407, 1);
  EXPECT_TRUE(node2->TryLock(407, 1));
  // Closing the other open does not drop node2's locks (POSIX record locks would).
  reader.reset();
  // node2 holds 407 and 408 here, so the last check can lock both bytes at once only if closing
  // node2 released them.
  EXPECT_FALSE(node1->TryLock(407, 1));
  node2.reset();
  EXPECT_TRUE(node1->TryLock(407, 2)) << "closing drops the open's locks";
}

TEST_F(FileSystemTest, ALockMeetsTheRecordLockOfAnotherProgram) {
  dir_.Write("MSGINFO.BBS", std::string(406, '\0'));
  // ready carries the child's report to the parent, done carries the parent's leave to finish back
  // to the child.
  int ready[2], done[2];
  ASSERT_EQ(pipe(ready), 0);
  ASSERT_EQ(pipe(done), 0);
  const pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    // The other program: a classic fcntl record lock on byte 407, held until told.
    alarm(10);
    const int fd = open(dir_.File("MSGINFO.BBS").c_str(), O_RDWR);
    struct flock lock = {};
    lock.l_type = F_WRLCK;
    lock.l_whence = SEEK_SET;
    lock.l_start = 407;
    lock.l_len = 1;
    // The child cannot fail the test from its own process, so it sends 'y' or 'n' and the parent
    // asserts on it.
    const char ok = fd >= 0 && fcntl(fd, F_SETLK, &lock) == 0 ? 'y' : 'n';
    [[maybe_unused]] ssize_t w = write(ready[1], &ok, 1);
    char c;
    [[maybe_unused]] ssize_t r = read(done[0], &c, 1);
    // _exit runs no destructors or exit handlers, so the child does not tear down the fixture that
    // the parent is still using.
    _exit(0);
  }
  char ok = 0;
  // Blocks until the child has tried its lock; without this the parent could ask for byte 407
  // first.
  ASSERT_EQ(read(ready[0], &ok, 1), 1);
  ASSERT_EQ(ok, 'y');
  std::unique_ptr<OpenFile> f;
  ASSERT_EQ(files_.Open("C:\\MSGINFO.BBS", OpenMode::kReadWrite, &f), kIoOk);
  EXPECT_FALSE(f->TryLock(407, 1));
  EXPECT_TRUE(f->TryLock(406, 1));
  ASSERT_EQ(write(done[1], "x", 1), 1);
  int status = 0;
  // A process's record locks go when it ends, so waiting for the child makes the next TryLock
  // certain to come after the release.
  waitpid(pid, &status, 0);
  EXPECT_TRUE(f->TryLock(407, 1)) << "free once the program has ended";
  for (int fd : {ready[0], ready[1], done[0], done[1]}) close(fd);
}

// Fails one step of ReplaceFile; every other call goes through.
class FailingStep : public ForwardingFileSystem {
 public:
  enum class Step { kWrite, kSync, kRename };
  FailingStep(FileSystem& target, Step step) : ForwardingFileSystem(target), step_(step) {}

  IoError CreateTempBeside(std::string_view path, mode_t mode_bits, TempFile* temp) override {
    IoError e = ForwardingFileSystem::CreateTempBeside(path, mode_bits, temp);
    // A rename failure needs no wrapped file, since RenameOver below handles it. For the other
    // steps the wrapper takes over the real file, so writes before the fault still reach the disk.
    if (e == kIoOk && step_ != Step::kRename) {
      temp->file = std::make_unique<FailingFile>(std::move(temp->file), step_);
    }
    return e;
  }
  IoError RenameOver(std::string_view from, std::string_view to) override {
    return step_ == Step::kRename ? kIoAccessDenied : ForwardingFileSystem::RenameOver(from, to);
  }

 private:
  class FailingFile : public OpenFile {
   public:
    FailingFile(std::unique_ptr<OpenFile> file, Step step) : file_(std::move(file)), step_(step) {}
    IoError ReadAt(uint64_t o, void* b, size_t s, size_t* g) override {
      return file_->ReadAt(o, b, s, g);
    }
    IoError WriteAt(uint64_t offset, std::string_view data) override {
      if (step_ != Step::kWrite) return file_->WriteAt(offset, data);
      // For the 13 bytes of "new contents!" this writes the first 6, "new co", so the replace has
      // a partly written file to clean up.
      file_->WriteAt(offset, data.substr(0, data.size() / 2));  // half-way, then the disk is full
      return kIoWriteError;
    }
    IoError Append(std::string_view data) override { return file_->Append(data); }
    IoError Size(uint64_t* size) override { return file_->Size(size); }
    IoError Truncate(uint64_t size) override { return file_->Truncate(size); }
    // Reports failure without flushing; the data has been written in full by then.
    IoError Sync() override { return step_ == Step::kSync ? kIoWriteError : file_->Sync(); }
    IoError LimitMode(mode_t allowed, std::optional<mode_t>* narrowed_from) override {
      return file_->LimitMode(allowed, narrowed_from);
    }
    bool TryLock(uint64_t o, uint64_t l) override { return file_->TryLock(o, l); }
    void Unlock(uint64_t o, uint64_t l) override { file_->Unlock(o, l); }
    // Close goes through even after a failed step, as Prepare closes the file before removing it.
    IoError Close() override { return file_->Close(); }

   private:
    std::unique_ptr<OpenFile> file_;
    Step step_;
  };

  Step step_;
};

TEST_F(FileSystemTest, AReplaceThatFailsAtAnyStepLeavesTheOldFileAndNoTempFile) {
  struct Case {
    FailingStep::Step step;
    IoError error;
  };
  // The expected error is the failing step's own: cleaning up afterwards must not replace it with
  // another.
  const Case cases[] = {{FailingStep::Step::kWrite, kIoWriteError},
                        {FailingStep::Step::kSync, kIoWriteError},
                        {FailingStep::Step::kRename, kIoAccessDenied}};
  dir_.Write("Node/EXITINFO.BBS", "old contents");
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.step));
    FailingStep failing(files_, c.step);
    EXPECT_EQ(failing.ReplaceFile("C:\\NODE\\EXITINFO.BBS", "new contents!"), c.error);
    EXPECT_EQ(dir_.Read("Node/EXITINFO.BBS"), "old contents");
    // Prepare removes the temporary file after a failed write or flush, PendingReplace's
    // destructor after a failed rename; the listing checks both ways.
    EXPECT_EQ(Listing(dir_.File("Node")), std::vector<std::string>{"EXITINFO.BBS"});
  }
  // The same replace without a fault succeeds, so the errors above came from the broken steps and
  // left nothing that hinders a later replace.
  EXPECT_EQ(files_.ReplaceFile("C:\\NODE\\EXITINFO.BBS", "new contents!"), kIoOk);
  EXPECT_EQ(dir_.Read("Node/EXITINFO.BBS"), "new contents!");
  EXPECT_EQ(Listing(dir_.File("Node")), std::vector<std::string>{"EXITINFO.BBS"});
}

TEST_F(FileSystemTest, APendingReplaceLeavesTheOldFileUntilItsCommit) {
  dir_.Write("Node/EXITINFO.BBS", "old contents");
  {
    PendingReplace replace(files_);
    ASSERT_EQ(replace.Prepare("C:\\NODE\\EXITINFO.BBS", "new contents!"), kIoOk);
    EXPECT_EQ(dir_.Read("Node/EXITINFO.BBS"), "old contents");
    const std::vector<std::string> prepared = Listing(dir_.File("Node"));
    // The two entries are the old file and the temporary one.
    ASSERT_EQ(prepared.size(), 2u) << "the new contents wait beside the file";
    EXPECT_EQ(replace.Commit(), kIoOk);
    EXPECT_EQ(dir_.Read("Node/EXITINFO.BBS"), "new contents!");
    EXPECT_EQ(replace.Commit(), kIoFileNotOpen) << "nothing left to commit";
  }
  // The destructor has run by now; after a commit it has no temporary path left and must not touch
  // the new file.
  EXPECT_EQ(Listing(dir_.File("Node")), std::vector<std::string>{"EXITINFO.BBS"});
  {
    // The scope ends without a Commit, so the destructor does the cleaning up.
    PendingReplace abandoned(files_);
    ASSERT_EQ(abandoned.Prepare("C:\\NODE\\EXITINFO.BBS", "never used"), kIoOk);
  }
  EXPECT_EQ(dir_.Read("Node/EXITINFO.BBS"), "new contents!");
  EXPECT_EQ(Listing(dir_.File("Node")), std::vector<std::string>{"EXITINFO.BBS"})
      << "an uncommitted replace removes its temporary file";
  PendingReplace unprepared(files_);
  EXPECT_EQ(unprepared.Commit(), kIoFileNotOpen);
}

TEST_F(FileSystemTest, AnAppendKeepsAFileWithinItsModeWhenAsked) {
  struct Case {
    const char* name;
    std::optional<mode_t> before;  // none: no file yet
    mode_t after;
    std::optional<mode_t> narrowed_from;
  };
  // The mode after is the old mode cut by 0600: 0644 & 0600 gives 0600 and reports 0644 as the
  // mode before. With 0600 there is nothing to take away, and a new file is not narrowed at all,
  // so both report nothing.
  const Case cases[] = {
      {"readable by all", 0644, 0600, 0644},
      {"writable by all", 0666, 0600, 0666},
      {"the owner's alone", 0600, 0600, std::nullopt},
      {"made now", std::nullopt, 0600, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string host = dir_.File("VENDAX.TRA");
    // Each case starts without the file, so that "made now" really creates it.
    std::filesystem::remove(host);
    if (c.before) {
      dir_.Write("VENDAX.TRA", "earlier\r\n");
      // Set explicitly, because the mode of a newly written file depends on the process's umask.
      ASSERT_EQ(chmod(host.c_str(), *c.before), 0);
    }
    ModeLimit limit;
    ASSERT_EQ(files_.AppendBlock("C:\\VENDAX.TRA", "order\r\n", 0600, true, &limit), kIoOk);
    struct stat st;
    ASSERT_EQ(stat(host.c_str(), &st), 0);
    // The mask drops the file type bits that st_mode also holds.
    EXPECT_EQ(st.st_mode & 07777, c.after);
    EXPECT_EQ(limit.narrowed_from, c.narrowed_from);
    EXPECT_EQ(limit.error, kIoOk);
    EXPECT_TRUE(dir_.Read("VENDAX.TRA").ends_with("order\r\n"));
  }
}

TEST_F(FileSystemTest, RemoveRenameAndMakeDirectoryGoThroughTheDriveMapping) {
  dir_.Write("a.txt", "a");
  EXPECT_EQ(files_.Rename("C:\\A.TXT", "C:\\B.TXT"), kIoOk);
  dir_.Write("c.txt", "c");
  // b.txt resolves to the B.TXT made by the first rename, so a name that differs only in case
  // counts as taken.
  EXPECT_EQ(files_.Rename("C:\\C.TXT", "C:\\b.txt"), kIoAccessDenied) << "never overwrites";
  EXPECT_EQ(files_.Remove("c:\\b.txt"), kIoOk);
  EXPECT_EQ(files_.Remove("C:\\B.TXT"), kIoFileNotFound);
  EXPECT_EQ(files_.MakeDirectory("C:\\LOGS"), kIoOk);
  EXPECT_TRUE(std::filesystem::is_directory(dir_.File("LOGS")));
  // E: has no entry in the table, so the call fails with 3 before the disk is touched.
  EXPECT_EQ(files_.MakeDirectory("E:\\LOGS"), kIoPathNotFound);
}

}  // namespace
}  // namespace vdx
