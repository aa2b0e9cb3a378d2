// Delivering messages so that none is lost: kept in the spool when the base does not take
// them, posted from there first, oldest first, by the next delivery; never in the base and
// the spool at once, wherever a delivery is cut off.
#include "messages/message_delivery.h"

#include <sys/stat.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "messages/message_base_reader.h"
#include "messages/message_spool.h"
#include "platform/debug_log.h"
#include "tests/testkit/faulty_file_system.h"
#include "tests/testkit/temp_dir.h"

namespace vdx {
namespace {

using testing::Disk;
using testing::FaultyFileSystem;

// Each test starts from a Hudson base in its own temporary directory that already holds one
// message, "first", posted by the delivery under test. The helpers read base and spool afresh from
// disk on every call, so they show what a delivery really left there.
class Deliveries : public ::testing::Test {
 protected:
  Deliveries() : debug_(clock_, Disk()) {
    base_ = dir_.path() + "MSGBASE/";
    spool_ = dir_.path() + "door/" + kMessageSpoolDirectory;
    std::filesystem::create_directories(dir_.File("door"));
    dir_.Write("MSGBASE/MSGINFO.BBS", MsgInfoRecord{}.Encode());
    for (const char* name : {kMsgIdxFileName, kMsgHdrFileName, kMsgTxtFileName,
                             kMsgToIdxFileName}) {
      dir_.Write(std::string("MSGBASE/") + name, "");
    }
    // EXPECT rather than ASSERT, because a fatal assertion returns from its function and gtest
    // does not allow that in a constructor.
    EXPECT_EQ(PostResultOf(Deliver(Disk(), "first").posted), kPosted);
  }

  // Delivers a message whose text names it; the lock is tried `tries` times in all.
  Delivery Deliver(FileSystem& files, const std::string& name, int tries = 1) {
    // The wait is asked only after a refused try, so it must say yes one time fewer than the tries
    // wanted: with 4, left goes 3, 2, 1 and then 0 says no, after the fourth try.
    int left = tries - 1;
    // The values follow the field order of DeliveryPlace. The time is taken here, before the clock
    // moves on below, so the next call's message gets a later one.
    const DeliveryPlace place{files,  debug_, base_, spool_, true,
                              [&left] { return left-- > 0; }, clock_.Now(), "002"};
    MsgHdrRecord header;
    header.Board = 3;
    header.WhoTo = "Orla Penwick";
    header.Subject = name;
    clock_.AdvanceMs(10);  // each message kept in its own hundredth of a second
    return DeliverMessage(place, header, "\x01PID: test\r" "message " + name + "\r");
  }

  // How often each message is in the base (among the messages MSGINFO.BBS counts) and in
  // the spool, by name. whole: the base must also be whole (no records past the counted).
  std::map<std::string, int> InBase(bool whole = true) {
    MessageBaseContents base;
    EXPECT_TRUE(ReadMessageBase(Disk(), base_, &base).ok());
    if (whole) {
      for (const std::string& fault : MessageBaseFaults(base)) ADD_FAILURE() << fault;
    }
    std::map<std::string, int> names;
    // A post cut off can leave header records past the count; those are not yet in the base and
    // must not be tallied.
    for (size_t i = 0; i < base.messages.size() && i < base.info.TotalMsgs; ++i) {
      ++names[base.messages[i].header.Subject];
    }
    return names;
  }
  // Counts files marked as taken too, since Waiting() also lists those. A message posted but not
  // yet removed therefore shows up both here and in InBase.
  std::map<std::string, int> InSpool() {
    std::map<std::string, int> names;
    MessageSpool spool(Disk(), spool_);
    for (const SpoolEntry& entry : spool.Waiting()) {
      SpooledMessage message;
      EXPECT_TRUE(spool.Read(entry, &message).ok()) << entry.file_name;
      ++names[message.header.Subject];
    }
    return names;
  }
  // Lists the stored headers in base order without stopping at the count, unlike InBase, so the
  // tests can check the order of posting.
  std::vector<std::string> Subjects() {
    MessageBaseContents base;
    EXPECT_TRUE(ReadMessageBase(Disk(), base_, &base).ok());
    std::vector<std::string> subjects;
    for (const StoredMessage& m : base.messages) subjects.push_back(m.header.Subject);
    return subjects;
  }
  // The raw bytes of the five files, used to prove that a refused delivery changed nothing and to
  // put the base back between rounds.
  std::map<std::string, std::string> BaseFiles() {
    std::map<std::string, std::string> files;
    for (const char* name : {kMsgInfoFileName, kMsgIdxFileName, kMsgHdrFileName,
                             kMsgTxtFileName, kMsgToIdxFileName}) {
      files[name] = dir_.Read(std::string("MSGBASE/") + name);
    }
    return files;
  }

