// A message posted into a base of other programs' messages, read back by a script written
// from the JAM record layouts alone, sharing no code with the door's writer.
#include <gtest/gtest.h>

#include "messages/jam_base.h"
#include "platform/clock.h"
#include "platform/debug_log.h"
#include "tests/fixtures/records/script_fields.h"
#include "tests/testkit/faulty_file_system.h"
#include "tests/testkit/messages/jam_sample_bases.h"

namespace vdx {
namespace {

using testing::Fields;
using testing::Num;
using testing::Text;

// The script reads the base once before the post and once after it. Comparing its two lists of
// fields shows that the old messages are unchanged, and the fields of the new record are checked
// against written-out values.
TEST(JamLayoutScript, ReadsThePostedMessageAndTheOthersAsTheyWere) {
  testing::TempDir dir;
  const std::string base = testing::WriteFiftyMessageJamBase(dir, "general");
  // Starts at -1, so the check for 0 cannot pass on a value that was never set.
  int exit_code = -1;
  const Fields before = testing::RunRecordScript("", base, &exit_code, "read_jam.py");
  ASSERT_EQ(exit_code, 0);
  // Taken before the post: the new text is appended, so the old size of .JDT is the offset it must
  // have.
  const size_t old_text_size = testing::JamBaseFiles(base).at(".jdt").size();

  const JamMessage m = testing::SampleJamMessage();
  VirtualClock clock;
  DebugLog debug(clock, testing::Disk());
  ASSERT_EQ(PostJamMessage(testing::Disk(), base, m, debug).code, JamPostCode::kPosted);

  const Fields after = testing::RunRecordScript("", base, &exit_code, "read_jam.py");
  EXPECT_EQ(exit_code, 0) << testing::FieldsStartingWith(after, "ERROR").size() << " errors";
  // Every message of the other programs reads as it did.
  for (const auto& [name, value] : before) {
    // These two counters are the only old fields a post changes; they are checked by value below.
    if (name.starts_with("fixed.ModCounter") || name.starts_with("fixed.ActiveMsgs")) continue;
    EXPECT_EQ(after.at(name), value) << name;
  }
  // The sample's counter stands at 0xFFFFFFFF, so one post wraps it to 0, and the 48 active
  // messages become 49.
  EXPECT_EQ(after.at("fixed.ModCounter"), Num(0));
  EXPECT_EQ(after.at("fixed.ActiveMsgs"), Num(49));

  // Records count from 0, so the message after fifty old ones is record 50, with the number 500 +
  // 50 = 550. The subfields' length counts an 8-byte head for each of the four as well as their
  // data, 71 in all.
  const Fields expected = {
      {"msg.50.Revision", Num(1)},        {"msg.50.ReservedWord", Num(0)},
      {"msg.50.SubfieldLen", Num(4 * 8 + 6 + 12 + 7 + 14)},
      {"msg.50.TimesRead", Num(0)},       {"msg.50.MSGIDcrc", Num(0xFFFFFFFF)},
      {"msg.50.REPLYcrc", Num(0xFFFFFFFF)}, {"msg.50.ReplyTo", Num(0)},
      {"msg.50.Reply1st", Num(0)},        {"msg.50.ReplyNext", Num(0)},
      {"msg.50.DateWritten", Num(758030400)}, {"msg.50.DateReceived", Num(0)},
      {"msg.50.DateProcessed", Num(0)},   {"msg.50.MessageNumber", Num(550)},
      {"msg.50.Attribute", Num(0x00800005)}, {"msg.50.Attribute2", Num(0)},
      {"msg.50.TxtOffset", Num(static_cast<int64_t>(old_text_size))},
      {"msg.50.TxtLen", Num(static_cast<int64_t>(m.text.size()))},
      {"msg.50.PasswordCRC", Num(0xFFFFFFFF)}, {"msg.50.Cost", Num(0)},
      {"msg.50.sub.0.LoID", Num(2)},      {"msg.50.sub.0.HiID", Num(0)},
      {"msg.50.sub.0.Data", Text("Vendax")},
      {"msg.50.sub.1.LoID", Num(3)},      {"msg.50.sub.1.HiID", Num(0)},
      {"msg.50.sub.1.Data", Text("Orla Penwick")},
      {"msg.50.sub.2.LoID", Num(6)},      {"msg.50.sub.2.HiID", Num(0)},
      {"msg.50.sub.2.Data", Text("Vendax!")},
      {"msg.50.sub.3.LoID", Num(7)},      {"msg.50.sub.3.HiID", Num(0)},
      {"msg.50.sub.3.Data", Text("VENDAX; - 1.10")},
      {"msg.50.Text", Text(m.text)},
  };
  testing::ExpectSameFields(expected, testing::FieldsStartingWith(after, "msg.50."));
  // The CRC of the addressee "Orla Penwick", taken in lower case.
  EXPECT_EQ(after.at("idx.50.ToCRC"), Num(0xB61A5D44));
  EXPECT_EQ(after.at("fixed.Reserved"), Text(testing::SampleJamReserved()));
}

}  // namespace
}  // namespace vdx
