/*
 * Checks the file system that other tests use to provoke input and output errors. It wraps the
 * real disk, so each test arranges a fault, writes or locks through the wrapper, and then compares
 * both the returned codes and the bytes left in a temporary directory. Faults are a chosen write,
 * every write from a chosen one on, a disk with limited room, and a lock held by another node
 * until a virtual clock passes its time.
 */
#include "tests/testkit/faulty_file_system.h"

#include <gtest/gtest.h>

#include "platform/clock.h"
#include "tests/testkit/temp_dir.h"

namespace vdx::testing {
namespace {

TEST(FaultyFileSystem, FailsTheNthWriteToTheNamedFileOnly) {
  TempDir dir;
  FaultyFileSystem files(Disk());
  // The fault is set by bare file name, though the files are opened by full path.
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
  EXPECT_EQ(files.writes(), 3);
}

TEST(FaultyFileSystem, FailsEveryWriteFromTheNthOn) {
  TempDir dir;
  FaultyFileSystem files(Disk());
  files.FailWritesFrom(2, kIoWriteError, "DEBUG001.TKD");
  const std::string log = dir.File("DEBUG001.TKD");
  EXPECT_EQ(files.AppendBlock(log, "1"), kIoOk);
  EXPECT_EQ(files.AppendBlock(dir.File("VENDAX.LOG"), "x"), kIoOk);
  // The second append to this file, as the one to VENDAX.LOG does not count. Failed appends leave
  // no bytes, so after Reset the file reads "14".
  EXPECT_EQ(files.AppendBlock(log, "2"), kIoWriteError);
  EXPECT_EQ(files.AppendBlock(log, "3"), kIoWriteError);
  EXPECT_EQ(dir.Read("DEBUG001.TKD"), "1");
  files.Reset();
  EXPECT_EQ(files.AppendBlock(log, "4"), kIoOk);
  EXPECT_EQ(dir.Read("DEBUG001.TKD"), "14");
}

TEST(FaultyFileSystem, AFullDiskTakesWhatFitsThenFailsEveryWrite) {
  TempDir dir;
  FaultyFileSystem files(Disk());
  files.DiskFullAfter(6);
  std::unique_ptr<OpenFile> f;
  ASSERT_EQ(files.Open(dir.File("MSGTXT.BBS"), OpenMode::kCreate, &f), kIoOk);
  EXPECT_EQ(f->WriteAt(0, "abcd"), kIoOk);
  // Four of the six bytes are used, so "ef" still lands although the call reports an error; the
  // next write finds no room.
  EXPECT_EQ(f->WriteAt(4, "efgh"), kIoWriteError);
  EXPECT_EQ(f->WriteAt(6, "i"), kIoWriteError);
  f.reset();
  EXPECT_EQ(dir.Read("MSGTXT.BBS"), "abcdef");
  // An append is whole or not at all.
  EXPECT_EQ(files.AppendBlock(dir.File("VENDAX.TRA"), "order"), kIoWriteError);
  EXPECT_EQ(dir.Read("VENDAX.TRA"), "");
  EXPECT_EQ(files.bytes_written(), 6u);
}

TEST(FaultyFileSystem, AFullDiskStillTakesWritesOverAFilesOwnBytes) {
  TempDir dir;
  FaultyFileSystem files(Disk());
  std::unique_ptr<OpenFile> f;
  ASSERT_EQ(files.Open(dir.File("MSGINFO.BBS"), OpenMode::kCreate, &f), kIoOk);
  ASSERT_EQ(f->WriteAt(0, "abcdef"), kIoOk);
  // Set only now, so the six bytes already written use up none of the room.
  files.DiskFullAfter(1);
  EXPECT_EQ(f->WriteAt(0, "ABCDEF"), kIoOk);  // in place: no room needed
  // X and Y replace bytes 4 and 5, Z takes the one free byte at 6, and W is lost.
  EXPECT_EQ(f->WriteAt(4, "XYZW"), kIoWriteError);  // two in place, one fits past the end
  EXPECT_EQ(f->WriteAt(2, "12"), kIoOk);
  f.reset();
  EXPECT_EQ(dir.Read("MSGINFO.BBS"), "AB12XYZ");
}

TEST(FaultyFileSystem, AnotherNodeHoldsALockForItsTimeOnTheClock) {
  TempDir dir;
  dir.Write("MSGINFO.BBS", std::string(406, '\0'));
  VirtualClock clock;
  FaultyFileSystem files(Disk(), &clock);
  // The name in lower case must find the same file, and the locked byte may lie past its 406
  // bytes.
  ASSERT_TRUE(files.HoldLock(dir.File("msginfo.bbs"), 407, 1, 3000));
  std::unique_ptr<OpenFile> f;
  ASSERT_EQ(files.Open(dir.File("MSGINFO.BBS"), OpenMode::kReadWrite, &f), kIoOk);
  EXPECT_FALSE(f->TryLock(407, 1));
  EXPECT_TRUE(f->TryLock(408, 1));
  clock.AdvanceMs(2999);
  EXPECT_FALSE(f->TryLock(407, 1));
  // Opens outside this file system contend with it too: the lock is real.
  std::unique_ptr<OpenFile> direct;
  ASSERT_EQ(Disk().Open(dir.File("MSGINFO.BBS"), OpenMode::kReadWrite, &direct), kIoOk);
  EXPECT_FALSE(direct->TryLock(407, 1));
  // Brings the clock to exactly 3000 ms, the moment the lock ends; at 2999 it still held.
  clock.AdvanceMs(1);
  EXPECT_TRUE(f->TryLock(407, 1)) << "the other node let go after three seconds";
  EXPECT_FALSE(files.HoldLock(dir.File("MSGINFO.BBS"), 407, 1, 1000)) << "now ours";
}

}  // namespace
}  // namespace vdx::testing
