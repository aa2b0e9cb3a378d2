// The query message editor over a real socket: build/vendax on the sample node with a telnet
// caller who writes a message, lists, deletes, inserts, edits and continues it, and saves;
// the message is then in the node's message base.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "messages/message_base_reader.h"
#include "tests/testkit/door/door_process.h"
#include "tests/testkit/faulty_file_system.h"
#include "tests/testkit/temp_dir.h"

namespace vdx {
namespace {

TEST(SystemQueryMessage, EveryEditorCommandOverTelnet) {
  testing::TempDir dir;
  std::string failed;
  ASSERT_TRUE(testing::MakeRemoteSampleNode(dir, &failed)) << failed;
  testing::DoorProcess door(dir, /*tcp=*/true);
  const struct {
    const char* wait;
    std::string send;
  } steps[] = {
      {"< Press any key to continue >", " "},
      {"Your choice: ", "M"},
      {"Subject: ", "Over the wire\r"},
      {" 1 : ", "first line\r"},
      {" 2 : ", "second line\r"},
      {" 3 : ", "third\r"},
      {" 4 : ", "\r"},
      {"Functions available : (3 lines)", "L"},
      {"second line", ""},
      {"Enter Choice : ", "D"},
      {"First Line to Delete  (1-3) : ", "2\r"},
      {"Last Line to Delete  (2-3) : ", "2\r"},
      {"Delete Lines 2 to 2 ? (Y/N) : ", "Y"},
      {"Functions available : (2 lines)", "I"},
      {"Start Insert at which line (1-2) : ", "1\r"},
      {" 1 : ", "zero\r"},
      {" 2 : ", "\r"},
      {"Functions available : (3 lines)", "E"},
      {"Which Line would you like to edit (1-3) : ", "3\r"},
      {"third", std::string(5, '\b') + "THIRD\r"},
      {"Enter Choice : ", "C"},
      {" 4 : ", "fourth\r"},
      {" 5 : ", "\r"},
      {"Functions available : (4 lines)", "S"},
      {"Saving Message...", ""},
      {"Your choice: ", "Q"},
  };
  // Each wait searches only output after the previous match, so the order of steps matters. The
  // step that waits for "second line" and sends nothing can be met only by the listing, because
  // the echo of the typing lies before the match already passed.
  for (const auto& step : steps) {
    ASSERT_TRUE(door.WaitFor(step.wait)) << step.wait << "\n" << door.output();
    if (!step.send.empty()) {
      ASSERT_TRUE(door.Send(step.send));
    }
  }
  // The program must have ended before its message base and log are read below.
  EXPECT_EQ(door.Wait(), 0);

  MessageBaseContents base;
  ASSERT_TRUE(ReadMessageBase(testing::Disk(), dir.File("node/MSGBASE/"), &base).ok());
  EXPECT_TRUE(MessageBaseFaults(base).empty());
  ASSERT_EQ(base.messages.size(), 1u);
  EXPECT_EQ(base.messages[0].header.Subject, "Over the wire");
  EXPECT_EQ(base.messages[0].header.WhoFrom, "Alex Morgan");
  // Only the middle four lines were typed; the first line and the last two come with the saved
  // message.
  EXPECT_EQ(MessageTextLines(base.messages[0].text),
            (std::vector<std::string>{"^APID: VENDAX; - 1.10", "zero", "first line", "THIRD",
                                      "fourth", "", "--- VENDAX - 1.10"}));
  EXPECT_NE(dir.Read("door/VENDAX.LOG").find("Posting Query Message"), std::string::npos);
}

}  // namespace
}  // namespace vdx
