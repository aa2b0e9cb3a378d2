#include "sysop/page_tune.h"

#include <gtest/gtest.h>

#include <string>

namespace vdx {
namespace {

TEST(PageTuneTest, OneLine) {
  struct Case {
    std::string line;
    std::vector<TuneStep> want;
  } cases[] = {
      {"TONE 880 10", {{880, 70, 0}}},
      {"WAIT 500", {{0, 0, 500}}},
      {"tone 440 3", {{440, 21, 0}}},
      {"TONE 880 10 first tone", {{880, 70, 0}}},  // a fourth word: the third is the length
      {"TONE  880 10", {{880, 70, 0}}},            // blanks in the frequency vanish
      {"TONE 880 10 WAIT 200", {{880, 70, 200}}},  // both words: the tone, then the wait
      {"TONE 88O 10", {{0, 0, 0}}},                // unreadable numbers count as 0
      {"TONE 880 0", {{0, 0, 0}}},                 // nothing sounds at length 0
      {"TONE 0 10", {{0, 0, 0}}},
      {"TONE", {{0, 0, 0}}},
      {"WAIT", {{0, 0, 0}}},
      {"WAIT abc", {{0, 0, 0}}},
      {"TONE 880 99999", {{880, kLongestToneMs, 0}}},
      {"WAIT 4000000000000", {{0, 0, kLongestWaitMs}}},
      {"; TONE 880 10", {}},
      {"", {}},
      {"BEEP 880 10", {}},
  };
  for (const Case& c : cases) EXPECT_EQ(ParsePageTune(c.line), c.want) << c.line;
}

TEST(PageTuneTest, WholeFileWithCommentsAndLineEnds) {
  const std::string text =
      "; the sysop's page tune\r\n"
      "TONE 880 10\r\n"
      "\r\n"
      "WAIT 500\r\n"
      "TONE 440 20\n"
      "WAIT 100";  // no line end at the end of the file
  const std::vector<TuneStep> want = {{880, 70, 0}, {0, 0, 500}, {440, 140, 0}, {0, 0, 100}};
  EXPECT_EQ(ParsePageTune(text), want);
}

TEST(PageTuneTest, OnlyTheFirstFiftyCharactersOfALineCount) {
  // The length after the 50th character is not read: the last word within them is "12".
  const std::string line = "TONE 880 " + std::string(39, ' ') + "12" + "345";
  ASSERT_GT(line.size(), 50u);
  EXPECT_EQ(ParsePageTune(line), (std::vector<TuneStep>{{880, 84, 0}}));
  // A word beyond them is not seen at all.
  EXPECT_TRUE(ParsePageTune(std::string(50, ' ') + "WAIT 100").empty());
}

}  // namespace
}  // namespace vdx
