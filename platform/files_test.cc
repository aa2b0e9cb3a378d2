/*
 * Checks a file layer that takes DOS-style paths against a real directory tree on Unix. The
 * fixture builds a temporary tree with mixed-case names and makes it drive C through an
 * environment variable, while drive D gets no directory. Tests then go in through DOS spellings
 * and look at the outcome by host path, so name resolution is exercised along with the operation
 * itself. Size limits, kills and locks need a process of their own, and those cases run in forked
 * children that report back through their exit status.
 */
#include "platform/files.h"

#include <errno.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>

#include "tests/testkit/faulty_file_system.h"
#include "tests/testkit/temp_dir.h"
#include "tests/testkit/test_text.h"

namespace vdx {
namespace {

using testing::TempDir;

using testing::ScopedChdir;
using testing::ScopedEnv;

// Runs fn in a child process and returns its exit code (or 128 + signal).
int InChild(const std::function<int()>& fn) {
  pid_t pid = fork();
  // _exit ends the child without running destructors or returning into the test, so its copies of
  // the parent's objects are never torn down. Only the low 8 bits of the result reach the parent,
  // so fn must return 0 to 255.
  if (pid == 0) _exit(fn());
  int status = 0;
  // A signal handled by the parent can interrupt the wait; without the retry, status would still
  // be 0 and read as success.
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {}
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

// Every name in the directory, hidden ones included.
std::vector<std::string> Listing(const std::string& dir) {
  std::vector<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(dir)) names.push_back(e.path().filename());
  // The iterator gives names in no set order; sorting by byte makes listings comparable and puts
  // names with a leading dot before those starting with a letter.
  std::sort(names.begin(), names.end());
  return names;
}

// Keeps the permission, setuid, setgid and sticky bits and drops the file type. A failed stat
// gives 0, so a missing file cannot pass where a real mode such as 0600 is expected.
mode_t ModeOf(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 ? (st.st_mode & 07777) : 0;
}

class FilesTest : public ::testing::Test {
 protected:
  // Dup holds two names that differ only in case, so these tests need a file system that tells
  // case apart.
  FilesTest() : drive_("VENDAX_DRIVE_C", dir_.path().c_str()), no_d_("VENDAX_DRIVE_D", nullptr) {
    dir_.Write("Ra/MsgBase/MSGINFO.BBS", "info");
    dir_.Write("Ra/ExitInfo.bbs", "exit");
    dir_.Write("Dup/DUP.TXT", "upper");
    dir_.Write("Dup/Dup.txt", "mixed");
  }
  // Must stay the first member: members are built in declaration order, and drive_ takes its value
  // from dir_.path(). Destruction runs the other way, so the directory goes last.
  TempDir dir_;
  ScopedEnv drive_;
  ScopedEnv no_d_;
};

TEST_F(FilesTest, HostPathMapsDrivesAndSeparators) {
  const std::string root = dir_.path();  // ends in "/"
  // A root without a trailing slash, beside drive C's root that has one. A separator is put in for
  // E:\X, giving /srv/e/X, while E: alone gives the root unchanged.
  ScopedEnv bare_root("VENDAX_DRIVE_E", "/srv/e");
  struct Case { const char* path; std::optional<std::string> host; };
  const Case cases[] = {
      {"C:\\RA\\MSGBASE\\", root + "RA/MSGBASE/"},
      {"c:/ra", root + "ra"},
      {"C:NAME.TXT", root + "NAME.TXT"},
      {"C:", dir_.path()},
      {"E:\\X", "/srv/e/X"},
      {"E:", "/srv/e"},
      {"D:\\X", std::nullopt},
      {"sub\\dir/x", "sub/dir/x"},
      {"/abs/path", "/abs/path"},
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(HostPath(c.path), c.host) << c.path;
}

TEST(WithTrailingSeparator, OneSeparatorAtTheEnd) {
  struct Case {
    const char* dir;
    const char* with;
  };
  // Either separator at the end counts as present, but the one added is a backslash, even after a
  // Unix path. HostPath accepts such a mixture.
  const Case cases[] = {
      {"", ""},  // the current directory stays the current directory
      {"C:\\RA\\NODE1", "C:\\RA\\NODE1\\"},
      {"C:\\RA\\NODE1\\", "C:\\RA\\NODE1\\"},
      {"/bbs/node1/", "/bbs/node1/"},  // a Unix path keeps its own separator
      {"/bbs/node1", "/bbs/node1\\"},
      {"C:", "C:\\"},
  };
  for (const Case& c : cases) EXPECT_EQ(WithTrailingSeparator(c.dir), c.with) << c.dir;
}

TEST_F(FilesTest, ResolveExistingFindsNamesWithoutRegardToCase) {
  const std::string root = dir_.path();
  struct Case { std::string path; std::optional<std::string> found; };
  // Each part found takes its spelling from the disk. "." and ".." stay in the result, doubled
  // separators shrink to one, and a trailing separator is kept. For dup.txt neither name is exact:
  // DUP.TXT and Dup.txt first differ at "U" (0x55) against "u" (0x75), so DUP.TXT wins. An empty
  // path finds nothing; it does not mean the current directory here.
  const Case cases[] = {
      {"C:\\RA\\MSGBASE\\MSGINFO.BBS", root + "Ra/MsgBase/MSGINFO.BBS"},
      {"c:/ra/msgbase/msginfo.bbs", root + "Ra/MsgBase/MSGINFO.BBS"},
      {root + "RA/exitinfo.BBS", root + "Ra/ExitInfo.bbs"},
      {"C:\\RA\\MSGBASE\\", root + "Ra/MsgBase/"},
      {"C:\\RA\\MSGBASE\\..\\EXITINFO.BBS", root + "Ra/MsgBase/../ExitInfo.bbs"},
      {"C:\\RA\\.\\\\EXITINFO.BBS", root + "Ra/./ExitInfo.bbs"},
      {"C:", root},
      // The exact name wins; otherwise the first match in byte order.
      {"C:\\DUP\\Dup.txt", root + "Dup/Dup.txt"},
      {"C:\\DUP\\DUP.TXT", root + "Dup/DUP.TXT"},
      {"C:\\DUP\\dup.txt", root + "Dup/DUP.TXT"},
      {"C:\\RA\\MISSING\\MSGINFO.BBS", std::nullopt},
      {"C:\\RA\\EXITINFO.BBS\\X", std::nullopt},
      {"C:\\RA\\NOFILE", std::nullopt},
      {"D:\\RA", std::nullopt},
      {"", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(ResolveExisting(c.path), c.found) << c.path;
}

TEST_F(FilesTest, RelativePathsStartAtTheCurrentDirectory) {
  ScopedChdir in(dir_.File("Ra"));
  // The result stays relative, so it holds only while the current directory is unchanged.
  EXPECT_EQ(ResolveExisting("msgbase\\msginfo.bbs"), "MsgBase/MSGINFO.BBS");
  EXPECT_EQ(ResolveExisting("..\\RA\\exitinfo.bbs"), "../Ra/ExitInfo.bbs");
  EXPECT_TRUE(FileExists("EXITINFO.BBS"));
  EXPECT_TRUE(DirectoryExists("MSGBASE"));
  EXPECT_FALSE(FileExists("MSGBASE"));
  EXPECT_FALSE(DirectoryExists("EXITINFO.BBS"));
  EXPECT_EQ(ResolveForCreate("NEW.TXT"), "NEW.TXT");
}

TEST_F(FilesTest, ResolveForCreateReusesAnExistingName) {
  const std::string root = dir_.path();
  EXPECT_EQ(ResolveForCreate("C:\\ra\\EXITINFO.BBS"), root + "Ra/ExitInfo.bbs");
  EXPECT_EQ(ResolveForCreate("C:\\ra\\VENDAX.TRA"), root + "Ra/VENDAX.TRA");
  EXPECT_EQ(ResolveForCreate("C:\\NODIR\\VENDAX.TRA"), std::nullopt);
  EXPECT_EQ(ResolveForCreate("C:\\RA\\EXITINFO.BBS\\X"), std::nullopt);
}

TEST_F(FilesTest, OpenReportsDosErrors) {
  struct Case { const char* path; OpenMode mode; IoError error; };
  // A missing name in a directory that exists is told apart from a missing directory or drive.
  // kReadWrite does not create the file. Opening a directory must be refused even for reading,
  // where a plain open() on Unix would succeed.
  const Case cases[] = {
      {"C:\\RA\\EXITINFO.BBS", OpenMode::kRead, kIoOk},
      {"C:\\RA\\NOFILE.BBS", OpenMode::kRead, kIoFileNotFound},
      {"C:\\RA\\NOFILE.BBS", OpenMode::kReadWrite, kIoFileNotFound},
      {"C:\\NODIR\\X.BBS", OpenMode::kRead, kIoPathNotFound},
      {"D:\\X.BBS", OpenMode::kRead, kIoPathNotFound},
      {"C:\\NODIR\\X.BBS", OpenMode::kCreate, kIoPathNotFound},
      {"C:\\RA", OpenMode::kRead, kIoAccessDenied},
      {"C:\\RA", OpenMode::kAppend, kIoAccessDenied},
  };
  for (const auto& c : cases) {
    File f;
    EXPECT_EQ(f.Open(c.path, c.mode), c.error) << c.path;
    EXPECT_EQ(f.IsOpen(), c.error == kIoOk) << c.path;
  }
}

TEST_F(FilesTest, ClosedFileOperationsFailWith103) {
  File f;
  char b[4];
  size_t got;
  uint64_t size;
  EXPECT_EQ(f.Read(b, 4, &got), kIoFileNotOpen);
  EXPECT_EQ(f.Write("x"), kIoFileNotOpen);
  EXPECT_EQ(f.Seek(0), kIoFileNotOpen);
  EXPECT_EQ(f.Size(&size), kIoFileNotOpen);
  EXPECT_EQ(f.Truncate(0), kIoFileNotOpen);
  // TryLock has no error code to return, so a closed file looks the same as a lock held elsewhere.
  EXPECT_FALSE(f.TryLock(0, 1));
}

// A read that stops at the file's end asks no further; bytes that came after the open, by
// this open or another, are still read, and a moved open reads as the one it came from.
TEST_F(FilesTest, ReadAtReadsToTheEndAsItIsNow) {
  dir_.Write("GROWS.TXT", "start");
  File reader;
  ASSERT_EQ(reader.Open("C:\\GROWS.TXT", OpenMode::kRead), kIoOk);
  char b[64] = {};
  size_t got = 0;
  ASSERT_EQ(reader.ReadAt(0, b, sizeof b, &got), kIoOk);
  EXPECT_EQ(std::string(b, got), "start");
  File writer;
  ASSERT_EQ(writer.Open("C:\\GROWS.TXT", OpenMode::kAppend), kIoOk);
  ASSERT_EQ(writer.AppendOnce(" and more"), kIoOk);
  File moved(std::move(reader));
  ASSERT_EQ(moved.ReadAt(0, b, sizeof b, &got), kIoOk);
  EXPECT_EQ(std::string(b, got), "start and more");
  // "start and more" is 14 bytes long: reading from 3 skips "sta", and reading from 14, the very
  // end, succeeds with a count of 0.
  ASSERT_EQ(moved.ReadAt(3, b, sizeof b, &got), kIoOk);
  EXPECT_EQ(std::string(b, got), "rt and more");
  ASSERT_EQ(moved.ReadAt(14, b, sizeof b, &got), kIoOk);
  EXPECT_EQ(got, 0u);

  File both;
  ASSERT_EQ(both.Open("C:\\GROWS.TXT", OpenMode::kReadWrite), kIoOk);
  // Writing at offset 14 extends the file to 16 bytes, so a read from 10 through the same open
  // gives "more!!".
  ASSERT_EQ(both.WriteAt(14, "!!"), kIoOk);
  ASSERT_EQ(both.ReadAt(10, b, sizeof b, &got), kIoOk);
  EXPECT_EQ(std::string(b, got), "more!!");
}

TEST_F(FilesTest, ReadWriteSeekAndShortReads) {
  File f;
  ASSERT_EQ(f.Open("C:\\NEW.DAT", OpenMode::kCreate), kIoOk);
  ASSERT_EQ(f.Write("abcdef"), kIoOk);
  uint64_t size = 0;
  ASSERT_EQ(f.Size(&size), kIoOk);
  EXPECT_EQ(size, 6u);
  ASSERT_EQ(f.Seek(2), kIoOk);
  char b[8] = {};
  EXPECT_EQ(f.ReadExact(b, 3), kIoOk);
  EXPECT_EQ(std::string(b, 3), "cde");
  // The position is 5 after "cde". The failed call still uses up the last byte, "f", which is why
  // the Read that follows gets nothing.
  EXPECT_EQ(f.ReadExact(b, 3), kIoReadPastEnd);  // one byte left
  // Starts at a value no 3-byte read can give, so a Read that left the count unset would show.
  size_t got = 9;
  EXPECT_EQ(f.Read(b, 3, &got), kIoOk);
  EXPECT_EQ(got, 0u);
  ASSERT_EQ(f.Truncate(1), kIoOk);
  f.Close();
  EXPECT_EQ(dir_.Read("NEW.DAT"), "a");

  File ro;
  ASSERT_EQ(ro.Open("c:\\new.dat", OpenMode::kRead), kIoOk);
  EXPECT_EQ(ro.Write("x"), kIoAccessDenied);

  std::string whole;
  EXPECT_EQ(testing::Disk().ReadWholeFile("C:\\RA\\MSGBASE\\MSGINFO.BBS", &whole), kIoOk);
  EXPECT_EQ(whole, "info");
  EXPECT_EQ(testing::Disk().ReadWholeFile("C:\\RA\\NONE", &whole), kIoFileNotFound);
}

TEST_F(FilesTest, OpensAreCloseOnExec) {
  File f;
  ASSERT_EQ(f.Open("C:\\RA\\EXITINFO.BBS", OpenMode::kRead), kIoOk);
  // Without this flag a program started by exec would inherit the open descriptor.
  EXPECT_TRUE(fcntl(f.fd(), F_GETFD) & FD_CLOEXEC);
}

TEST_F(FilesTest, FindFilesMatchesDosWildcards) {
  TempDir d;
  for (const char* name : {"VDXHELP1.ANS", "vdxhelp1.asc", "VDXHELP1", "VDXHELP10.ANS", "SUB3.ANS",
                           "SUB12.ASC", "a.msg", "B.MSG", ".hidden.msg", "X.MSG.BAK"}) {
    d.Write(name, "x");
  }
  // Fits SUB?.* by name, yet the expected lists leave it out: directories are not files to be
  // found.
  std::filesystem::create_directory(d.File("SUB4.ANS"));
  using V = std::vector<std::string>;
  struct Case { const char* pattern; V names; };
  const Case cases[] = {
      {"VDXHELP1.*", V{"VDXHELP1", "VDXHELP1.ANS", "vdxhelp1.asc"}},
      {"vdxhelp1.ans", V{"VDXHELP1.ANS"}},
      {"*.MSG", V{"B.MSG", "a.msg"}},
      {"SUB?.*", V{"SUB3.ANS"}},
      {"SUB??.*", V{"SUB12.ASC", "SUB3.ANS"}},
      {"SUB12.A?C", V{"SUB12.ASC"}},
      {"*.*", V{"B.MSG", "SUB12.ASC", "SUB3.ANS", "VDXHELP1", "VDXHELP1.ANS", "VDXHELP10.ANS",
                "X.MSG.BAK", "a.msg", "vdxhelp1.asc"}},
      {"*HELP1*", V{"VDXHELP1", "VDXHELP1.ANS", "VDXHELP10.ANS", "vdxhelp1.asc"}},
      {"NOPE.*", V{}},
  };
  for (const auto& c : cases) EXPECT_EQ(FindFiles(d.path(), c.pattern), c.names) << c.pattern;
  EXPECT_EQ(FindFiles(d.File("NODIR"), "*.*"), V{});
  ScopedChdir in(d.path());
  // An empty directory means the current one. The extra parentheses keep the macro from splitting
  // the list at its comma.
  EXPECT_EQ(FindFiles("", "*.msg"), (V{"B.MSG", "a.msg"}));
}

TEST_F(FilesTest, ReplaceFileKeepsModeAndLeavesNoTempFile) {
  const std::string path = dir_.Write("Node/EXITINFO.BBS", "old contents");
  const bool root = geteuid() == 0;  // only root can give the file to the BBS's user
  if (root) {
    ASSERT_EQ(chown(path.c_str(), 4321, 4321), 0);
  }
  ASSERT_EQ(chmod(path.c_str(), 0640), 0);
  // The mode passed here is for a new file only; the existing file must keep 0640, and under root
  // its owner too.
  ASSERT_EQ(testing::Disk().ReplaceFile("C:\\NODE\\exitinfo.bbs", "new", 0600), kIoOk);
  EXPECT_EQ(dir_.Read("Node/EXITINFO.BBS"), "new");
  EXPECT_EQ(ModeOf(path), 0640u);
  struct stat st;
  ASSERT_EQ(stat(path.c_str(), &st), 0);
  if (root) {
    EXPECT_EQ(st.st_uid, 4321u);
  }

  ASSERT_EQ(testing::Disk().ReplaceFile("C:\\NODE\\VENDAX.CFG", "cfg", 0600), kIoOk);
  EXPECT_EQ(ModeOf(dir_.File("Node/VENDAX.CFG")), 0600u);
  // The listing shows hidden names, so a temporary file left behind would appear here.
  EXPECT_EQ(Listing(dir_.File("Node")), (std::vector<std::string>{"EXITINFO.BBS", "VENDAX.CFG"}));
}

// Renaming a new file onto the link would turn the link into a regular file and leave its target
// old, so the replace has to work on the target.
TEST_F(FilesTest, ReplaceFileFollowsASymbolicLink) {
  const std::string real = dir_.Write("Real/EXITINFO.BBS", "old");
  ASSERT_EQ(symlink(real.c_str(), dir_.File("LINK.BBS").c_str()), 0);
  ASSERT_EQ(testing::Disk().ReplaceFile("C:\\LINK.BBS", "new"), kIoOk);
  EXPECT_EQ(dir_.Read("Real/EXITINFO.BBS"), "new");
  EXPECT_TRUE(std::filesystem::is_symlink(dir_.File("LINK.BBS")));
}

TEST_F(FilesTest, FailedReplaceLeavesTheOldFileAndNoTempFile) {
  dir_.Write("Node/EXITINFO.BBS", "old contents");
  std::filesystem::create_directory(dir_.File("Node/ADIR"));
  EXPECT_EQ(testing::Disk().ReplaceFile("C:\\NODIR\\EXITINFO.BBS", "new"), kIoPathNotFound);
  EXPECT_EQ(testing::Disk().ReplaceFile("C:\\NODE\\ADIR", "new"), kIoAccessDenied);
  // A write that fails half-way: the file-size limit stops it after 10 bytes.
  const int rc = InChild([] {
    // With the signal ignored, a write beyond the limit returns an error instead of ending the
    // process. The limit is set in a child because an unprivileged process cannot raise its hard
    // limit again.
    signal(SIGXFSZ, SIG_IGN);
    struct rlimit limit = {10, 10};
    setrlimit(RLIMIT_FSIZE, &limit);
    return testing::Disk().ReplaceFile("C:\\NODE\\EXITINFO.BBS", std::string(100, 'n'));
  });
  EXPECT_EQ(rc, kIoWriteError);
  EXPECT_EQ(dir_.Read("Node/EXITINFO.BBS"), "old contents");
  EXPECT_EQ(Listing(dir_.File("Node")), (std::vector<std::string>{"ADIR", "EXITINFO.BBS"}));
}

TEST_F(FilesTest, StaleTempFilesOfAKilledReplaceAreRemoved) {
  dir_.Write("Node/EXITINFO.BBS", "old contents");
  // A run killed half-way through a replace: the file-size limit's signal ends it.
  const int rc = InChild([] {
    // The default action of SIGXFSZ dumps core; a core limit of 0 keeps that file from being
    // written.
    struct rlimit none = {0, 0};
    setrlimit(RLIMIT_CORE, &none);
    struct rlimit limit = {10, 10};
    setrlimit(RLIMIT_FSIZE, &limit);
    // An ignored signal stays ignored across fork, so the default is set outright to make sure the
    // write kills the child.
    signal(SIGXFSZ, SIG_DFL);
    return testing::Disk().ReplaceFile("C:\\NODE\\EXITINFO.BBS", std::string(100, 'n'));
  });
  ASSERT_EQ(rc, 128 + SIGXFSZ);
  const std::vector<std::string> left = Listing(dir_.File("Node"));
  ASSERT_EQ(left.size(), 2u);
  // The prefix is 17 characters: a dot, the 12 of EXITINFO.BBS, and ".tmp". The dot sorts it ahead
  // of the real file.
  EXPECT_EQ(left[0].substr(0, 17), ".EXITINFO.BBS.tmp");
  // Of the names beside it only those of its own temporary files go.
  dir_.Write("Node/.exitinfo.bbs.tmp00112233445566ff", "");    // the name in another case
  dir_.Write("Node/.EXITINFO.BBS.tmp0011", "");                // too short
  dir_.Write("Node/.EXITINFO.BBS.tmp00112233445566FF", "");    // not our digits
  dir_.Write("Node/.EXITINFO.110.tmp00112233445566ff", "");    // another file's
  dir_.Write("Node/.EXITINFO.BBS.tmp00112233445566ff.x", "");  // longer
  // The two are the killed run's file and the lower-case one: the file name matches in either
  // case, but the tail must be exactly 16 lower-case hex digits.
  EXPECT_EQ(RemoveStaleTempFiles("C:\\NODE\\exitinfo.bbs"), 2);
  EXPECT_EQ(Listing(dir_.File("Node")),
            (std::vector<std::string>{".EXITINFO.110.tmp00112233445566ff", ".EXITINFO.BBS.tmp0011",
                                      ".EXITINFO.BBS.tmp00112233445566FF",
                                      ".EXITINFO.BBS.tmp00112233445566ff.x", "EXITINFO.BBS"}));
  EXPECT_EQ(dir_.Read("Node/EXITINFO.BBS"), "old contents");
  EXPECT_EQ(RemoveStaleTempFiles("C:\\NOWHERE\\EXITINFO.BBS"), 0);
}

TEST_F(FilesTest, AppendBlockCreatesWithModeAndNeverLeavesAPartialBlock) {
  ASSERT_EQ(testing::Disk().AppendBlock("C:\\VENDAX.TRA", "first\r\n", 0600, true), kIoOk);
  EXPECT_EQ(ModeOf(dir_.File("VENDAX.TRA")), 0600u);
  EXPECT_EQ(testing::Disk().AppendBlock("c:\\vendax.tra", "second\r\n"), kIoOk);
  EXPECT_EQ(testing::Disk().AppendBlock("C:\\NODIR\\VENDAX.TRA", "x"), kIoPathNotFound);
  // Room for 20 bytes only: the 100-byte block is cut short by the system and taken back.
  const int rc = InChild([] {
    signal(SIGXFSZ, SIG_IGN);
    // The file already holds 7 + 8 = 15 bytes, so 5 bytes of the block fit before the limit stops
    // the write. Those 5 must be cut off again for the contents to match below.
    struct rlimit limit = {20, 20};
    setrlimit(RLIMIT_FSIZE, &limit);
    return testing::Disk().AppendBlock("C:\\VENDAX.TRA", std::string(100, 'x'), 0600, true);
  });
  EXPECT_EQ(rc, kIoWriteError);
  EXPECT_EQ(dir_.Read("VENDAX.TRA"), "first\r\nsecond\r\n");
}

TEST_F(FilesTest, ConcurrentAppendersNeverInterleave) {
  constexpr int kWriters = 4, kBlocks = 200, kSize = 3000;
  std::vector<pid_t> pids;
  for (int w = 0; w < kWriters; ++w) {
    pid_t pid = fork();
    if (pid == 0) {
      // One letter per writer and a fixed size let the parent tell from any block's first byte
      // what the whole block must be.
      const std::string block = std::string(kSize - 2, static_cast<char>('A' + w)) + "\r\n";
      for (int i = 0; i < kBlocks; ++i) {
        // Only the first writer passes true, so appends with both values of that argument run
        // against each other.
        if (testing::Disk().AppendBlock("C:\\VENDAX.TRA", block, 0600, w == 0) != kIoOk) _exit(1);
      }
      _exit(0);
    }
    // Waiting starts only after all the children have been forked; waiting in this loop would run
    // them one by one and test nothing.
    pids.push_back(pid);
  }
  for (pid_t pid : pids) {
    int status = 0;
    waitpid(pid, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }
  const std::string all = dir_.Read("VENDAX.TRA");
  // 4 * 200 * 3000 = 2,400,000 bytes; a lost or overwritten block would make the file shorter.
  ASSERT_EQ(all.size(), size_t{kWriters} * kBlocks * kSize);
  int per_writer[kWriters] = {};
  for (size_t at = 0; at < all.size(); at += kSize) {
    const char c = all[at];
    // Must come before the count below: it keeps c - 'A' within per_writer.
    ASSERT_TRUE(c >= 'A' && c < 'A' + kWriters) << at;
    ASSERT_EQ(all.substr(at, kSize), std::string(kSize - 2, c) + "\r\n") << at;
    ++per_writer[c - 'A'];
  }
  for (int n : per_writer) EXPECT_EQ(n, kBlocks);
}

TEST_F(FilesTest, LocksConflictBetweenProcessesAndNeverWait) {
  // The bytes locked below lie beyond the end of these 406, so locking must not depend on the file
  // reaching that far.
  dir_.Write("MSGINFO.BBS", std::string(406, '\0'));
  File mine;
  ASSERT_EQ(mine.Open("C:\\MSGINFO.BBS", OpenMode::kReadWrite), kIoOk);
  ASSERT_TRUE(mine.TryLock(407, 1));
  EXPECT_TRUE(mine.TryLock(407, 1));  // the same process may lock again

  // The other node: alarm() kills it should a lock attempt wait.
  auto other_node = [](uint64_t offset) {
    return InChild([offset] {
      alarm(10);
      File f;
      // 2 stands apart from the lock results, 0 for taken and 1 for refused, so a failed open
      // cannot pass for either.
      if (f.Open("C:\\MSGINFO.BBS", OpenMode::kReadWrite) != kIoOk) return 2;
      return f.TryLock(offset, 1) ? 0 : 1;
    });
  };
  EXPECT_EQ(other_node(407), 1);
  // The lock covers one byte only, so the next offset stays free.
  EXPECT_EQ(other_node(408), 0);
  mine.Unlock(407, 1);
  EXPECT_EQ(other_node(407), 0);
}

TEST(IoErrorFromErrno, MapsToRunTimeErrors) {
  struct Case { int err; bool for_write; IoError io; };
  // EIO depends on the direction: kIoReadPastEnd for a read, kIoWriteError for a write.
  const Case cases[] = {
      {0, false, kIoOk},
      {ENOENT, false, kIoFileNotFound},
      {ENOTDIR, false, kIoPathNotFound},
      {EMFILE, false, kIoTooManyFiles},
      {EACCES, true, kIoAccessDenied},
      {EISDIR, false, kIoAccessDenied},
      {EBADF, false, kIoBadHandle},
      {EROFS, true, kIoWriteProtected},
      {ENXIO, false, kIoDriveNotReady},
      {EIO, false, kIoReadPastEnd},
      {EIO, true, kIoWriteError},
      {ENOSPC, true, kIoWriteError},
  };
  for (const auto& c : cases) EXPECT_EQ(IoErrorFromErrno(c.err, c.for_write), c.io) << c.err;
}

TEST_F(FilesTest, RemoveRenameAndMakeDirectory) {
  dir_.Write("A.TXT", "a");
  dir_.Write("B.TXT", "b");
  // Unix rename() silently replaces an existing target, so the refusal has to come from RenameFile
  // itself.
  EXPECT_EQ(RenameFile("C:\\a.txt", "C:\\B.TXT"), kIoAccessDenied);  // never overwrites
  EXPECT_EQ(dir_.Read("B.TXT"), "b");
  EXPECT_EQ(RenameFile("C:\\a.txt", "C:\\C.TXT"), kIoOk);
  EXPECT_EQ(dir_.Read("C.TXT"), "a");
  EXPECT_EQ(RenameFile("C:\\A.TXT", "C:\\D.TXT"), kIoFileNotFound);
  EXPECT_EQ(RemoveFile("c:\\c.txt"), kIoOk);
  EXPECT_FALSE(FileExists("C:\\C.TXT"));
  EXPECT_EQ(RemoveFile("C:\\C.TXT"), kIoFileNotFound);
  EXPECT_EQ(RemoveFile("C:\\NODIR\\C.TXT"), kIoPathNotFound);
  EXPECT_EQ(RemoveFile("C:\\RA"), kIoAccessDenied);
  EXPECT_EQ(MakeDirectory("C:\\LOGS"), kIoOk);
  EXPECT_TRUE(DirectoryExists("c:\\logs"));
  // mkdir would accept this name where case matters, so LOGS has to be found first without regard
  // to case.
  EXPECT_EQ(MakeDirectory("C:\\logs"), kIoAccessDenied);
  EXPECT_EQ(MakeDirectory("C:\\NODIR\\LOGS"), kIoPathNotFound);
}

TEST(ProgramDirectory, HoldsTheRunningProgram) {
  const std::string dir = ProgramDirectory();
  ASSERT_FALSE(dir.empty());
  // Callers can append a file name directly, as the next check does.
  EXPECT_EQ(dir.back(), '/');
  EXPECT_TRUE(FileExists(dir + program_invocation_short_name));
}

}  // namespace
}  // namespace vdx
