// The message writer on the in-process harness: the door runs on the sample node and, at
// the sysop-page key, posts what the test asks; the test reads the message base and the
// activity log afterwards.
#include "messages/message_writer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <optional>

#include "console/door_services.h"
#include "door/door_main.h"
#include "door/vendax_actions.h"
#include "messages/message_base_reader.h"
#include "messages/message_spool.h"
#include "records/config_record.h"
#include "tests/testkit/door/sample_door_run.h"
#include "tests/testkit/faulty_file_system.h"

namespace vdx {
namespace {

// The program's actions, with "Y" running the test's step inside the door.
class StepActions : public VendaxActions {
 public:
  // The menu calls this at the "Y" key, so a step runs inside a live door with its real context
  // and the same writer the door itself posts with. Without a step the key does nothing.
  void PageSysop(DoorContext& door) override {
    if (step) step(door, messages());
  }
  std::function<void(DoorContext&, MessageWriter&)> step;
};

// The sample node's door, run up to the menu, where "Y" runs the step, then "Q".
class WriterRun : public testing::SampleDoorRun {
 public:
  WriterRun() : SampleDoorRun(actions_) {}

  // The step is set before the door starts, so it is in place when the key arrives. Run comes back
  // after the door has quit with exit code 0, so a test may read the message base and the log
  // straight after it, and a step may capture the test's locals by reference.
  void Run(std::function<void(DoorContext&, MessageWriter&)> step) {
    actions_.step = std::move(step);
    StartAtMenu();
    h().Send("Y");
    EXPECT_EQ(QuitFromMenu(), 0);
  }