  testing::TempDir dir_;
  // Must stay declared before debug_, which is constructed with it; members are initialised in the
  // order of declaration.
  VirtualClock clock_;
  DebugLog debug_;
  std::string base_;
  std::string spool_;
};

TEST_F(Deliveries, AMessageTheLockedBaseDoesNotTakeIsKeptWholeForItsOwnerAlone) {
  FaultyFileSystem files(Disk());
  ASSERT_TRUE(files.HoldLock(base_ + kMsgInfoFileName, 406, 1, -1));
  const auto before = BaseFiles();
  const Delivery kept = Deliver(files, "locked out", 4);
  EXPECT_EQ(PostResultOf(kept.posted), kPostLocked);
  ASSERT_FALSE(kept.kept_id.empty());
  EXPECT_EQ(BaseFiles(), before);

  // The mask drops the file type bits; 0600 leaves reading and writing to the owner and nothing to
  // group or others.
  struct stat st{};
  ASSERT_EQ(stat((spool_ + kept.kept_id + ".MSG").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  MessageSpool spool(Disk(), spool_);
  const std::vector<SpoolEntry> waiting = spool.Waiting();
  ASSERT_EQ(waiting.size(), 1u);
  SpooledMessage message;
  ASSERT_TRUE(spool.Read(waiting[0], &message).ok());
  EXPECT_EQ(message.header.Subject, "locked out");
  EXPECT_EQ(message.header.Board, 3);
  // The spool puts its own kludge line after the leading kludge and before the body. A later
  // delivery looks for that line in the base to recognise a post already made.
  EXPECT_EQ(message.text, "\x01PID: test\r" + SpoolKludge(kept.kept_id) + "message locked out\r");
}

TEST_F(Deliveries, WhatWaitsGoesInFirstOldestFirstAndLeavesTheSpool) {
  {
    FaultyFileSystem files(Disk());
    ASSERT_TRUE(files.HoldLock(base_ + kMsgInfoFileName, 407, 1, -1));
    // With one try each, every delivery fails at the lock, so the messages already waiting are not
    // touched and the new one joins them.
    for (const char* name : {"a", "b", "c"}) {
      EXPECT_EQ(PostResultOf(Deliver(files, name).posted), kPostLocked);
    }
  }
  EXPECT_EQ(InSpool().size(), 3u);
  const Delivery d = Deliver(Disk(), "d");
  EXPECT_EQ(PostResultOf(d.posted), kPosted);
  EXPECT_EQ(Subjects(), (std::vector<std::string>{"first", "a", "b", "c", "d"}));
  EXPECT_TRUE(InSpool().empty());
  // Only the waiting messages are logged here: "d" itself adds no line.
  ASSERT_EQ(d.log_lines.size(), 3u);
  EXPECT_EQ(d.log_lines[0].rfind("Writing kept message 1994", 0), 0u) << d.log_lines[0];
  EXPECT_NE(d.log_lines[0].find("for \"Orla Penwick\" in Msg Area 3"), std::string::npos);
}

TEST_F(Deliveries, ADamagedBaseKeepsTheNewMessageBehindTheWaitingOnes) {
  {
    FaultyFileSystem files(Disk());
    ASSERT_TRUE(files.HoldLock(base_ + kMsgInfoFileName, 407, 1, -1));
    EXPECT_EQ(PostResultOf(Deliver(files, "waiting").posted), kPostLocked);
  }
  const std::string to_idx = dir_.Read("MSGBASE/MSGTOIDX.BBS");
  // 30 bytes are less than one entry, so the index counts as holding 0 while MSGINFO.BBS still
  // counts "first".
  dir_.Write("MSGBASE/MSGTOIDX.BBS", to_idx.substr(0, 30));
  const auto before = BaseFiles();
  const Delivery refused = Deliver(Disk(), "new");
  EXPECT_EQ(PostResultOf(refused.posted), kPostMsgToIdx);
  EXPECT_EQ(refused.posted.message().find("MSGTOIDX.BBS holds 0 entries, MSGINFO.BBS counts 1"),
            0u);
  EXPECT_FALSE(refused.kept_id.empty());
  EXPECT_EQ(BaseFiles(), before);
  // A map says nothing about order; that "waiting" stays ahead of "new" is shown once the base is
  // mended.
  EXPECT_EQ(InSpool(), (std::map<std::string, int>{{"new", 1}, {"waiting", 1}}));

  dir_.Write("MSGBASE/MSGTOIDX.BBS", to_idx);  // the sysop mends the base
  EXPECT_EQ(PostResultOf(Deliver(Disk(), "later").posted), kPosted);
  EXPECT_EQ(Subjects(), (std::vector<std::string>{"first", "waiting", "new", "later"}));
  EXPECT_TRUE(InSpool().empty());
}

TEST_F(Deliveries, AFileInTheSpoolThatIsNoMessageIsSetAside) {
  std::filesystem::create_directories(spool_);
  // The path is spelled out here and must name the same directory as spool_, or the delivery would
  // not see the file.
  dir_.Write("door/MSGSPOOL/19940101000000-001-00.MSG", "VDXSPOOL 1\r\nshort");
  const Delivery d = Deliver(Disk(), "new");
  EXPECT_EQ(PostResultOf(d.posted), kPosted);
  // Comparing the whole list also shows that the damaged file is reported once and does not hold
  // up the new message.
  EXPECT_EQ(d.log_lines, (std::vector<std::string>{
                             "Kept message 19940101000000-001-00 is damaged: set aside as "
                             "19940101000000-001-00.BAD"}));
  EXPECT_TRUE(std::filesystem::exists(spool_ + "19940101000000-001-00.BAD"));
  EXPECT_EQ(Subjects(), (std::vector<std::string>{"first", "new"}));
}

TEST_F(Deliveries, CutOffAtAnyChangeEveryKeptMessageEndsUpInTheBaseOnce) {
  // Two messages wait; a delivery of a third is cut off after each of its changes in turn,
  // then the next delivery runs whole.
  {
    FaultyFileSystem files(Disk());
    ASSERT_TRUE(files.HoldLock(base_ + kMsgInfoFileName, 407, 1, -1));
    for (const char* name : {"kept 1", "kept 2"}) Deliver(files, name);
  }
  const auto base_start = BaseFiles();
  std::map<std::string, std::string> spool_start;
  for (const auto& entry : std::filesystem::directory_iterator(spool_)) {
    spool_start[entry.path().filename()] = dir_.Read("door/MSGSPOOL/" + entry.path().filename().string());
  }
  // An uncut run, made only to learn how many changes there are. It alters base and spool, which
  // is why both were copied first.
  FaultyFileSystem counting(Disk());
  ASSERT_EQ(PostResultOf(Deliver(counting, "own").posted), kPosted);
  const int changes = counting.changes();
  // In order: mark, five writes of the post and removal make 7 for each kept message, then 5 for
  // "own": 7 + 7 + 5 = 19, so n runs from 0 to 18.
  EXPECT_EQ(changes, 3 * 5 + 2 * 2) << "three posts, and a mark and a removal per kept one";

  for (int n = 0; n < changes; ++n) {
    SCOPED_TRACE("cut off after change " + std::to_string(n));
    for (const auto& [name, bytes] : base_start) dir_.Write("MSGBASE/" + name, bytes);
    // Clears the whole directory, since the round before may have left files marked as taken or a
    // kept "own".
    std::filesystem::remove_all(spool_);
    std::filesystem::create_directories(spool_);
    for (const auto& [name, bytes] : spool_start) dir_.Write("door/MSGSPOOL/" + name, bytes);

    FaultyFileSystem cut(Disk());
    cut.DieAfterChange(n);
    // The result is not checked, as it depends on where the cut falls.
    Deliver(cut, "own");
    // Right after the cut: nothing is in the base twice, and a kept message is in the base or
    // still in the spool (possibly marked as taken).
    std::map<std::string, int> in_base = InBase(false);
    for (const char* name : {"kept 1", "kept 2"}) {
      EXPECT_LE(in_base[name], 1) << name;
      // The sum may be 2 when the cut falls between the finished post and the removal from the
      // spool; 0 would mean a lost message.
      EXPECT_GE(in_base[name] + InSpool()[name], 1) << name;
    }
    // No lower bound: a cut during its own post can also stop it from being kept.
    EXPECT_LE(in_base["own"], 1);

    EXPECT_EQ(PostResultOf(Deliver(Disk(), "next").posted), kPosted);
    // Now the base must be whole as well: nothing the cut post left behind may remain past the
    // counted records.
    in_base = InBase();
    EXPECT_EQ(in_base["kept 1"], 1);
    EXPECT_EQ(in_base["kept 2"], 1);
    EXPECT_LE(in_base["own"], 1) << "a post cut off before MSGINFO.BBS is not in the base";
    EXPECT_EQ(in_base["next"], 1);
    EXPECT_TRUE(InSpool().empty());
    EXPECT_EQ(Subjects().front(), "first");
  }
}

}  // namespace
}  // namespace vdx
