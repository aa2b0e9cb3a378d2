/*
 * Checks the status line from single code values up to the finished lines of layouts 1 to 3.
 * SampleValues gives the values of one redraw and JoNg the particulars of one caller; the layout
 * tests build lines from the second and render them with the first. Two lengths matter throughout:
 * a line as written, where a code counts as two characters, and as shown, where it has grown to
 * its padded value.
 */
#include "sysop/status_texts.h"

#include <gtest/gtest.h>

namespace vdx {
namespace {

StatusValues SampleValues() {
  return MakeStatusValues("2400 BAUD,N,8,1", 25, 100, DateTime{1994, 1, 8, 9, 5, 0, 0, 6},
                          true);
}

// The mixed capitals are deliberate: the layouts are expected to show "OSLO" as "Oslo" and "sam
// SYSOP" as "Sam Sysop". The seconds in start_time must not appear in layout 3.
StatusParticulars JoNg() {
  StatusParticulars p;
  p.caller_name = "Jo Ng";
  p.location = "OSLO";
  p.this_node = "003";
  p.program_name = "Vendax";
  p.bbs_name = "THE PORT BBS";
  p.sysop_name = "sam SYSOP";
  p.start_date = "01-08-94";
  p.start_time = "12:00:30";
  return p;
}

// The speed is the baud text up to its first blank, capitalised, so "local mode" gives "Local Bps
// ". An empty baud text still fills its 10 columns, and "1000 Min" fills its 8 with no blank to
// spare.
TEST(StatusTextsTest, ValuesOfTheCodes) {
  struct Case {
    std::string baud;
    int minutes;
    int security;
    bool ansi;
    StatusValues want;
  } cases[] = {
      {"2400 BAUD,N,8,1", 25, 100, true, {"2400 Bps  ", "25 Min  ", "100  ", "09:05", "[ANSI]"}},
      {"38400", -1, 65535, false, {"38400 Bps ", "-1 Min  ", "65535", "09:05", "      "}},
      {"local mode", 1000, 5, false, {"Local Bps ", "1000 Min", "5    ", "09:05", "      "}},
      {"", 0, 0, false, {" Bps      ", "0 Min   ", "0    ", "09:05", "      "}},
  };
  for (const Case& c : cases) {
    const StatusValues got = MakeStatusValues(c.baud, c.minutes, c.security,
                                              DateTime{1994, 1, 8, 9, 5, 0, 0, 6}, c.ansi);
    EXPECT_EQ(got.speed, c.want.speed) << c.baud;
    EXPECT_EQ(got.minutes, c.want.minutes) << c.minutes;
    EXPECT_EQ(got.security, c.want.security) << c.security;
    EXPECT_EQ(got.time, c.want.time);
    EXPECT_EQ(got.ansi, c.want.ansi);
  }
}

// In "~~B" the first "~" stands before a non-letter and stays, while the second still pairs with
// the B.
TEST(StatusTextsTest, CodesAreReplacedAndUnknownLettersMarked) {
  const StatusValues v = SampleValues();
  struct Case {
    std::string text, want;
  } cases[] = {
      {"Time ~R", "Time 25 Min  "},
      {"~B|~S|~C|~A", "2400 Bps  |100  |09:05|[ANSI]"},
      {"Time ~X", "Time ?X"},
      {"~b and ~z", "?b and ?z"},  // the codes are capitals
      {"~~B", "~2400 Bps  "},
      {"100~ and ~1 and ~", "100~ and ~1 and ~"},
      {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(ReplaceStatusCodes(c.text, v), c.want) << c.text;
}

// Codes are replaced piece by piece; joining the pieces first would turn "~" followed by "B" into
// the speed.
TEST(StatusTextsTest, TextFromOutsideIsShownAsTyped) {
  const StatusValues v = SampleValues();
  struct Case {
    StatusText text;
    std::string want;
  } cases[] = {
      {StatusText::Plain("~B~B~B"), "~B~B~B"},
      {StatusText::Coded("Reason: ").AddPlain("~R~X~"), "Reason: ~R~X~"},
      {StatusText::Plain("~").AddCoded("B"), "~B"},  // a code never spans two pieces
      {StatusText::Coded("~").AddPlain("B"), "~B"},
  };
  for (const Case& c : cases) EXPECT_EQ(c.text.Render(v), c.want);
}

TEST(StatusTextsTest, ShownLinesNeverPassColumn80) {
  const StatusValues v = SampleValues();
  std::string twenty_speeds;
  for (int i = 0; i < 20; ++i) twenty_speeds += "~B";
  struct Case {
    StatusText text;
    // The length as shown: "~R" and 75 letters are 77 as written, but 8 + 75 = 83 when rendered,
    // hence the cut to 79.
    size_t want_length;
  } cases[] = {
      {StatusText::Coded(std::string(38, 'x') + twenty_speeds), 79},  // 78 as written
      {StatusText::Plain(std::string(300, 'n')), 79},
      {StatusText::Coded("~R").AddPlain(std::string(75, 'n')), 79},
      {StatusText::Coded("short"), 5},
  };
  for (const Case& c : cases) EXPECT_EQ(c.text.Render(v).size(), c.want_length);
}

TEST(StatusTextsTest, CutToKeepsTheWrittenCharacters) {
  StatusText t = StatusText::Coded("abc~").AddPlain("defg").AddCoded("hij");
  EXPECT_EQ(t.Length(), 11);
  t.CutTo(6);
  EXPECT_EQ(t.Length(), 6);
  EXPECT_EQ(t.Render(SampleValues()), "abc~de");
  t.CutTo(0);
  // Cutting to nothing must drop the pieces themselves, since empty() looks at the list and not at
  // the text.
  EXPECT_TRUE(t.empty());
}

TEST(StatusTextsTest, LayoutsOneAndTwo) {
  StatusLayouts layouts;
  // Set before the build to show that lines outside layouts 1 and 2 survive it.
  layouts[5][1] = StatusText::Plain("kept");
  BuildStatusTexts(JoNg(), &layouts);
  const StatusValues v = SampleValues();
  // 2 blanks of the speed's padding, 41 of the name's.
  EXPECT_EQ(layouts[0][0].Render(v),
            "Jo Ng of Oslo at 2400 Bps" + std::string(43, ' ') + "[Line 003]");
  // The line shows 78 characters; with "~B" counted as 2 instead of 10 that makes 70.
  EXPECT_EQ(layouts[0][0].Length(), 70);  // as written: "~B" before it stands for 10
  EXPECT_EQ(layouts[0][1].Render(v), "Security: 100    Time : 25 Min       [ANSI]              " +
                                         std::string(14, ' ') + "Vendax");
  EXPECT_EQ(layouts[1][0].Render(v), "BBS Name:   The Port Bbs");
  EXPECT_EQ(layouts[1][1].Render(v), "Sysop Name: Sam Sysop");
  EXPECT_EQ(layouts[5][1].Render(v), "kept");
  EXPECT_TRUE(layouts[3][0].empty());
}

TEST(StatusTextsTest, LayoutOneWithOutsideTextAndLongNames) {
  StatusParticulars p = JoNg();
  p.caller_name = "~B~B~B";
  p.location = "~s";
  // Cut to 20 characters this is "  A Program Name Of " and 19 without the last blank.
  // Right-aligned in the 20 columns from offset 57, it starts at offset 58.
  p.program_name = "  A Program Name Of More Than Twenty  ";
  StatusLayouts layouts;
  BuildStatusTexts(p, &layouts);
  const StatusValues v = SampleValues();
  const std::string first = layouts[0][0].Render(v);
  // Capitalised as every name, but never read as codes.
  EXPECT_EQ(first.substr(0, 28), "~b~b~b of ~s at 2400 Bps    ");
  EXPECT_EQ(first.size(), 78u);
  // The first 20 characters, trailing blanks removed, right-aligned.
  EXPECT_EQ(layouts[0][1].Render(v).substr(58), "  A Program Name Of");

  p.caller_name = std::string(60, 'N');
  BuildStatusTexts(p, &layouts);
  EXPECT_EQ(layouts[0][0].Length(), 78);
  EXPECT_EQ(layouts[0][0].Render(v).size(), 79u);  // ~B grows past 78 and is cut at 79
}

TEST(StatusTextsTest, LayoutThree) {
  const StatusValues v = SampleValues();
  // The lowest bit is the leftmost flag: 0x01 gives "X-------", and 0x82, bits 1 and 7, gives
  // "-X-----X".
  const auto on = Layout3Texts(JoNg(), {0x01, 0x00, 0xff, 0x82}, true);
  EXPECT_EQ(on[0].Render(v),
            "Program started on: 01-08-94 at 12:00   Current Time : 09:05   25 Min   Left");
  EXPECT_EQ(on[1].Render(v),
            "Flags:  A:[X-------]  B:[--------]  C:[XXXXXXXX]  D:[-X-----X]   [Snoop ON]");
  const auto off = Layout3Texts(JoNg(), {0, 0, 0, 0}, false);
  EXPECT_EQ(off[1].Render(v).substr(off[1].Render(v).size() - 11), "[Snoop OFF]");
}

}  // namespace
}  // namespace vdx
