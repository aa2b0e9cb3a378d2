/*
 * Checks the string helpers with tables of inputs and expected texts, mostly at their edges: zero
 * and negative counts, widths smaller than the text, empty texts, and colour codes that must not
 * be counted. In the literals "\v" is character 11, the mark that starts a colour code.
 */
#include "platform/door_strings.h"

#include <gtest/gtest.h>

namespace vdx {
namespace {

TEST(DoorStringsTest, CentreCountsOnlyVisibleCharacters) {
  struct Case {
    std::string text;
    int width;
    std::string want;
  } cases[] = {
      {"abc", 9, "   abc"},
      {"abc", 10, "   abc"},  // div 2: the odd blank is dropped, nothing after the text
      {"abcdef", 4, "abcdef"},
      {"\v[1Eab", 6, "  \v[1Eab"},
      {"", 5, "  "},
  };
  // The coloured case has two visible characters in a width of 6, so (6 - 2) / 2 = 2 blanks go in
  // front and the code stays in the text.
  for (const Case& c : cases) EXPECT_EQ(Centre(c.text, c.width), c.want) << c.text << c.width;
}

TEST(DoorStringsTest, PaddingAndCutting) {
  struct Case {
    std::string got, want;
  } cases[] = {
      {PadLeft("abc", 5), "  abc"},      {PadLeft("abcdef", 3), "abc"},
      {PadRight("abc", 5), "abc  "},     {PadRight("abcdef", 3), "abc"},
      {PadRight("abc", 0), ""},          {Replicate(3, '-'), "---"},
      {Replicate(0, '-'), ""},           {Replicate(-2, '-'), ""},
      {NumberText(-42), "-42"},          {NumberText(70000), "70000"},
      {FirstWords("  one  two three", 2), "one two"},
      {FirstWords("one two", 5), "one two"},
      {FirstWords("one", 0), ""},        {AddBackslash("C:\\RA"), "C:\\RA\\"},
      {AddBackslash("C:\\RA\\"), "C:\\RA\\"},
      {AddBackslash(""), ""},            {UpperCase("abz\x82{"), "ABZ\x82{"},
      {Trim("  a b  "), "a b"},          {Trim("   "), ""},
  };
  // The calls were made while the table was filled; here the results are only compared. In the
  // UpperCase case "{" is the byte right after "z", so it checks the upper end of the range.
  for (const Case& c : cases) EXPECT_EQ(c.got, c.want);
}

TEST(DoorStringsTest, VisibleLengthSkipsColourCodes) {
  // Eleven bytes less two codes of four bytes each leave a, b and c.
  EXPECT_EQ(VisibleLength("\v[1Eab\v[07c"), 3);
  EXPECT_EQ(VisibleLength("\vab"), 3);  // a mark without "[" is a character
}

}  // namespace
}  // namespace vdx
