// Messages the door posts, read back by two readers that share no code with the door's
// writer: a Python script written from the record layouts alone, and the lister tool a sysop
// uses.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>

#include "door/vendax_actions.h"
#include "messages/jam_base_reader.h"
#include "messages/message_spool.h"
#include "messages/message_writer.h"
#include "tests/fixtures/records/script_fields.h"
#include "tests/testkit/command_output.h"
#include "tests/testkit/door/sample_door_run.h"
#include "tests/testkit/faulty_file_system.h"
#include "tests/testkit/messages/jam_sample_bases.h"
#include "tests/testkit/temp_dir.h"

namespace vdx {
namespace {

using testing::Fields;
using testing::Num;
using testing::Text;

// The program's actions with "Y" posting what the test asks.
class PostingActions : public VendaxActions {
 public:
  // The menu key "Y" ends up here, so a test that sends "Y" runs its own posting code inside a
  // live door session, with the session's real context and message writer.
  void PageSysop(DoorContext& door) override { post(door, messages()); }
  // Assign this before "Y" is sent: calling an empty std::function throws std::bad_function_call.
  // It stays set between runs, so a second session with the same actions posts the same messages
  // again.
  std::function<void(DoorContext&, MessageWriter&)> post;
};

// Two messages posted by the door into the sample node's empty base: a template message
// whose text needs two blocks, and a query-style message on another board.
class PostedBase : public testing::SampleDoorRun {
 public:
  // The whole door session runs in this constructor, so a test that declares a PostedBase finds
  // both messages already on disk. The order matters: configuration and template first, then the
  // posting function, then the start of the door.
  PostedBase() : SampleDoorRun(actions_) {
    // Expected() wants board 7 for both messages, the second one included, although its
    // PostMessage call passes 1.
    SetConfig([](ConfigRecord& c) { c.MsgArea = 7; });
    // The literal is split after \x06 because a hex escape takes every hex digit that follows;
    // written in one piece, the A would become part of the escape. The door replaces the pair with
    // the caller's name, as "Order from Alex Morgan" in Expected() shows.
    std::string lines = "Order from \x06" "A\r\n";
    // Four rules of 70 characters push the text over one block. The stored text is 21 (PID line) +
    // 23 (order line) + 4 * 71 + 1 + 19 (tear line) = 348 characters, and a block of MSGTXT.BBS
    // holds at most 255, so it takes two. Shorten the rules and the block numbers in Expected()
    // and in the overlap cases below no longer hold.
    for (int i = 0; i < 4; ++i) lines += std::string(70, '=') + "\r\n";
    WriteDoorFile("SYSOP.MSG", lines);
    // The names are given in lower case on purpose: Expected() wants "Orla Penwick" and "Alex
    // Morgan", so the capitals must come from the door.
    actions_.post = [](DoorContext& door, MessageWriter& writer) {
      writer.PostTemplate(door, "SYSOP.MSG", "orla penwick", "Vendax");
      writer.subject() = "A question";
      writer.line(1) = "How long?\r";
      writer.PostMessage(door, 1, "Orla Penwick", "alex morgan");
    };
    StartAtMenu();
    h().Send("Y");
    // EXPECT, not ASSERT: the fatal assertions of GoogleTest return from the function and cannot
    // be used in a constructor.
    EXPECT_EQ(QuitFromMenu(), 0);
  }

