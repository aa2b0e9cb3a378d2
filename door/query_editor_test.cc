// The query message editor as a caller uses it: "M" at the main menu, a subject, lines and
// commands typed on the line; the test reads what the caller saw and what was posted.
#include "messages/query_editor.h"

#include <gtest/gtest.h>

#include "door/vendax_actions.h"
#include "messages/message_writer.h"
#include "tests/testkit/door/sample_door_run.h"
#include "tests/testkit/test_text.h"

namespace vdx {
namespace {

using testing::WithoutSequences;

// "n lines typed": "line 1\r" ... "line n\r".
std::string TypedLines(int first, int last) {
  // Each line ends in its own "\r", so callers add one more "\r" for the empty line that ends
  // typing. A message of 60 lines needs none, because the editor stops by itself.
  std::string keys;
  for (int i = first; i <= last; ++i) keys += "line " + std::to_string(i) + "\r";
  return keys;
}

// The door with the program's actions; the caller goes into the editor with a subject.
class EditorRun : public testing::SampleDoorRun {
 public:
  // StartAtMenu comes last in the body: the addressee has to be set before the door starts, and
  // actions_, a member set up after the base class, exists only once the body runs.
  EditorRun() : SampleDoorRun(actions_) {
    // The name is given in small letters on purpose; the tests expect it back with capitals on the
    // screen and in the posted header.
    SetConfig([](ConfigRecord& c) { c.AddressTo = "orla penwick"; });
    StartAtMenu();
  }

  // "M", then the subject and the keys typed after it; waits for each text in turn.
  void Type(std::string_view subject_and_keys) {
    // A failed ASSERT here leaves only Type, not the test that called it, so a test notices a
    // missing prompt at its own next check.
    h().Send("M");
    ASSERT_TRUE(h().WaitForText("Subject: "));
    // Everything goes out in one piece, so the keys for later questions are typed ahead of them.
    h().Send(subject_and_keys);
  }
  // Returns a bool instead of asserting, so that a test can wrap it in ASSERT_TRUE and stop at the
  // text that did not come.
  bool See(std::string_view text) { return h().WaitForText(text); }
  // The caller's screen since the last text seen, without colour sequences.
  std::string Seen() { return WithoutSequences(h().NewOutput()); }

  // "S" at the editor's menu, "Q" at the main menu; the posted lines.
  std::vector<std::string> SaveAndQuit() {
    h().Send("S");
    EXPECT_EQ(QuitFromMenu(), 0);
    // Quitting comes before reading, so the message base is looked at after the door has ended.
    bool posted = false;
    std::vector<std::string> lines = PostedLines(&posted);
    EXPECT_TRUE(posted);
    return lines;
  }

  // The posted query's text lines between the kludge and the empty line before the tear
  // line; *posted false when nothing was posted.
  std::vector<std::string> PostedLines(bool* posted) {
    const MessageBaseContents base = Base();
    *posted = !base.messages.empty();
    // back() on an empty vector is undefined, so this return has to come before it. The empty
    // result also looks like a posted message without text; only *posted tells the two apart.
    if (base.messages.empty()) return {};
    const StoredMessage& m = base.messages.back();
    std::vector<std::string> lines = MessageTextLines(m.text);
    // Three lines are the least a posted message has: kludge, empty line and tear line, which
    // leave an empty range below. These checks are EXPECT because gtest's ASSERT cannot be used in
    // a function that returns a value.
    EXPECT_GE(lines.size(), 3u);
    EXPECT_EQ(lines.front(), "^APID: VENDAX; - 1.10");
    EXPECT_EQ(lines.back(), "--- VENDAX - 1.10");
    EXPECT_EQ(lines[lines.size() - 2], "");
    // Drops one line in front and two behind. For a message of two lines, five are stored and
    // those at index 1 and 2 are returned.
    return std::vector<std::string>(lines.begin() + 1, lines.end() - 2);
  }

