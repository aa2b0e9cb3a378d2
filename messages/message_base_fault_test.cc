// Posting when the disk fails part-way or another node holds the lock: a failed post leaves
// every file of the base as it was, so the base stays whole and the next post goes through.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>

#include "messages/message_base.h"
#include "messages/message_base_reader.h"
#include "platform/clock.h"
#include "platform/debug_log.h"
#include "tests/testkit/faulty_file_system.h"
#include "tests/testkit/temp_dir.h"

namespace vdx {
namespace {

using testing::Disk;
using testing::FaultyFileSystem;

// A base holding one message, and posts of a message whose text takes two blocks, so that a
// post makes six writes: the two blocks, the header, the MSGIDX.BBS and MSGTOIDX.BBS entries
// and MSGINFO.BBS.
class FailingPosts : public ::testing::Test {
 protected:
  FailingPosts() : debug_(clock_, Disk()) {
    base_ = dir_.path() + "MSGBASE/";
    dir_.Write("MSGBASE/MSGINFO.BBS", MsgInfoRecord{}.Encode());
    for (const char* name : {kMsgIdxFileName, kMsgHdrFileName, kMsgTxtFileName,
                             kMsgToIdxFileName}) {
      dir_.Write(std::string("MSGBASE/") + name, "");
    }
    EXPECT_EQ(Post(Disk()), kPosted);
  }

  int Post(FileSystem& files) { return PostResultOf(PostStatus(files)); }
  Status PostStatus(FileSystem& files) {
    MessageLines lines;
    lines[1] = std::string(300, 'x') + "\r";
    MsgHdrRecord header;
    header.Board = 3;
    header.WhoTo = "Orla Penwick";
    return PostMsg(files, header, lines, 1, base_, true, debug_);
  }

  std::map<std::string, std::string> Files() {
    std::map<std::string, std::string> files;
    for (const char* name : {kMsgInfoFileName, kMsgIdxFileName, kMsgHdrFileName,
                             kMsgTxtFileName, kMsgToIdxFileName}) {
      files[name] = dir_.Read(std::string("MSGBASE/") + name);
    }
    return files;
  }

  void ExpectWholeWith(size_t messages) {
    MessageBaseContents base;
    ASSERT_TRUE(ReadMessageBase(Disk(), base_, &base).ok());
    for (const std::string& fault : vdx::MessageBaseFaults(base)) ADD_FAILURE() << fault;
    EXPECT_EQ(base.messages.size(), messages);
  }

  testing::TempDir dir_;
  VirtualClock clock_;
  DebugLog debug_;
  std::string base_;
};

TEST_F(FailingPosts, AFailedWriteAtAnyStepLeavesTheBaseAsItWas) {
  const struct {
    int nth;
    int result;
    const char* step;
  } cases[] = {
      {1, kPostMsgTxt, "first text block"}, {2, kPostMsgTxt, "second text block"},
      {3, kPostMsgHdr, "header"},           {4, kPostMsgIdx, "MSGIDX.BBS entry"},
      {5, kPostMsgToIdx, "MSGTOIDX.BBS entry"}, {6, kPostMsgInfo, "MSGINFO.BBS"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.step);
    const auto before = Files();
    FaultyFileSystem faulty(Disk());
    faulty.FailWrite(c.nth, kIoWriteProtected);
    const Status posted = PostStatus(faulty);
    EXPECT_EQ(PostResultOf(posted), c.result);
    EXPECT_EQ(posted.io_error(), kIoWriteProtected) << "the step's own error";
    EXPECT_EQ(posted.message(), "") << "the result names the file";
    EXPECT_EQ(faulty.failed().size(), 1u);
    EXPECT_EQ(Files(), before);
  }
  ExpectWholeWith(1);
  EXPECT_EQ(Post(Disk()), kPosted);
  ExpectWholeWith(2);
}

TEST_F(FailingPosts, AFullDiskLeavesTheBaseAsItWas) {
  // The post writes 512 text bytes, 187, 3 and 36 index bytes, then MSGINFO.BBS in place.
  for (const uint64_t room : {0u, 255u, 256u, 511u, 512u, 600u, 698u, 737u}) {
    SCOPED_TRACE(room);
    const auto before = Files();
    FaultyFileSystem faulty(Disk());
    faulty.DiskFullAfter(room);
    EXPECT_NE(Post(faulty), kPosted);
    EXPECT_EQ(Files(), before);
  }
  ExpectWholeWith(1);
}

TEST_F(FailingPosts, AnotherNodeHoldingTheLockGivesSeven) {
  for (const uint64_t offset : {406u, 407u}) {
    SCOPED_TRACE(offset);
    const auto before = Files();
    FaultyFileSystem faulty(Disk());
    ASSERT_TRUE(faulty.HoldLock(base_ + kMsgInfoFileName, offset, 1, -1));
    EXPECT_EQ(Post(faulty), kPostLocked);
    EXPECT_EQ(Files(), before);
    faulty.Reset();
    EXPECT_EQ(Post(faulty), kPosted) << "the lock is free again";
  }
  ExpectWholeWith(3);
}

TEST_F(FailingPosts, AKillAtAnyChangeLeavesTheCountedMessagesAndTheNextPostWhole) {
  // How many changes a whole post makes.
  const auto start = Files();
  FaultyFileSystem counting(Disk());
  ASSERT_EQ(Post(counting), kPosted);
  const int changes = counting.changes();
  EXPECT_EQ(changes, 6) << "two text blocks, the header, the two index entries, MSGINFO.BBS";
  for (int n = 0; n <= changes; ++n) {
    SCOPED_TRACE("killed after change " + std::to_string(n));
    for (const auto& [name, bytes] : start) dir_.Write("MSGBASE/" + name, bytes);
    FaultyFileSystem killed(Disk());
    killed.DieAfterChange(n);
    const int result = Post(killed);
    // What MSGINFO.BBS counts is untouched; the post is in the base only once it counts it.
    MessageBaseContents after;
    ASSERT_TRUE(ReadMessageBase(Disk(), base_, &after).ok());
    EXPECT_EQ(after.info.TotalMsgs, n == changes ? 2 : 1);
    EXPECT_EQ(result == kPosted, n == changes);
    EXPECT_EQ(dir_.Read("MSGBASE/MSGHDR.BBS").substr(0, 187), start.at(kMsgHdrFileName));
    // The next post writes over what the killed one left and makes the base whole.
    EXPECT_EQ(Post(Disk()), kPosted);
    ExpectWholeWith(n == changes ? 3 : 2);
  }
}

}  // namespace
}  // namespace vdx