  // The fields both messages must have, as the door was asked to post them.
  static Fields Expected() {
    const std::string kludge = "\x01PID: VENDAX; - 1.10\r";
    // The leading \r is the empty line before the tear line; the template message has one more \r
    // in front of it, from the end of the template.
    const std::string tear = "\r--- VENDAX - 1.10\r";
    std::string first_text = kludge + "Order from Alex Morgan\r";
    for (int i = 0; i < 4; ++i) first_text += std::string(70, '=') + "\r";
    first_text += "\r" + tear;
    const std::string second_text = kludge + "How long?\r" + tear;
    // Boards are counted from 1 in these keys, while records (idx, toidx, hdr) are counted from 0.
    // So "info.ActiveMsgs.7" is the counter that the C++ record holds at ActiveMsgs[6].
    Fields f = {
        {"info.LowMsg", Num(0)},       {"info.HighMsg", Num(2)},
        {"info.TotalMsgs", Num(2)},    {"info.ActiveMsgs.7", Num(2)},
        {"idx.0.MsgNum", Num(1)},      {"idx.0.Board", Num(7)},
        {"idx.1.MsgNum", Num(2)},      {"idx.1.Board", Num(7)},
        {"toidx.0.WhoTo", Text("Orla Penwick")}, {"toidx.1.WhoTo", Text("Orla Penwick")},
    };
    // The first text fills blocks 0 and 1, so the second starts at block 2. Its 21 + 10 + 19 = 50
    // characters fit in one block.
    const struct {
      std::string from, subject, text;
      int start, blocks;
    } messages[] = {{"Vendax", "Vendax!", first_text, 0, 2},
                    {"Alex Morgan", "A question", second_text, 2, 1}};
    for (int n = 0; n < 2; ++n) {
      const std::string p = "hdr." + std::to_string(n) + ".";
      for (const char* zero : {"PrevReply", "NextReply", "TimesRead", "DestNet", "DestNode",
                               "OrigNet", "OrigNode", "DestZone", "OrigZone", "Cost",
                               "NetAttr"}) {
        f[p + zero] = Num(0);
      }
      f[p + "MsgNum"] = Num(n + 1);
      f[p + "StartBlock"] = Num(messages[n].start);
      f[p + "NumBlocks"] = Num(messages[n].blocks);
      // 72 is 64 + 8, the two bits that the lister prints as "private, local".
      f[p + "MsgAttr"] = Num(72);
      f[p + "Board"] = Num(7);
      f[p + "PostTime"] = Text("12:00");
      f[p + "PostDate"] = Text("01-08-94");
      f[p + "WhoTo"] = Text("Orla Penwick");
      f[p + "WhoFrom"] = Text(messages[n].from);
      f[p + "Subject"] = Text(messages[n].subject);
      f[p + "Text"] = Text(messages[n].text);
    }
    return f;
  }

