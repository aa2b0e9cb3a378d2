/*
 * Checks how the door's message, a Hudson header and a text with kludge lines, becomes a JAM
 * message, and how the writer posts it. The first test calls JamMessageOf alone, with no files.
 * The second takes one base through a whole hold: Lock, NextPlace, two posts, Holds and Release.
 * It then breaks that base and locks it from elsewhere to see how each refusal comes back as a
 * Status.
 */
#include "messages/jam_base_writer.h"

#include <gtest/gtest.h>

#include "messages/message_base.h"
#include "messages/message_spool.h"
#include "platform/clock.h"
#include "platform/debug_log.h"
#include "tests/testkit/faulty_file_system.h"
#include "tests/testkit/messages/jam_sample_bases.h"

namespace vdx {
namespace {

MsgHdrRecord DoorHeader() {
  MsgHdrRecord h;
  h.WhoTo = "Orla Penwick";
  h.WhoFrom = "Alex Morgan";
  h.Subject = "A question";
  h.PostDate = "01-03-27";
  h.PostTime = "03:16";
  h.MsgAttr = MsgHdrRecord::kPrivateBit | MsgHdrRecord::kLocalBit;
  h.Board = 7;
  return h;
}

TEST(JamMessageOf, TakesTheKludgeLinesIntoSubfieldsAndTheDateFromTheHeader) {
  // The second kludge has blanks at both ends, which are trimmed. The first line without chr(1)
  // ends the search, so the chr(1) line after it stays in the text.
  const JamMessage m = JamMessageOf(
      DoorHeader(), "\x01PID: VENDAX; - 1.10\r\x01 VDXSPOOL: 2027-001-00 \rHow long?\r\x01not first\r");
  EXPECT_EQ(m.sender, "Alex Morgan");
  EXPECT_EQ(m.receiver, "Orla Penwick");
  EXPECT_EQ(m.subject, "A question");
  EXPECT_EQ(m.pid, "VENDAX; - 1.10");
  EXPECT_EQ(m.kludges, std::vector<std::string>{"VDXSPOOL: 2027-001-00"});
  EXPECT_EQ(m.text, "How long?\r\x01not first\r") << "only leading kludge lines are taken";
  EXPECT_EQ(m.attribute, 0x00800005u);
  EXPECT_EQ(m.date_written, JamDate({2027, 1, 3, 3, 16, 0}));

  MsgHdrRecord old = DoorHeader();
  // Years from 80 up are 19xx, so 94 gives 1994, while the 27 above gives 2027.
  old.PostDate = "01-08-94";
  old.MsgAttr = 0;
  EXPECT_EQ(JamMessageOf(old, "").date_written, 757998960u);  // 1994-01-08 03:16
  EXPECT_EQ(JamMessageOf(old, "").attribute, kJamTypeLocal);
  // No digits where the month belongs: the date becomes 0 and the message is still made.
  old.PostDate = "garbage";
  EXPECT_EQ(JamMessageOf(old, "").date_written, 0u);
}

TEST(JamBaseWriter, PostsSeveralUnderOneHoldAndFindsAMessageByItsKludge) {
  testing::TempDir dir;
  const std::string base = testing::WriteFiftyMessageJamBase(dir, "general");
  VirtualClock clock;
  DebugLog debug(clock, testing::Disk());
  JamBaseWriter writer(testing::Disk(), base, debug);
  ASSERT_TRUE(writer.Lock(false, {}).ok()) << "no BBS version is asked for";
  uint64_t place = 0;
  uint32_t number = 0;
  ASSERT_TRUE(writer.NextPlace(&place, &number));
  EXPECT_EQ(place, 50u);
  EXPECT_EQ(number, 550u);
  MsgHdrRecord header = DoorHeader();
  // The marker goes in front of the text's first line, since only a leading kludge line becomes a
  // subfield that Holds can find.
  const std::string marker = SpoolKludge("20270103031600-001-00");
  ASSERT_TRUE(writer.Post(header, "\x01PID: VENDAX; - 1.10\r" + marker + "Kept.\r").ok());
  ASSERT_TRUE(writer.Post(header, "\x01PID: VENDAX; - 1.10\rNew.\r").ok());
  // Holds strips the marker's chr(1), CR and blanks just as posting did, so the whole line can be
  // passed. Record, number and marker must all match.
  EXPECT_TRUE(writer.Holds(50, 550, marker));
  EXPECT_FALSE(writer.Holds(51, 551, marker));
  EXPECT_FALSE(writer.Holds(50, 551, marker));
  EXPECT_FALSE(writer.Holds(52, 552, marker)) << "no such record";
  ASSERT_TRUE(writer.NextPlace(&place, &number));
  EXPECT_EQ(number, 552u);
  writer.Release();

  // Refusals carry their reason; a lock held elsewhere is the result alone.
  std::string header_bytes = dir.Read("general.jhr");
  header_bytes[0] = 'X';
  dir.Write("general.jhr", header_bytes);
  JamBaseWriter damaged(testing::Disk(), base, debug);
  // The lock is granted on a broken header too; the signature is found wrong only when posting.
  ASSERT_TRUE(damaged.Lock(true, {}).ok());
  const Status refused = damaged.Post(header, "Text\r");
  EXPECT_EQ(PostResultOf(refused), kPostRefused);
  EXPECT_TRUE(refused.IsDamaged());
  EXPECT_NE(refused.message().find("does not start with \"JAM\""), std::string::npos);
  damaged.Release();
  testing::FaultyFileSystem faulty(testing::Disk());
  ASSERT_TRUE(faulty.HoldLock(base + ".jhr", 0, 1, -1));
  JamBaseWriter locked(faulty, base, debug);
  const Status held = locked.Lock(true, {});
  EXPECT_EQ(PostResultOf(held), kPostLocked);
  EXPECT_EQ(held.io_error(), kIoLockViolation);
  EXPECT_EQ(held.message(), "") << "the result says it";
}

}  // namespace
}  // namespace vdx
