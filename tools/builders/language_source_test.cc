/*
 * Tests the language source parser and the record writer, alone and together. A helper builds a
 * valid source of 30 texts in which one line can be swapped, so a failing case differs from a good
 * source in that line only. The first test also ties the two files in dist together by rebuilding
 * one from the other and comparing bytes.
 */
#include "tools/builders/language_source.h"

#include <gtest/gtest.h>

#include "tests/testkit/temp_dir.h"

namespace vdx {
namespace {

// A valid source of 30 texts, with one line replaced by `replacement` when it is given.
std::string Source(int replace_number = 0, const std::string& replacement = "") {
  // Two lines come before the texts, so text n stands on line n + 2.
  std::string s = "# comment\n\n";
  for (int n = 1; n <= kLanguageTextCount; ++n) {
    std::string line;
    // Tested first, so that the texts with fixed rules, 2 to 5, can be replaced too.
    if (n == replace_number) {
      line = replacement;
    } else if (n == 2) {
      line = "02 \"Quit\"";
    } else if (n == 3) {
      line = "03 \"Next\"";
    } else if (n == 4) {
      // Exactly 14 characters, counting both blanks before the colon and the one after it.
      line = "04 \"Choose one  : \"";
    } else if (n == 5) {
      line = "05 \"Previous\"";
    } else {
      line = (n < 10 ? "0" : "") + std::to_string(n) + " \"Text " + std::to_string(n) + "\"";
    }
    s += line + "\r\n";
  }
  return s;
}

TEST(LanguageSource, ShippedFileMatchesItsSource) {
  std::vector<std::string> texts;
  const Status parsed = ParseLanguageSource(testing::SourceFile("dist/vendax_lan.txt"), &texts);
  ASSERT_TRUE(parsed.ok()) << parsed.message();
  const std::string built = LanguageFileBytes(texts);
  // 30 records of 100 bytes.
  EXPECT_EQ(built.size(), 3000u);
  EXPECT_EQ(built, testing::SourceFile("dist/VENDAX.LAN"))
      << "dist/VENDAX.LAN is stale: rebuild it with make_vendax_lan from dist/vendax_lan.txt";
}

TEST(LanguageSource, KeepsBlanksAndConvertsToCodePage437) {
  std::vector<std::string> texts;
  Status parsed = ParseLanguageSource(Source(7, "07 \"  Caf\u00e9 \u2550\u2550 \""), &texts);
  ASSERT_TRUE(parsed.ok()) << parsed.message();
  ASSERT_EQ(texts.size(), 30u);
  EXPECT_EQ(texts[6], "  Caf\x82 \xCD\xCD ");
  EXPECT_EQ(texts[3], "Choose one  : ");
  // Two quotes with nothing between them are a valid, empty text.
  parsed = ParseLanguageSource(Source(9, "09 \"\""), &texts);
  ASSERT_TRUE(parsed.ok()) << parsed.message();
  EXPECT_EQ(texts[8], "");
}

TEST(LanguageSource, RecordsHoldLengthTextAndZeroPadding) {
  const std::string eighty(80, 'x');
  const std::string bytes = LanguageFileBytes({"Hello", eighty});
  ASSERT_EQ(bytes.size(), 200u);
  EXPECT_EQ(bytes.substr(0, 6), "\x05Hello");
  // One length byte and five letters leave 94 bytes of the first record to fill.
  EXPECT_EQ(bytes.substr(6, 94), std::string(94, '\0'));
  EXPECT_EQ(static_cast<unsigned char>(bytes[100]), 80);
  EXPECT_EQ(bytes.substr(101, 80), eighty);
  // The longest text still leaves 100 - 81 = 19 zero bytes.
  EXPECT_EQ(bytes.substr(181, 19), std::string(19, '\0'));
}

TEST(LanguageSource, RejectsBrokenSources) {
  struct Case {
    int number;
    std::string line;
    std::string error_part;
  };
  // Each line breaks one rule and passes the checks made before it, so the message shows which
  // check stopped it. The text for 4, for example, begins well enough but is only 7 characters
  // long.
  const Case cases[] = {
      {2, "02 \"Leave the list\"", "begin with Q"},
      {3, "03 \"More\"", "begin with N"},
      {5, "05 \"Back\"", "begin with P"},
      {4, "04 \"Pick : \"", "14 characters"},
      {6, "07 \"Out of order\"", "expected text 6"},
      {6, "06 Unquoted", "double quotes"},
      {6, "06 \"Trailing\" junk", "after the closing quote"},
      {6, "x6 \"No number\"", "text number"},
      {6, "06 \"" + std::string(81, 'a') + "\"", "longer than 80"},
      {6, "06 \"Tab\there\"", "control character"},
      {6, "06 \"Snow \u2603\"", "code page 437 lacks"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> texts;
    const Status parsed = ParseLanguageSource(Source(c.number, c.line), &texts);
    EXPECT_FALSE(parsed.ok()) << c.line;
    EXPECT_EQ(parsed.io_error(), kIoInvalidFormat) << c.line;
    const std::string& error = parsed.message();
    EXPECT_NE(error.find(c.error_part), std::string::npos) << c.line << " gave: " << error;
  }
}

TEST(LanguageSource, RejectsMissingOrExtraTexts) {
  std::vector<std::string> texts;
  std::string source = Source();
  // Cuts just before the line of text 30; the search includes the blank and quote, so it finds the
  // line's number and not the 30 inside its text.
  const std::string short_source = source.substr(0, source.find("30 \""));
  Status parsed = ParseLanguageSource(short_source, &texts);
  EXPECT_FALSE(parsed.ok());
  EXPECT_NE(parsed.message().find("29 of the 30"), std::string::npos) << parsed.message();
  // 31 is the next number in order, so it gets past the order check and meets the limit on the
  // count.
  parsed = ParseLanguageSource(source + "31 \"More\"\n", &texts);
  EXPECT_FALSE(parsed.ok());
  EXPECT_NE(parsed.message().find("more than 30"), std::string::npos) << parsed.message();
}

}  // namespace
}  // namespace vdx