 private:
  StepActions actions_;
};

// The text lines of a posted message, split at CR.
std::vector<std::string> Lines(const StoredMessage& message) {
  // A last line without its CR comes back marked, so a lost break shows up in a comparison: "a\rb"
  // gives "a" and "b<no CR>". An expected tear line without the mark therefore also proves that
  // the message ends in CR.
  std::vector<std::string> lines;
  std::string line;
  for (char c : message.text) {
    if (c == '\r') {
      lines.push_back(line);
      line.clear();
    } else {
      line += c;
    }
  }
  if (!line.empty()) lines.push_back(line + "<no CR>");
  return lines;
}

TEST(MessageWriter, TemplateMessageHeaderKludgeAndTearLine) {
  WriterRun run;
  // The template ends at \x1a, so the words after it must not be posted. The literal is split
  // there because a hex escape takes in every hex digit that follows, and "after" begins with two
  // of them.
  run.WriteDoorFile("THANKYOU.MSG", "Dear \x06W,\r\nthank you.\r\n\x1a" "after the end of the file");
  run.Run([](DoorContext& door, MessageWriter& writer) {
    // The names are given in the wrong case to show that the header gets them in proper case.
    writer.PostTemplate(door, "THANKYOU.MSG", "aLEX mORGAN", "orla penwick");
  });
  const MessageBaseContents base = run.Base();
  ASSERT_EQ(base.messages.size(), 1u);
  const MsgHdrRecord& h = base.messages[0].header;
  EXPECT_EQ(h.WhoTo, "Alex Morgan");
  EXPECT_EQ(h.WhoFrom, "Orla Penwick");
  EXPECT_EQ(h.Subject, "Vendax!");
  EXPECT_EQ(h.Board, 1);
  EXPECT_EQ(h.PostDate, "01-08-94");
  EXPECT_EQ(h.PostTime, "12:00");
  // 72 is 64 + 8, the private and local bits together with no other bit set.
  EXPECT_EQ(h.MsgAttr, 72);
  // These are the fields PostMessage leaves as a new header has them, added up so that one check
  // covers them.
  EXPECT_EQ(h.PrevReply + h.NextReply + h.TimesRead + h.DestNet + h.DestNode + h.OrigNet +
                h.OrigNode + h.DestZone + h.OrigZone + h.Cost + h.NetAttr,
            0);
  // Of the two empty lines before the tear line, the first comes from PostTemplate and the second
  // from PostMessage.
  EXPECT_EQ(Lines(base.messages[0]),
            (std::vector<std::string>{"\x01PID: VENDAX; - 1.10", "Dear Alex,", "thank you.", "",
                                      "", "--- VENDAX - 1.10"}));
  EXPECT_TRUE(run.Logged("Posting template message (THANKYOU.MSG)"));
  EXPECT_TRUE(run.Logged("Writing Message for \"Alex Morgan\" in Msg Area 1"));
}

TEST(MessageWriter, EmptyAndMissingTemplates) {
  WriterRun run;
  run.WriteDoorFile("SYSOP.MSG", "");
  // The missing template goes first. It returns before it logs or posts, so the single message
  // found afterwards can only be the one from the empty template.
  run.Run([](DoorContext& door, MessageWriter& writer) {
    writer.PostTemplate(door, "MISSING.MSG", "Alex Morgan", "Orla Penwick");
    writer.PostTemplate(door, "SYSOP.MSG", "Orla Penwick", "Vendax");
  });
  const MessageBaseContents base = run.Base();
  ASSERT_EQ(base.messages.size(), 1u) << "a missing template posts nothing";
  // An empty template still makes a message: no text lines, only the two empty lines and the tear
  // line.
  EXPECT_EQ(Lines(base.messages[0]),
            (std::vector<std::string>{"\x01PID: VENDAX; - 1.10", "", "", "--- VENDAX - 1.10"}));
  for (const std::string& text : run.LogTexts()) {
    EXPECT_EQ(text.find("MISSING.MSG"), std::string::npos) << text;
  }
}

TEST(MessageWriter, AnUnreadableTemplateIsLoggedAndPostsNothing) {
  const struct {
    const char* what;
    std::function<void(const std::string& path)> make;
  } cases[] = {
      // A file that exists but cannot be read: this process's memory from address 0.
      {"unreadable file", [](const std::string& path) {
         std::filesystem::create_symlink("/proc/self/mem", path);
       }},
      {"directory", [](const std::string& path) { std::filesystem::create_directory(path); }},
  };
  // Both things exist under the template's name but give no contents. That matters, because
  // PostTemplate passes over a missing file without a word, while one that exists and cannot be
  // read must be logged.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    WriterRun run;
    // The sample node's own template has to go first, since neither a symbolic link nor a
    // directory can be made over an existing file.
    std::filesystem::remove(run.door_dir + "SYSOP.MSG");
    c.make(run.door_dir + "SYSOP.MSG");
    run.Run([](DoorContext& door, MessageWriter& writer) {
      writer.PostTemplate(door, "SYSOP.MSG", "Orla Penwick", "Vendax");
    });
    EXPECT_TRUE(run.Logged("Unable to read : SYSOP.MSG menu template"));
    EXPECT_FALSE(run.Logged("Posting template message (SYSOP.MSG)"));
    EXPECT_TRUE(run.Base().messages.empty());
  }
}

TEST(MessageWriter, AnEndlessTemplateIsReadOnlyAsFarAsItCanBePosted) {
  WriterRun run;
  // One line that never ends: only its first 80 characters can be posted.
  std::filesystem::remove(run.door_dir + "SYSOP.MSG");
  // /dev/zero gives NUL bytes without end and never a line break, so no line of the template is
  // ever complete.
  std::filesystem::create_symlink("/dev/zero", run.door_dir + "SYSOP.MSG");
  run.Run([](DoorContext& door, MessageWriter& writer) {
    writer.PostTemplate(door, "SYSOP.MSG", "Orla Penwick", "Vendax");
  });
  EXPECT_TRUE(run.Logged("Template SYSOP.MSG cut at 53199 bytes"));
  const MessageBaseContents base = run.Base();
  ASSERT_EQ(base.messages.size(), 1u);
  // The 80 NULs fill the line and push out its CR, so the empty line PostTemplate adds only
  // supplies the missing break. That leaves one empty line before the tear line, where other
  // messages have two.
  EXPECT_EQ(Lines(base.messages[0]),
            (std::vector<std::string>{"\x01PID: VENDAX; - 1.10", std::string(80, '\0') + "",
                                      "", "--- VENDAX - 1.10"}));
}

TEST(MessageWriter, LongTemplateLinesLoseTheirBreakAndLongTemplatesAreCut) {
  WriterRun run;
  // The three lengths lie around the limit of 80 with the CR counted: 79 just fits with its break,
  // 80 loses the break, and 90 loses its last ten characters as well.
  std::string long_template = std::string(79, 'a') + "\r\n" + std::string(80, 'b') + "\r\n" +
                              std::string(90, 'c') + "\n";
  // Starts at 4 because three lines are there already, so the number in the text is also the
  // line's place in the template.
  for (int i = 4; i <= 300; ++i) long_template += "line " + std::to_string(i) + "\r\n";
  run.WriteDoorFile("SYSOP.MSG", long_template);
  run.Run([](DoorContext& door, MessageWriter& writer) {
    writer.PostTemplate(door, "SYSOP.MSG", "Orla Penwick", "Vendax");
  });
  const MessageBaseContents base = run.Base();
  ASSERT_EQ(base.messages.size(), 1u);
  const std::vector<std::string> lines = Lines(base.messages[0]);
  ASSERT_GE(lines.size(), 4u);
  EXPECT_EQ(lines[1], std::string(79, 'a'));
  EXPECT_EQ(lines[2], std::string(80, 'b') + std::string(80, 'c') + "line 4")
      << "lines of 80 and more run into the next";
  EXPECT_EQ(lines[3], "line 5");
  // The kludge, 207 template lines with lines 2 to 4 run together, the empty line,
  // PostMessage's empty line and the tear line.
  EXPECT_EQ(lines.size(), 1u + 207 - 2 + 3);
  // Counted from the end: the tear line, PostMessage's empty line, PostTemplate's empty line, then
  // the last template line that was kept.
  EXPECT_EQ(lines[lines.size() - 4], "line 207");
  EXPECT_EQ(lines.back(), "--- VENDAX - 1.10");
  EXPECT_TRUE(run.Logged("Template SYSOP.MSG cut to 207 lines"));
}

// The line that says a message was kept in the spool, at the virtual clock's start.
constexpr char kKeptLine[] =
    "Message for \"Orla Penwick\" kept to be posted later: MSGSPOOL/1994010812003000-001-00.MSG";

// What PostMessage logs for each way a post can go.
TEST(MessageWriter, OutcomesInTheActivityLog) {
  struct Case {
    const char* what;
    std::function<void(WriterRun&)> setup;
    std::vector<std::string> logged;  // after "Posting template message (...)"
    size_t messages;
  };
  // Each row breaks one thing in the sample node before the door starts, and lists the log lines
  // that must follow, in order. The rows run from settings that stop the post before the base is
  // touched to files that are missing or full.
  const Case cases[] = {
      {"posted", [](WriterRun&) {}, {"Writing Message for \"Orla Penwick\" in Msg Area 1"}, 1},
      {"MsgArea 0: nothing posted or logged",
       [](WriterRun& r) { r.SetConfig([](ConfigRecord& c) { c.MsgArea = 0; }); }, {}, 0},
      {"MsgArea outside 1-200",
       [](WriterRun& r) { r.SetConfig([](ConfigRecord& c) { c.MsgArea = 201; }); },
       {"ERROR Writing Message to Message Base", "Reason : Msg Area 201 is not 1-200"}, 0},
      {"no BBS recognised", [](WriterRun& r) { r.options.env.clear(); },
       {"ERROR Writing Message to Message Base", "Reason : RA or QBBS not True"}, 0},
      {"MSGINFO.BBS missing",
       [](WriterRun& r) { std::filesystem::remove(r.message_base + "MSGINFO.BBS"); },
       {"ERROR Writing Message to Message Base", "Reason : MSGINFO.BBS not found", kKeptLine}, 0},
      {"a full counter",
       [](WriterRun& r) {
         // 65535 is the largest number 16 bits can hold, so there is no number left for a next
         // message. The record replaces the sample's MSGINFO.BBS.
         MsgInfoRecord info;
         info.HighMsg = 65535;
         r.files.Write("node/MSGBASE/MSGINFO.BBS", info.Encode());
       },
       {"ERROR Writing Message to Message Base",
        "Reason : the message base is full: the highest message number in MSGINFO.BBS is at "
        "65535",
        kKeptLine},
       0},
      {"MSGTOIDX.BBS missing",
       [](WriterRun& r) { std::filesystem::remove(r.message_base + "MSGTOIDX.BBS"); },
       {"ERROR Writing Message to Message Base", "Reason : MSGTOIDX.BBS not found", kKeptLine},
       0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    WriterRun run;
    run.WriteDoorFile("SYSOP.MSG", "An order.\r\n");
    // The setup comes after the template is written and before the door runs, so it changes a
    // finished node and the door starts with the change in place.
    c.setup(run);
    run.Run([](DoorContext& door, MessageWriter& writer) {
      writer.PostTemplate(door, "SYSOP.MSG", "orla penwick", "Vendax");
    });
    const std::vector<std::string> texts = run.LogTexts();
    EXPECT_TRUE(run.Logged("Posting template message (SYSOP.MSG)")) << "the template is read";
    std::vector<std::string> after;
    // Takes the lines between the posting line and the door's farewell. As the whole list is
    // compared, a line too many fails the test as much as a missing one.
    for (size_t i = 0; i < texts.size(); ++i) {
      if (texts[i] != "Posting template message (SYSOP.MSG)") continue;
      for (size_t j = i + 1; j < texts.size() && texts[j] != "Exiting Vendax!"; ++j) {
        after.push_back(texts[j]);
      }
    }
    EXPECT_EQ(after, c.logged);
    MessageBaseContents base;
    // In the rows that take away a file of the base, the reader may fail too; the messages are
    // counted only where the base can be read.
    if (ReadMessageBase(testing::Disk(), run.message_base, &base).ok()) {
      EXPECT_EQ(base.messages.size(), c.messages);
    }
  }
}

TEST(MessageWriter, ABaseLockedForTheWholeWaitKeepsTheMessageAndTheDoorCarriesOn) {
  WriterRun run;
  int64_t waited_ms = 0;
  run.Run([&run, &waited_ms](DoorContext& door, MessageWriter& writer) {
    // Another program holds the writers' lock and does not let go.
    File other;
    // An ASSERT in here leaves only the step, not the test, so the checks after Run still take
    // place. The file object lives until the step ends, which keeps the lock held through the
    // whole of PostMessage.
    ASSERT_EQ(other.Open(run.message_base + "MSGINFO.BBS", OpenMode::kReadWrite), kIoOk);
    ASSERT_TRUE(other.TryLock(407, 1));
    writer.subject() = "Question";
    // PostMessage adds no break to the text it is given, so a caller that fills the lines itself
    // must end each with CR.
    writer.line(1) = "Hello\r";
    const int64_t start = run.h().clock().MonotonicMs();
    writer.PostMessage(door, 1, "Orla Penwick", "Alex Morgan");
    waited_ms = run.h().clock().MonotonicMs() - start;
    EXPECT_EQ(writer.last_result(), kPostLocked);
  });
  // Measured on the harness's clock and not in real time, which is why the wait can be compared
  // exactly.
  EXPECT_EQ(waited_ms, 5000);
  EXPECT_TRUE(run.Logged("Reason : Unable to lock Message Base"));
  EXPECT_TRUE(run.Logged(kKeptLine));
  EXPECT_TRUE(run.Base().messages.empty());
}

TEST(MessageWriter, ALockLetGoDuringTheWaitPostsTheMessage) {
  WriterRun run;
  run.Run([&run](DoorContext& door, MessageWriter& writer) {
    // This time the lock is let go while PostMessage is still trying, so the post must succeed
    // within the same call and needs no second one.
    ASSERT_TRUE(run.h().files().HoldLock(run.message_base + "MSGINFO.BBS", 406, 1, 1200));
    writer.subject() = "Question";
    writer.line(1) = "Hello\r";
    writer.PostMessage(door, 1, "Orla Penwick", "Alex Morgan");
    EXPECT_EQ(writer.last_result(), kPosted);
  });
  EXPECT_TRUE(run.Logged("Writing Message for \"Orla Penwick\" in Msg Area 1"));
  EXPECT_EQ(run.Base().messages.size(), 1u);
}

TEST(MessageWriter, ACallerLostDuringTheWaitEndsTheRunOnceTheMessageIsKept) {
  // Built without WriterRun, whose Run ends with "Q" at the menu and expects exit code 0; here the
  // door ends by itself. The actions are declared before the run, so they outlive the door that
  // uses them.
  StepActions actions;
  testing::SampleDoorRun run(actions);
  // Stays -1 if PostMessage returns in the ordinary way, so the check for 0 or more fails unless
  // the end came out as an exception.
  int64_t waited_ms = -1;
  actions.step = [&run, &waited_ms](DoorContext& door, MessageWriter& writer) {
    ASSERT_TRUE(run.h().files().HoldLock(run.message_base + "MSGINFO.BBS", 407, 1, 60000));
    // The carrier goes after the lock is taken and before the post, so the loss can only be
    // noticed during PostMessage.
    run.h().DropCarrier();
    writer.subject() = "Question";
    writer.line(1) = "Hello\r";
    const int64_t start = run.h().clock().MonotonicMs();
    try {
      writer.PostMessage(door, 1, "Orla Penwick", "Alex Morgan");
    } catch (...) {
      waited_ms = run.h().clock().MonotonicMs() - start;
      // Caught only to take the time. It must go on, since the door ends its run through this
      // exception.
      throw;
    }
  };
  run.StartAtMenu();
  run.h().Send("Y");
  EXPECT_EQ(run.h().Join(), 1) << "carrier lost";
  EXPECT_GE(waited_ms, 0) << "the end came out of PostMessage";
  // Well short of the 5000 ms a full wait takes, so the wait was broken off.
  EXPECT_LT(waited_ms, 1000) << "the wait stopped with the line";
  EXPECT_TRUE(run.Logged("Reason : Unable to lock Message Base"));
  MessageSpool spool(testing::Disk(), run.door_dir + kMessageSpoolDirectory);
  EXPECT_EQ(spool.Waiting().size(), 1u);
}

TEST(MessageWriter, AFailedWriteIsLoggedAndTheBaseStaysAsItWas) {
  WriterRun run;
  run.WriteDoorFile("SYSOP.MSG", "An order.\r\n");
  run.Run([&run](DoorContext& door, MessageWriter& writer) {
    writer.PostTemplate(door, "SYSOP.MSG", "Orla Penwick", "Vendax");
    // Set between the first and second post, so the first goes through and the fault meets the
    // second.
    run.h().files().FailWrite(1, kIoWriteError, "MSGHDR");
    writer.PostTemplate(door, "SYSOP.MSG", "Orla Penwick", "Vendax");
    EXPECT_EQ(writer.last_result(), kPostMsgHdr);
    writer.PostTemplate(door, "SYSOP.MSG", "Orla Penwick", "Vendax");
  });
  const std::vector<std::string> texts = run.LogTexts();
  // The log line for this result says "not found" although the file is there and a write failed:
  // one result stands for both.
  EXPECT_NE(std::find(texts.begin(), texts.end(), "Reason : MSGHDR.BBS not found"), texts.end());
  EXPECT_TRUE(run.Logged(
      "Writing kept message 1994010812003000-001-00 for \"Orla Penwick\" in Msg Area 1"));
  const MessageBaseContents base = run.Base();
  // The failed post left nothing behind but the kept message, which the next post took in
  // first.
  ASSERT_EQ(base.messages.size(), 3u);
  // Number 2 and block 1 directly follow the first message, whose short text takes up block 0
  // alone. A trace of the failed post in the counters or the text file would have moved them on.
  EXPECT_EQ(base.messages[1].header.MsgNum, 2);
  EXPECT_EQ(base.messages[1].header.StartBlock, 1);
  EXPECT_NE(base.messages[1].text.find("\x01VDXSPOOL: 1994010812003000-001-00\r"),
            std::string::npos);
  EXPECT_EQ(base.messages[2].header.MsgNum, 3);
  EXPECT_TRUE(std::filesystem::is_empty(run.door_dir + "MSGSPOOL"));
}

}  // namespace
}  // namespace vdx