 private:
  PostingActions actions_;
};

// Compares the complete set of expected fields with what the script read, so a change to the
// fixture's messages has to be made in Expected() too.
TEST(MessageBaseReaders, TheLayoutScriptReadsEveryField) {
  PostedBase base;
  int exit_code = -1;
  const Fields read = testing::RunRecordScript("", base.message_base, &exit_code, "read_hudson.py");
  EXPECT_EQ(exit_code, 0);
  testing::ExpectSameFields(PostedBase::Expected(), read);
}

// Runs the lister on the directory; *exit_code gets its exit status.
std::string RunLister(const std::string& args, int* exit_code) {
  // The arguments go into the command line as they are, so callers put paths in single quotes
  // themselves.
  const std::string command = std::string(VDX_BINARY_DIR) + "/list_messages " + args;
  return vdx::testing::CommandOutput(command, exit_code);
}

TEST(MessageBaseReaders, TheListerShowsHeadersAndText) {
  PostedBase base;
  int exit_code = -1;
  const std::string listed = RunLister("'" + base.message_base + "' --check", &exit_code);
  EXPECT_EQ(exit_code, 0) << listed;
  // Each string is looked for on its own, so the order between them is not checked; lines within
  // one string must follow each other directly. The lister prints the control character \x01 as
  // ^A.
  for (const char* expected : {
           "LowMsg 0, HighMsg 2, TotalMsgs 2\nBoard 7: 2 message(s)\n",
           "Message 1 (header 0)\n  Board      : 7\n  To         : Orla Penwick\n"
           "  From       : Vendax\n  Subject    : Vendax!\n  Posted     : 01-08-94 12:00\n"
           "  Attributes : 72 (private, local), net 0\n",
           "  | ^APID: VENDAX; - 1.10\n  | Order from Alex Morgan\n",
           "Message 2 (header 1)\n",
           "  From       : Alex Morgan\n  Subject    : A question\n",
           "  | How long?\n  | \n  | --- VENDAX - 1.10\n",
           "The base is whole.\n",
       }) {
    EXPECT_NE(listed.find(expected), std::string::npos) << expected << "\nin:\n" << listed;
  }
}

TEST(MessageBaseReaders, TheListerReportsABaseThatIsNotWhole) {
  PostedBase base;
  // MSGINFO.BBS counting a third message that is not there.
  MsgInfoRecord info;
  // The three counters agree with each other, so the disagreement is between this file and
  // MSGHDR.BBS, which still holds the two posted headers. Index 6 is board 7.
  info.HighMsg = 3;
  info.TotalMsgs = 3;
  info.ActiveMsgs[6] = 3;
  base.files.Write("node/MSGBASE/MSGINFO.BBS", info.Encode());
  int exit_code = -1;
  const std::string listed = RunLister("'" + base.message_base + "' --check", &exit_code);
  EXPECT_EQ(exit_code, 1);
  EXPECT_NE(listed.find("FAULT: MSGINFO.BBS counts 3 messages, MSGHDR.BBS holds 2"),
            std::string::npos)
      << listed;
  // Exit status 2 means there was no base to read, as opposed to 1 for a base that was read and
  // has faults.
  EXPECT_EQ(RunLister("'" + base.files.path() + "nowhere'", &exit_code).find("Message"),
            std::string::npos);
  EXPECT_EQ(exit_code, 2);
}

TEST(MessageBaseReaders, TheListerNamesNumbersUsedTwiceAndTextBlocksThatClash) {
  // Each case gives the second header a new number and start block. Unchanged they are 2 and 2,
  // with one block of text, and MSGTXT.BBS holds blocks 0 to 2. Start 1 therefore runs into the
  // first message's blocks 0 and 1, and start 3 is the first block past the end.
  const struct {
    const char* what;
    uint16_t number, start;
    const char* fault;
  } cases[] = {
      {"a number used twice", 1, 2,
       "FAULT: message 1 (header 1): header 0 has the same number"},
      {"text blocks that overlap", 2, 1,
       "FAULT: message 2 (header 1): text block 1 belongs to header 0 too"},
      {"text blocks past MSGTXT.BBS", 2, 3,
       "FAULT: message 2 (header 1): text block 3 is past the end of MSGTXT.BBS"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // A new base for each case, so that one case's damage does not carry over into the next.
    PostedBase base;
    std::string headers = base.files.Read("node/MSGBASE/MSGHDR.BBS");
    // A header record is 187 bytes, so the second one starts at offset 187 and runs to the end of
    // this two-record file. It is put back at the same length, which keeps the file size and the
    // first record as they were.
    MsgHdrRecord second = MsgHdrRecord::Decode(headers.substr(187));
    second.MsgNum = c.number;
    second.StartBlock = c.start;
    headers.replace(187, 187, second.Encode());
    base.files.Write("node/MSGBASE/MSGHDR.BBS", headers);
    int exit_code = -1;
    const std::string listed = RunLister("'" + base.message_base + "' --check", &exit_code);
    EXPECT_EQ(exit_code, 1);
    EXPECT_NE(listed.find(c.fault), std::string::npos) << listed;
  }
}

TEST(MessageBaseReaders, TheListerShowsWhatWaitsInTheDoorsSpool) {
  testing::TempDir dir;
  int exit_code = -1;
  // Nothing has made a spool directory yet, and the lister counts that as no messages waiting,
  // with exit status 0. It is given the door's directory and adds MSGSPOOL/ itself.
  EXPECT_NE(RunLister("--waiting '" + dir.path() + "'", &exit_code)
                .find("0 message(s) wait in " + dir.path() + "MSGSPOOL/"),
            std::string::npos);
  EXPECT_EQ(exit_code, 0);

  MessageSpool spool(testing::Disk(), dir.path() + kMessageSpoolDirectory);
  MsgHdrRecord header;
  header.Board = 4;
  header.WhoTo = "Alex Morgan";
  header.Subject = "Vendax!";
  std::string id;
  // The spool hands back the id it chose. The lister must show that id both as the message's name
  // and in a VDXSPOOL line, which comes after the PID line and before the text.
  ASSERT_EQ(spool.Add(header, "\x01PID: VENDAX; - 1.10\rThank you.\r", DateTime{}, "001", &id),
            kIoOk);
  // A set-aside file is reported by name and turns the exit status to 1, but is not counted as
  // waiting: the total below stays at 1.
  dir.Write("MSGSPOOL/19930101000000-001-00.BAD", "no message");
  const std::string listed = RunLister("--waiting '" + dir.path() + "'", &exit_code);
  EXPECT_EQ(exit_code, 1);
  // The elements of a braced list in a range-for must all have one type. The std::string wrappers
  // are needed because a bare literal beside the concatenated strings would not compile.
  for (const std::string& expected :
       {"Kept message " + id + "\n  Board      : 4\n  To         : Alex Morgan\n",
        std::string("  | ^APID: VENDAX; - 1.10\n  | ^AVDXSPOOL: ") + id + "\n  | Thank you.\n",
        std::string("Set aside as damaged: 19930101000000-001-00.BAD\n"),
        "1 message(s) wait in " + dir.path() + "MSGSPOOL/\n"}) {
    EXPECT_NE(listed.find(expected), std::string::npos) << expected << "\nin:\n" << listed;
  }
}

}  // namespace
}  // namespace vdx

namespace vdx {
namespace {

// The door's messages posted into a JAM base that VENDAX.CFG names: an order's three
// template messages, BADCARDS.MSG and the caller's query, into an empty base or one of 50
// records of other programs (a removed one, a deleted one, BaseMsgNum 500).
class JamPostedBase : public testing::SampleDoorRun {
 public:
  // As in PostedBase, the session runs in the constructor. The base has to be written and recorded
  // in before and old_files ahead of StartAtMenu(), since the test compares the base after the
  // session with these two.
  explicit JamPostedBase(bool fifty) : SampleDoorRun(actions_) {
    base = fifty ? testing::WriteFiftyMessageJamBase(files, "node/jam/general")
                 : testing::WriteEmptyJamBase(files, "node/jam/general");
    before = testing::RunRecordScript("", base, &exit_code_before, "read_jam.py");
    old_files = testing::JamBaseFiles(base);
    SetConfig([](ConfigRecord& c) {
      // Relative to the door's directory, this is the same base that was written above as
      // node/jam/general.
      c.MessageBase = "../node/jam/general";
      c.AddressTo = "Orla Penwick";
    });
    WriteDoorFile("THANKYOU.MSG", "thank you \x06W\r\n");
    WriteDoorFile("SYSOP.MSG", "order from \x06" "A\r\n");
    WriteDoorFile("RECEIPT.MSG", "receipt\r\n");
    WriteDoorFile("BADCARDS.MSG", "a listed card\r\n");
    actions_.post = [](DoorContext& door, MessageWriter& writer) {
      const std::string caller = door.session().caller_name;
      writer.PostTemplate(door, "THANKYOU.MSG", caller, door.SysopAddress());
      writer.PostTemplate(door, "SYSOP.MSG", door.SysopAddress(), "Vendax");
      writer.PostTemplate(door, "RECEIPT.MSG", caller, door.SysopAddress());
      writer.PostTemplate(door, "BADCARDS.MSG", door.SysopAddress(), "Vendax");
      writer.subject() = "A question";
      writer.line(1) = "How long?\r";
      writer.PostMessage(door, 1, door.SysopAddress(), caller);
    };
    StartAtMenu();
    h().Send("Y");
    EXPECT_EQ(QuitFromMenu(), 0);
  }