 private:
  VendaxActions actions_;
};

// The second "\r" after the last line is the empty line that ends typing, and "S" then answers the
// editor's menu. The posted lines and the header are read after the door has quit.
TEST(QueryEditor, SavedMessageIsPostedToTheSysop) {
  EditorRun run;
  run.Type("Membership question\rHello,\rhow long does it last?\r\rS");
  ASSERT_TRUE(run.See("Functions available : (2 lines)"));
  ASSERT_TRUE(run.See("Saving Message..."));
  EXPECT_EQ(run.QuitFromMenu(), 0);
  bool posted = false;
  EXPECT_EQ(run.PostedLines(&posted), (std::vector<std::string>{"Hello,", "how long does it last?"}));
  const MsgHdrRecord h = run.Base().messages.at(0).header;
  EXPECT_EQ(h.WhoTo, "Orla Penwick");
  EXPECT_EQ(h.WhoFrom, "Alex Morgan");
  EXPECT_EQ(h.Subject, "Membership question");
  EXPECT_EQ(h.MsgAttr, 72);
  EXPECT_TRUE(run.Logged("Posting Query Message"));
}

TEST(QueryEditor, TheOpeningScreensShowWhoWritesToWhom) {
  EditorRun run;
  run.h().Send("M");
  ASSERT_TRUE(run.See("Posting Message In Local Message Area."));
  ASSERT_TRUE(run.See("From   : "));
  ASSERT_TRUE(run.See("Alex Morgan"));
  ASSERT_TRUE(run.See("To     : "));
  ASSERT_TRUE(run.See("Orla Penwick"));
  ASSERT_TRUE(run.See("Subject: "));
  run.h().Send("Hi\r");
  ASSERT_TRUE(run.See("Begin your message now.  Words are wrapped automatically, blank line"));
  ASSERT_TRUE(run.See("to end.  Max of 60 lines, 70 characters per line."));
  // Four blanks and the bracket take five columns, as does the prompt " 1 : ", so the 70 dashes
  // stand exactly above the columns the caller can type in.
  ASSERT_TRUE(run.See("    (" + std::string(70, '-') + ")"));
  ASSERT_TRUE(run.See(" 1 : "));
  // The "\r" ends typing on an empty first line, which leads to the menu even with no lines; "Q"
  // then asks for the confirmation that "Y" gives.
  run.h().Send("\rQY");
  ASSERT_TRUE(run.See("Message Aborted..."));
  EXPECT_EQ(run.QuitFromMenu(), 0);
}

TEST(QueryEditor, EmptySubjectOrAbandonedMessagePostsNothing) {
  const struct {
    const char* what;
    const char* keys;
    const char* seen;
  } cases[] = {
      {"empty subject", "\r", nullptr},
      {"quit, confirmed", "Subject\rtext\r\rQY", "Message Aborted..."},
      {"quit, not confirmed, then quit", "Subject\rtext\r\rQNQY", "Message Aborted..."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EditorRun run;
    run.Type(c.keys);
    // An empty subject has no closing text to wait for, so that case goes straight to the main
    // menu's check.
    if (c.seen) {
      ASSERT_TRUE(run.See(c.seen));
    }
    EXPECT_EQ(run.QuitFromMenu(), 0);
    // Starts as true so that the check below passes only if PostedLines itself cleared it.
    bool posted = true;
    run.PostedLines(&posted);
    EXPECT_FALSE(posted);
    EXPECT_FALSE(run.Logged("Posting Query Message"));
  }
}

// Commands on a message, and the lines that are posted after them.
TEST(QueryEditor, CommandsChangeTheLines) {
  const struct {
    const char* what;
    std::string keys;  // after the subject
    std::vector<std::string> lines;
  } cases[] = {
      {"an empty first line: no lines", "\rS", {}},
      {"continue numbers on", "one\r\rCtwo\rthree\r\rS", {"one", "two", "three"}},
      {"delete 2 to 3 of 5", TypedLines(1, 5) + "\rD2\r3\rYS",
       {"line 1", "line 4", "line 5"}},
      {"delete not confirmed", TypedLines(1, 2) + "\rD1\r2\rNS", {"line 1", "line 2"}},
      {"delete's questions asked again", TypedLines(1, 3) + "\rD9\rx\r0\r2\r1\r2\rYS",
       {"line 1", "line 3"}},
      {"insert before line 2", TypedLines(1, 2) + "\rI2\rnew a\rnew b\r\rS",
       {"line 1", "new a", "new b", "line 2"}},
      {"edit a line", TypedLines(1, 2) + "\rE1\r" + std::string(6, '\b') + "first\rS",
       {"first", "line 2"}},
      {"empty answers leave the questions", TypedLines(1, 2) + "\rE\rI\rD\rD1\r\rS",
       {"line 1", "line 2"}},
      {"no lines: D, E and I return to the menu", "\rDEIS", {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EditorRun run;
    run.Type("Subject\r" + c.keys);
    ASSERT_TRUE(run.See("Saving Message..."));
    EXPECT_EQ(run.QuitFromMenu(), 0);
    bool posted = false;
    EXPECT_EQ(run.PostedLines(&posted), c.lines);
    // Needed for the cases that expect no lines: a message without text is still posted, and the
    // comparison above would also pass if nothing had been.
    EXPECT_TRUE(posted);
  }
}

TEST(QueryEditor, NoLinesSayItAtDeleteEditAndInsert) {
  EditorRun run;
  run.Type("Subject\r\r");
  // Waiting for the menu's prompt before each key also proves that the refusal before it came back
  // to the menu.
  for (const char key : {'D', 'E', 'I'}) {
    ASSERT_TRUE(run.See("Enter Choice : "));
    run.h().Send(std::string(1, key));
    ASSERT_TRUE(run.See("There are no lines in the message yet."));
    // A line-number question about an empty message would show the range 1-0, so its absence means
    // the question was not asked.
    EXPECT_EQ(run.Seen().find("(1-0)"), std::string::npos);
  }
  run.h().Send("QY");
  EXPECT_EQ(run.QuitFromMenu(), 0);
}

// Typing on past line 60: the 61st line is read, as the caller typed it, and dropped; only
// then comes the menu, so the caller's words are never taken as its commands ("quickly now"
// would be Quit and its answer).
TEST(QueryEditor, SixtyLinesAreFullTheSixtyFirstIsReadAndDropped) {
  EditorRun run;
  run.Type("Subject\r" + TypedLines(1, 60) + "quickly now\r");
  ASSERT_TRUE(run.See(" 60: "));
  ASSERT_TRUE(run.See(" 61: "));
  ASSERT_TRUE(run.See("Message is full: 60 lines is the most it can hold."));
  ASSERT_TRUE(run.See("Functions available : (60 lines)"));
  ASSERT_TRUE(run.h().WaitIdle());
  const std::string after = run.Seen();
  EXPECT_EQ(after.find("Quit/Abort Message"), std::string::npos) << after;
  EXPECT_EQ(after.find(" 62: "), std::string::npos) << after;
  for (const char key : {'C', 'I'}) {
    run.h().Send(std::string(1, key));
    ASSERT_TRUE(run.See("Message is full"));
    ASSERT_TRUE(run.See("Functions available : (60 lines)"));
  }
  const std::vector<std::string> lines = run.SaveAndQuit();
  ASSERT_EQ(lines.size(), 60u);
  EXPECT_EQ(lines.back(), "line 60");
}

TEST(QueryEditor, InsertingIntoFiftyNineLinesTakesOneLine) {
  EditorRun run;
  run.Type("Subject\r" + TypedLines(1, 59) + "\rI1\rinserted\r");
  ASSERT_TRUE(run.See("Message is full"));
  ASSERT_TRUE(run.See("Functions available : (60 lines)"));
  const std::vector<std::string> lines = run.SaveAndQuit();
  ASSERT_EQ(lines.size(), 60u);
  EXPECT_EQ(lines[0], "inserted");
  EXPECT_EQ(lines[1], "line 1");
}

TEST(QueryEditor, ListingShowsOneAndTwoDigitPrefixes) {
  EditorRun run;
  run.Type("Subject\r" + TypedLines(1, 12) + "\rL");
  ASSERT_TRUE(run.See("List Message"));
  // The whole listing has to arrive before it is read, since "List Message" is seen before the
  // numbered lines.
  ASSERT_TRUE(run.h().WaitIdle());
  const std::string listed = run.Seen();
  // Both prefixes are five characters wide, " 9 : " and " 10: ", so the text begins in the same
  // column after the number gains a digit.
  EXPECT_NE(listed.find(" 9 : line 9\r\n"), std::string::npos) << listed;
  EXPECT_NE(listed.find(" 10: line 10\r\n"), std::string::npos) << listed;
  run.h().Send("QY");
  EXPECT_EQ(run.QuitFromMenu(), 0);
}

TEST(QueryEditor, EditingOffersTheFirst35Characters) {
  EditorRun run;
  const std::string line(35, 'a');
  // The line is 35 a's and 35 b's, exactly the 70 characters allowed, so it is stored without
  // wrapping.
  run.Type("Subject\r" + line + std::string(35, 'b') + "\r\rE1\r");
  ASSERT_TRUE(run.See("Which Line would you like to edit (1-1) : "));
  ASSERT_TRUE(run.See(" 1 : "));
  ASSERT_TRUE(run.h().WaitIdle());
  EXPECT_EQ(run.Seen(), line);
  run.h().Send("!\rS");
  ASSERT_TRUE(run.See("Saving Message..."));
  EXPECT_EQ(run.QuitFromMenu(), 0);
  bool posted = false;
  // Only the offered half stays: "!" lands after the 35 a's and the b's are gone from the saved
  // line.
  EXPECT_EQ(run.PostedLines(&posted), (std::vector<std::string>{line + "!"}));
}

TEST(QueryEditor, LongLinesWrapAtAWord) {
  EditorRun run;
  // These are 74 characters, and "away" begins in column 71, so the break has to fall in front of
  // that last word.
  const std::string words = "the quick brown fox jumps over the lazy dog and keeps running far far away";
  ASSERT_GT(words.size(), 70u);
  run.Type("Subject\r" + words + "\r\rS");
  ASSERT_TRUE(run.See("Saving Message..."));
  EXPECT_EQ(run.QuitFromMenu(), 0);
  bool posted = false;
  const std::vector<std::string> lines = run.PostedLines(&posted);
  ASSERT_EQ(lines.size(), 2u);
  // Joining the two halves without a blank gives the typed text again, so the blank at the break
  // is kept and no character is lost.
  EXPECT_EQ(lines[0] + lines[1], words);
  EXPECT_LE(lines[0].size(), 70u);
}

}  // namespace
}  // namespace vdx
