/*
 * Checks the file system that other tests use to provoke disk trouble: failing writes and reads, a
 * process that dies, a full disk and a lock held by another node. It wraps the real Disk(), so
 * what succeeds lands in the test's TempDir. The tests arm a fault, work through the wrapper, and
 * then mostly read the files back through the TempDir, past the armed fault. Faults stay armed
 * until they are used up or Reset clears them.
 */
#include "tests/testkit/faulty_file_system.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "platform/clock.h"
#include "tests/testkit/temp_dir.h"

namespace vdx::testing {
namespace {

// The fault is armed with a bare file name but matches the file opened by its full path.
TEST(FaultyFileSystem, FailsTheNthWriteToTheNamedFileOnly) {
  TempDir dir;
  FaultyFileSystem files(Disk());
  files.FailWrite(2, kIoWriteError, "VENDAX.LOG");
  std::unique_ptr<OpenFile> log, other;
  ASSERT_EQ(files.Open(dir.File("VENDAX.LOG"), OpenMode::kAppend, &log), kIoOk);
  ASSERT_EQ(files.Open(dir.File("OTHER.DAT"), OpenMode::kCreate, &other), kIoOk);
  EXPECT_EQ(log->Append("one\r\n"), kIoOk);
  EXPECT_EQ(other->WriteAt(0, "x"), kIoOk) << "another file does not count";
  EXPECT_EQ(log->Append("two\r\n"), kIoWriteError);
  EXPECT_EQ(log->Append("three\r\n"), kIoOk) << "only the one write fails";
  log.reset();
  EXPECT_EQ(dir.Read("VENDAX.LOG"), "one\r\nthree\r\n");
  EXPECT_EQ(files.failed(), std::vector<std::string>{dir.File("VENDAX.LOG")});
  // The failed write counts as well: three appends to the log make 3, while the opens and the
  // write to OTHER.DAT add nothing.
  EXPECT_EQ(files.writes(), 3);
}

TEST(FaultyFileSystem, AProcessThatDiesAfterItsNthChangeChangesNothingMore) {
  TempDir dir;
  dir.Write("OLD.DAT", "old");
  FaultyFileSystem files(Disk());
  // The third change itself still succeeds; refusals start with the one after it.
  files.DieAfterChange(3);
  std::unique_ptr<OpenFile> data;
  ASSERT_EQ(files.Open(dir.File("NEW.DAT"), OpenMode::kCreate, &data), kIoOk);  // 1: made
  EXPECT_EQ(data->WriteAt(0, "abc"), kIoOk);                                      // 2
  EXPECT_EQ(data->Truncate(2), kIoOk);                                            // 3
  EXPECT_TRUE(files.dead());
  EXPECT_EQ(data->WriteAt(0, "x"), kIoWriteError);
  EXPECT_EQ(data->Truncate(0), kIoWriteError);
  EXPECT_EQ(files.Rename(dir.File("OLD.DAT"), dir.File("OLDER.DAT")), kIoWriteError);
  EXPECT_EQ(files.Remove(dir.File("OLD.DAT")), kIoWriteError);
  EXPECT_EQ(files.MakeDirectory(dir.File("SUB")), kIoWriteError);
  EXPECT_NE(files.ReplaceFile(dir.File("OLD.DAT"), "new"), kIoOk);
  EXPECT_NE(files.AppendBlock(dir.File("LOG.TXT"), "line"), kIoOk);
  std::string read;
  EXPECT_EQ(files.ReadWholeFile(dir.File("NEW.DAT"), &read), kIoOk) << "reading goes on";
  EXPECT_EQ(read, "ab");
  data.reset();
  EXPECT_EQ(dir.Read("OLD.DAT"), "old");
  EXPECT_FALSE(std::filesystem::exists(dir.File("LOG.TXT"))) << "no new file after the death";
  EXPECT_FALSE(std::filesystem::exists(dir.File("SUB")));
  // Refused attempts are not counted, so the number stays at the point of death.
  EXPECT_EQ(files.changes(), 3);
  // Nothing left behind was cleaned up: the directory holds what it held at the death.
  size_t entries = 0;
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(dir.path())) {
    ++entries;
  }
  // These are OLD.DAT and NEW.DAT; anything left by the refused ReplaceFile would make it more.
  EXPECT_EQ(entries, 2u);
  files.Reset();
  EXPECT_EQ(files.Remove(dir.File("OLD.DAT")), kIoOk) << "Reset brings it back to life";
}

TEST(FaultyFileSystem, FailsEveryWriteFromTheNthOn) {
  TempDir dir;
  FaultyFileSystem files(Disk());
  files.FailWritesFrom(2, kIoWriteError, "DEBUG001.TKD");
  const std::string log = dir.File("DEBUG001.TKD");
  EXPECT_EQ(files.AppendBlock(log, "1"), kIoOk);
  // This is the second write overall, so a count that ignored the file name would fail it.
  EXPECT_EQ(files.AppendBlock(dir.File("VENDAX.LOG"), "x"), kIoOk);
  EXPECT_EQ(files.AppendBlock(log, "2"), kIoWriteError);
  EXPECT_EQ(files.AppendBlock(log, "3"), kIoWriteError);
  EXPECT_EQ(dir.Read("DEBUG001.TKD"), "1");
  files.Reset();
  EXPECT_EQ(files.AppendBlock(log, "4"), kIoOk);
  // The refused "2" and "3" left no bytes behind, so "4" follows "1" directly.
  EXPECT_EQ(dir.Read("DEBUG001.TKD"), "14");
}

TEST(FaultyFileSystem, FailsReadsOfTheNamedFileOnly) {
  TempDir dir;
  dir.Write("BADCARDS.LST", "4111111111111111\r\n");
  dir.Write("OTHER.LST", "x");
  FaultyFileSystem files(Disk());
  files.FailReads("BADCARDS.LST", kIoAccessDenied);
  std::string contents;
  EXPECT_TRUE(files.FileExists(dir.File("BADCARDS.LST"))) << "it is there all the same";
  EXPECT_EQ(files.ReadWholeFile(dir.File("BADCARDS.LST"), &contents), kIoAccessDenied);
  EXPECT_EQ(files.ReadWholeFile(dir.File("OTHER.LST"), &contents), kIoOk);
  EXPECT_EQ(files.AppendBlock(dir.File("BADCARDS.LST"), "5555\r\n"), kIoOk) << "writes go on";
  files.Reset();
  EXPECT_EQ(files.ReadWholeFile(dir.File("BADCARDS.LST"), &contents), kIoOk);
  // An exact match also shows that ReadWholeFile replaces the old contents: the string still held
  // "x" from OTHER.LST.
  EXPECT_EQ(contents, "4111111111111111\r\n5555\r\n");
}

TEST(FaultyFileSystem, AFullDiskTakesWhatFitsThenFailsEveryWrite) {
  TempDir dir;
  FaultyFileSystem files(Disk());
  files.DiskFullAfter(6);
  std::unique_ptr<OpenFile> f;
  ASSERT_EQ(files.Open(dir.File("MSGTXT.BBS"), OpenMode::kCreate, &f), kIoOk);
  EXPECT_EQ(f->WriteAt(0, "abcd"), kIoOk);
  // Two of the six bytes are left, so "ef" is written and the call still reports an error. A
  // failed WriteAt may therefore have changed the file.
  EXPECT_EQ(f->WriteAt(4, "efgh"), kIoWriteError);
  EXPECT_EQ(f->WriteAt(6, "i"), kIoWriteError);
  f.reset();
  EXPECT_EQ(dir.Read("MSGTXT.BBS"), "abcdef");
  // An append is whole or not at all.
  EXPECT_EQ(files.AppendBlock(dir.File("VENDAX.TRA"), "order"), kIoWriteError);
  EXPECT_EQ(dir.Read("VENDAX.TRA"), "");
  // The two bytes of the partly failed write are included: 4 + 2.
  EXPECT_EQ(files.bytes_written(), 6u);
}

TEST(FaultyFileSystem, AFullDiskStillTakesWritesOverAFilesOwnBytes) {
  TempDir dir;
  FaultyFileSystem files(Disk());
  std::unique_ptr<OpenFile> f;
  ASSERT_EQ(files.Open(dir.File("MSGINFO.BBS"), OpenMode::kCreate, &f), kIoOk);
  ASSERT_EQ(f->WriteAt(0, "abcdef"), kIoOk);
  // The room counts from this call, so the six bytes already written do not use it up.
  files.DiskFullAfter(1);
  EXPECT_EQ(f->WriteAt(0, "ABCDEF"), kIoOk);  // in place: no room needed
  EXPECT_EQ(f->WriteAt(4, "XYZW"), kIoWriteError);  // two in place, one fits past the end
  EXPECT_EQ(f->WriteAt(2, "12"), kIoOk);
  f.reset();
  // "ABCDEF" became "ABCDXYZ" when the W found no room, and then "12" replaced "CD", which works
  // even with the disk full.
  EXPECT_EQ(dir.Read("MSGINFO.BBS"), "AB12XYZ");
}

TEST(FaultyFileSystem, AnotherNodeHoldsALockForItsTimeOnTheClock) {
  TempDir dir;
  // The file ends before offset 407, so the locks below cover a byte that does not exist; a
  // byte-range lock does not need one.
  dir.Write("MSGINFO.BBS", std::string(406, '\0'));
  VirtualClock clock;
  FaultyFileSystem files(Disk(), &clock);
  // Takes the offset, the length and the time in milliseconds. The lower-case name must reach the
  // same file as the upper-case one opened below.
  ASSERT_TRUE(files.HoldLock(dir.File("msginfo.bbs"), 407, 1, 3000));
  std::unique_ptr<OpenFile> f;
  ASSERT_EQ(files.Open(dir.File("MSGINFO.BBS"), OpenMode::kReadWrite, &f), kIoOk);
  EXPECT_FALSE(f->TryLock(407, 1));
  // The neighbouring byte is free, which shows that the held lock covers exactly one byte.
  EXPECT_TRUE(f->TryLock(408, 1));
  // The virtual clock moves only by these calls, so both sides of the limit can be tested without
  // waiting: held at 2999 ms, free at 3000.
  clock.AdvanceMs(2999);
  EXPECT_FALSE(f->TryLock(407, 1));
  // Opens outside this file system contend with it too: the lock is real.
  std::unique_ptr<OpenFile> direct;
  ASSERT_EQ(Disk().Open(dir.File("MSGINFO.BBS"), OpenMode::kReadWrite, &direct), kIoOk);
  EXPECT_FALSE(direct->TryLock(407, 1));
  clock.AdvanceMs(1);
  EXPECT_TRUE(f->TryLock(407, 1)) << "the other node let go after three seconds";
  // HoldLock reports failure instead of waiting when the range is taken, here by f since the line
  // above.
  EXPECT_FALSE(files.HoldLock(dir.File("MSGINFO.BBS"), 407, 1, 1000)) << "now ours";
}

}  // namespace
}  // namespace vdx::testing
