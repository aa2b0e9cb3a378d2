// Many processes posting into one message base at once, as the nodes of a busy BBS do. A
// poster that does not wait has each post made whole or refused at once because another
// writer holds the lock; one that waits for the lock, as the door does, gets every post in.
// The base is whole afterwards.
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "messages/message_base.h"
#include "messages/message_base_reader.h"
#include "platform/clock.h"
#include "platform/debug_log.h"
#include "tests/testkit/faulty_file_system.h"
#include "tests/testkit/temp_dir.h"

namespace vdx {
namespace {

constexpr int kProcesses = 16;
constexpr int kPostsEach = 200;

// In the child: kPostsEach posts, each text a different length; writes how many were
// posted and how many refused as locked, and exits 1 on any other result. waits: the lock
// is tried again every millisecond for up to 5 seconds.
[[noreturn]] void Poster(const std::string& base, int process, int report_fd, bool waits) {
  VirtualClock clock;
  RealClock real;
  DebugLog debug(clock, testing::Disk());  // off
  int posted = 0, locked = 0, other = 0;
  for (int i = 0; i < kPostsEach; ++i) {
    MessageLines lines;
    lines[1] = "node " + std::to_string(process) + " post " + std::to_string(i) + "\r";
    lines[2] = std::string(static_cast<size_t>((process * 37 + i * 11) % 400), 'x') + "\r";
    MsgHdrRecord header;
    header.Board = static_cast<uint8_t>(1 + process % 3);
    header.WhoTo = "Node " + std::to_string(process);
    int tries = 0;
    const LockWait wait = [&] {
      real.SleepMs(1);
      return ++tries < 5000;
    };
    const int result = PostResultOf(
        PostMsg(testing::Disk(), header, lines, 2, base, true, debug, waits ? wait : LockWait{}));
    if (result == kPosted) {
      ++posted;
    } else if (result == kPostLocked) {
      ++locked;
    } else {
      ++other;
    }
  }
  const int counts[2] = {posted, locked};
  const bool reported = write(report_fd, counts, sizeof counts) == sizeof counts;
  _exit(other == 0 && reported ? 0 : 1);
}

class MessageBaseConcurrency : public ::testing::TestWithParam<bool> {};

TEST_P(MessageBaseConcurrency, SixteenPostersLeaveTheBaseWhole) {
  const bool waits = GetParam();
  testing::TempDir dir;
  const std::string base = dir.path() + "MSGBASE/";
  dir.Write("MSGBASE/MSGINFO.BBS", MsgInfoRecord{}.Encode());
  for (const char* name : {kMsgIdxFileName, kMsgHdrFileName, kMsgTxtFileName, kMsgToIdxFileName}) {
    dir.Write(std::string("MSGBASE/") + name, "");
  }
  int report[2];
  ASSERT_EQ(pipe(report), 0);
  pid_t children[kProcesses];
  for (int p = 0; p < kProcesses; ++p) {
    children[p] = fork();
    ASSERT_GE(children[p], 0);
    if (children[p] == 0) {
      close(report[0]);
      Poster(base, p, report[1], waits);
    }
  }
  close(report[1]);
  int posted = 0, locked = 0;
  for (int p = 0; p < kProcesses; ++p) {
    int counts[2] = {0, 0};
    ASSERT_EQ(read(report[0], counts, sizeof counts), static_cast<ssize_t>(sizeof counts));
    posted += counts[0];
    locked += counts[1];
  }
  close(report[0]);
  for (pid_t child : children) {
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "a post ended with another result";
  }
  EXPECT_EQ(posted + locked, kProcesses * kPostsEach);
  EXPECT_GT(posted, 0);
  if (waits) {
    EXPECT_EQ(locked, 0) << "a post that waits for the lock gets in";
  }

  MessageBaseContents contents;
  ASSERT_TRUE(ReadMessageBase(testing::Disk(), base, &contents).ok());
  for (const std::string& fault : MessageBaseFaults(contents)) ADD_FAILURE() << fault;
  EXPECT_EQ(contents.messages.size(), static_cast<size_t>(posted));
  EXPECT_EQ(contents.info.HighMsg, posted);
  RecordProperty("posted", posted);
  RecordProperty("locked", locked);
}

INSTANTIATE_TEST_SUITE_P(Posters, MessageBaseConcurrency, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) {
                           return info.param ? "WaitingForTheLock" : "NotWaiting";
                         });

}  // namespace
}  // namespace vdx
