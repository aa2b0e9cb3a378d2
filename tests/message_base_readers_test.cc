// Messages the door posts, read back by two readers that share no code with the door's
// writer: a Python script written from the record layouts alone, and the lister tool a sysop
// uses.
#include <gtest/gtest.h>

#include <functional>

#include "door/message_writer.h"
#include "door/vendax_actions.h"
#include "doorsvc/message_spool.h"
#include "tests/fixtures/records/script_fields.h"
#include "tests/testkit/command_output.h"
#include "tests/testkit/door/sample_door_run.h"
#include "tests/testkit/faulty_file_system.h"
#include "tests/testkit/temp_dir.h"

namespace vdx {
namespace {

using testing::Fields;
using testing::Num;
using testing::Text;

// The program's actions with "Y" posting what the test asks.
class PostingActions : public VendaxActions {
 public:
  void PageSysop(DoorContext& door) override { post(door, messages()); }
  std::function<void(DoorContext&, MessageWriter&)> post;
};

// Two messages posted by the door into the sample node's empty base: a template message
// whose text needs two blocks, and a query-style message on another board.
class PostedBase : public testing::SampleDoorRun {
 public:
  PostedBase() : SampleDoorRun(actions_) {
    SetConfig([](ConfigRecord& c) { c.MsgArea = 7; });
    std::string lines = "Order from \x06" "A\r\n";
    for (int i = 0; i < 4; ++i) lines += std::string(70, '=') + "\r\n";
    WriteDoorFile("SYSOP.MSG", lines);
    actions_.post = [](DoorContext& door, MessageWriter& writer) {
      writer.PostTemplate(door, "SYSOP.MSG", "orla penwick", "Vendax");
      writer.subject() = "A question";
      writer.line(1) = "How long?\r";
      writer.PostMessage(door, 1, "Orla Penwick", "alex morgan");
    };
    StartAtMenu();
    h().Send("Y");
    EXPECT_EQ(QuitFromMenu(), 0);
  }

  // The fields both messages must have, as the door was asked to post them.
  static Fields Expected() {
    const std::string kludge = "\x01PID: VENDAX; - 1.10\r";
    const std::string tear = "\r--- VENDAX - 1.10\r";
    std::string first_text = kludge + "Order from Alex Morgan\r";
    for (int i = 0; i < 4; ++i) first_text += std::string(70, '=') + "\r";
    first_text += "\r" + tear;
    const std::string second_text = kludge + "How long?\r" + tear;
    Fields f = {
        {"info.LowMsg", Num(0)},       {"info.HighMsg", Num(2)},
        {"info.TotalMsgs", Num(2)},    {"info.ActiveMsgs.7", Num(2)},
        {"idx.0.MsgNum", Num(1)},      {"idx.0.Board", Num(7)},
        {"idx.1.MsgNum", Num(2)},      {"idx.1.Board", Num(7)},
        {"toidx.0.WhoTo", Text("Orla Penwick")}, {"toidx.1.WhoTo", Text("Orla Penwick")},
    };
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

TEST(MessageBaseReaders, TheLayoutScriptReadsEveryField) {
  PostedBase base;
  int exit_code = -1;
  const Fields read = testing::RunRecordScript("", base.message_base, &exit_code, "read_hudson.py");
  EXPECT_EQ(exit_code, 0);
  testing::ExpectSameFields(PostedBase::Expected(), read);
}

// Runs the lister on the directory; *exit_code gets its exit status.
std::string RunLister(const std::string& args, int* exit_code) {
  const std::string command = std::string(VDX_BINARY_DIR) + "/list_messages " + args;
  return vdx::testing::CommandOutput(command, exit_code);
}

TEST(MessageBaseReaders, TheListerShowsHeadersAndText) {
  PostedBase base;
  int exit_code = -1;
  const std::string listed = RunLister("'" + base.message_base + "' --check", &exit_code);
  EXPECT_EQ(exit_code, 0) << listed;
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
  EXPECT_EQ(RunLister("'" + base.files.path() + "nowhere'", &exit_code).find("Message"),
            std::string::npos);
  EXPECT_EQ(exit_code, 2);
}

TEST(MessageBaseReaders, TheListerNamesNumbersUsedTwiceAndTextBlocksThatClash) {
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
    PostedBase base;
    std::string headers = base.files.Read("node/MSGBASE/MSGHDR.BBS");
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
  ASSERT_EQ(spool.Add(header, "\x01PID: VENDAX; - 1.10\rThank you.\r", DateTime{}, "001", &id),
            kIoOk);
  dir.Write("MSGSPOOL/19930101000000-001-00.BAD", "no message");
  const std::string listed = RunLister("--waiting '" + dir.path() + "'", &exit_code);
  EXPECT_EQ(exit_code, 1);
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