  std::string base;
  testing::Fields before;
  // Kept for the test to assert on, as the constructor cannot stop the test itself. Without a
  // clean first reading the comparison with before would prove nothing.
  int exit_code_before = -1;
  std::map<std::string, std::string> old_files;

 private:
  PostingActions actions_;
};

// The parameter is true for the base of 50 records and false for the empty one.
class JamBaseReaders : public ::testing::TestWithParam<bool> {};

TEST_P(JamBaseReaders, TheDoorsMessagesLandWholeAndTheOthersStayAsTheyWere) {
  JamPostedBase posted(GetParam());
  ASSERT_EQ(posted.exit_code_before, 0);
  const size_t old_records = GetParam() ? testing::kSampleRecords : 0;
  // A JAM message's number is BaseMsgNum plus its index record: 500 + 50 = 550 for the first new
  // message in the full base. The empty base starts at 1.
  const uint32_t first = GetParam() ? testing::kSampleBaseMsgNum + testing::kSampleRecords : 1;
  // Every old byte where it was, but the fixed header's two counters.
  const auto now = testing::JamBaseFiles(posted.base);
  // These files may only grow, so the old contents must be a prefix of the new. The .jhr file is
  // compared apart from them, because its first 1024 bytes are the fixed header, whose counters
  // change with each posting.
  for (const char* extension : {".jdt", ".jdx", ".jlr"}) {
    const std::string& old_bytes = posted.old_files.at(extension);
    EXPECT_EQ(now.at(extension).substr(0, old_bytes.size()), old_bytes) << extension;
  }
  EXPECT_EQ(now.at(".jhr").substr(1024, posted.old_files.at(".jhr").size() - 1024),
            posted.old_files.at(".jhr").substr(1024));

  int exit_code = -1;
  const Fields read = testing::RunRecordScript("", posted.base, &exit_code, "read_jam.py");
  EXPECT_EQ(exit_code, 0) << ::testing::PrintToString(testing::FieldsStartingWith(read, "ERROR"));
  // The same check at the level of fields: what the script read before the session must read the
  // same after it, except for the two counters.
  for (const auto& [name, value] : posted.before) {
    if (name != "fixed.ModCounter" && name != "fixed.ActiveMsgs") {
      EXPECT_EQ(read.at(name), value) << name;
    }
  }
  // Of the 50 old records one is removed and one is deleted, which leaves 48 active; the door adds
  // five.
  EXPECT_EQ(read.at("fixed.ActiveMsgs"), Num((GetParam() ? 48 : 0) + 5));
  // A template's lines end with an empty line, and the message writer adds another before
  // the tear line.
  const std::string tear = "\r--- VENDAX - 1.10\r";
  const struct {
    const char* to;
    const char* from;
    const char* subject;
    std::string text;
  } messages[] = {
      {"Alex Morgan", "Orla Penwick", "Vendax!", "thank you Alex\r\r" + tear},
      {"Orla Penwick", "Vendax", "Vendax!", "order from Alex Morgan\r\r" + tear},
      {"Alex Morgan", "Orla Penwick", "Vendax!", "receipt\r\r" + tear},
      {"Orla Penwick", "Vendax", "Vendax!", "a listed card\r\r" + tear},
      {"Orla Penwick", "Alex Morgan", "A question", "How long?\r" + tear},
  };
  for (size_t i = 0; i < std::size(messages); ++i) {
    SCOPED_TRACE(messages[i].text);
    const std::string p = "msg." + std::to_string(old_records + i) + ".";
    // New messages are appended in the order they were posted: records 50 to 54 with numbers 550
    // to 554, or records 0 to 4 with numbers 1 to 5.
    EXPECT_EQ(read.at(p + "MessageNumber"), Num(first + i));
    // Three bits: 0x1 local, 0x4 private and 0x00800000 local area, the words the lister prints
    // for this value.
    EXPECT_EQ(read.at(p + "Attribute"), Num(0x00800005));
    EXPECT_EQ(read.at(p + "DateWritten"), Num(758030400));  // 01-08-94 12:00 on the local clock
    EXPECT_EQ(read.at(p + "sub.0.Data"), Text(messages[i].from));
    EXPECT_EQ(read.at(p + "sub.1.Data"), Text(messages[i].to));
    EXPECT_EQ(read.at(p + "sub.2.Data"), Text(messages[i].subject));
    // In a JAM base the PID is a subfield of its own, with id 7, and not a \x01 line at the head
    // of the text as in the Hudson base. That is why the expected texts above start with the
    // message itself. No fifth subfield may follow.
    EXPECT_EQ(read.at(p + "sub.3.LoID"), Num(7));
    EXPECT_EQ(read.at(p + "sub.3.Data"), Text("VENDAX; - 1.10"));
    EXPECT_FALSE(read.contains(p + "sub.4.LoID"));
    EXPECT_EQ(read.at(p + "Text"), Text(messages[i].text));
  }

  const std::string listed = RunLister("'" + posted.base + "' --check", &exit_code);
  EXPECT_EQ(exit_code, 0) << listed;
  EXPECT_NE(listed.find("  To         : Orla Penwick\n  From       : Alex Morgan\n  Subject    : A question\n"),
            std::string::npos)
      << listed;
  EXPECT_NE(listed.find("The base is whole."), std::string::npos);
  for (const char* who : {"\"Alex Morgan\"", "\"Orla Penwick\""}) {
    EXPECT_TRUE(posted.Logged(std::string("Writing Message for ") + who + " in Msg Area 1")) << who;
  }
}

TEST(JamBaseRefusals, ADamagedBaseIsLeftAsItWasAndTheMessageKeptUntilItIsMended) {
  PostingActions actions;
  testing::SampleDoorRun run(actions);
  const std::string base = testing::WriteFiftyMessageJamBase(run.files, "node/jam/general");
  std::string header = run.files.Read("node/jam/general.jhr");
  const std::string sound = header;
  header[2] = 'N';  // "JAN": not a JAM base's fixed header
  run.files.Write("node/jam/general.jhr", header);
  // Taken after the damage, so the later comparison shows that the door neither wrote to the
  // damaged base nor repaired it.
  const auto damaged = testing::JamBaseFiles(base);
  // The trailing separator is deliberate: the door must still find general.jhr and its companions.
  run.SetConfig([](ConfigRecord& c) { c.MessageBase = "../node/jam/general/"; });
  actions.post = [](DoorContext& door, MessageWriter& writer) {
    writer.subject() = "A question";
    writer.line(1) = "How long?\r";
    writer.PostMessage(door, 1, door.SysopAddress(), door.session().caller_name);
  };
  run.StartAtMenu();
  run.h().Send("Y");
  EXPECT_EQ(run.QuitFromMenu(), 0);
  // A plain comparison inside EXPECT_TRUE keeps a failure from printing the binary contents of the
  // files.
  EXPECT_TRUE(testing::JamBaseFiles(base) == damaged) << "the damaged base was changed";
  EXPECT_TRUE(run.Logged("ERROR Writing Message to Message Base"));
  const std::vector<std::string> log = run.LogTexts();
  EXPECT_NE(std::find_if(log.begin(), log.end(),
                         [](const std::string& line) {
                           // Only the two ends of the line are matched, because the path between
                           // them depends on the scratch directory.
                           return line.starts_with("Reason : ") &&
                                  line.ends_with("general.jhr does not start with \"JAM\"");
                         }),
            log.end())
      << ::testing::PrintToString(log);
  MessageSpool spool(testing::Disk(), run.door_dir + kMessageSpoolDirectory);
  // The refused message is not lost: it waits in the spool under the door's directory.
  ASSERT_EQ(spool.Waiting().size(), 1u);

  // Mended, the base takes the kept message first, then the new one.
  run.files.Write("node/jam/general.jhr", sound);
  // The posting function is still set, so this session posts the same question again, besides
  // delivering the kept one.
  run.StartAtMenu();
  run.h().Send("Y");
  EXPECT_EQ(run.QuitFromMenu(), 0);
  EXPECT_TRUE(spool.Waiting().empty());
  JamBaseContents contents;
  ASSERT_TRUE(ReadJamBase(testing::Disk(), base, &contents).ok());
  EXPECT_EQ(JamBaseFaults(contents), std::vector<std::string>{});
  // 49 old messages, because the removed record among the 50 has no message while the deleted one
  // still does, plus the kept and the new one. They are at positions 49 and 50.
  ASSERT_EQ(contents.messages.size(), 49u + 2);
  const JamStoredMessage& kept = contents.messages[49];
  EXPECT_EQ(kept.text, "How long?\r\r--- VENDAX - 1.10\r");
  EXPECT_TRUE(SubfieldText(kept.subfields, 2000).starts_with("VDXSPOOL: "))
      << "the kept message's id goes into a kludge subfield";
  // Both come from the same posting function, so equal texts show that the stay in the spool added
  // nothing to the kept message's text.
  EXPECT_EQ(contents.messages[50].text, kept.text);
}

// Bool() supplies false and true, and the function turns them into the readable test name endings
// Empty and FiftyMessages.
INSTANTIATE_TEST_SUITE_P(Bases, JamBaseReaders, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) {
                           return info.param ? "FiftyMessages" : "Empty";
                         });

}  // namespace
}  // namespace vdx
