/*
 * Checks the language texts against files in a temporary directory, where LanguageFile supplies
 * well-formed records and the tests then alter bytes or cut the file short. The cases cover
 * reading through an open LanguageText, refusal of missing and short files, and the load and save
 * that work from a path. Many expected values are taken at raw offsets in the built file, which
 * checks the record layout apart from the code that encodes it.
 */
#include "records/language_record.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/testkit/faulty_file_system.h"
#include "tests/testkit/temp_dir.h"

namespace vdx {
namespace {

// A language file of count records: text n is "Text n", with garbage after the texts.
std::string LanguageFile(int count) {
  std::string file;
  for (int n = 1; n <= count; ++n) {
    // The 0x5A filler must not show up in a text: \"Text 1\" has length 6 and fills bytes 1 to 6,
    // and the filler is left in bytes 7 to 80.
    std::string record(100, '\x5A');
    const std::string text = "Text " + std::to_string(n);
    record[0] = static_cast<char>(text.size());
    record.replace(1, text.size(), text);
    record.replace(81, 19, 19, '\0');
    file += record;
  }
  return file;
}

TEST(LanguageText, ReadsTextsFromTheOpenFile) {
  testing::TempDir dir;
  std::string file = LanguageFile(30);
  // Record 30 starts at 2900. Only its length byte changes, so the text read back is "Text 30"
  // followed by 73 filler bytes.
  file[29 * 100] = 80;  // text 30: all 80 characters
  file[2 * 100] = 0;    // text 3: empty
  dir.Write(kLanguageFileName, file);
  LanguageText lan;
  ASSERT_TRUE(lan.Open(testing::Disk(), dir.File(kLanguageFileName)).ok());
  std::string text;
  ASSERT_TRUE(lan.Read(1, &text).ok());
  EXPECT_EQ(text, "Text 1");
  ASSERT_TRUE(lan.Read(3, &text).ok());
  EXPECT_EQ(text, "");
  ASSERT_TRUE(lan.Read(30, &text).ok());
  EXPECT_EQ(text, file.substr(2901, 80));
  EXPECT_FALSE(lan.Read(0, &text).ok());
  EXPECT_FALSE(lan.Read(31, &text).ok());
  lan.Close();
  const Status closed = lan.Read(1, &text);
  EXPECT_FALSE(closed.ok());
  EXPECT_EQ(closed.io_error(), kIoFileNotOpen);
}

TEST(LanguageText, MissingOrShortFiles) {
  testing::TempDir dir;
  LanguageText lan;
  EXPECT_TRUE(lan.Open(testing::Disk(), dir.File(kLanguageFileName)).IsNotFound());
  EXPECT_FALSE(lan.IsOpen());
  std::array<std::string, 30> texts;
  EXPECT_TRUE(LoadLanguageTexts(testing::Disk(), dir.File(kLanguageFileName), &texts).IsNotFound());
  EXPECT_TRUE(SaveLanguageText(testing::Disk(), dir.File(kLanguageFileName), 1, "x").IsNotFound());

  const std::string full = LanguageFile(30);
  // These are 0, 1 and 29 whole records; 2999 is a single byte short of what Open accepts.
  for (const size_t size : {size_t{0}, size_t{100}, size_t{2999}}) {
    SCOPED_TRACE(size);
    dir.Write(kLanguageFileName, full.substr(0, size));
    const Status s = lan.Open(testing::Disk(), dir.File(kLanguageFileName));
    EXPECT_TRUE(s.IsDamaged());
    EXPECT_EQ(s.io_error(), kIoReadPastEnd);
    EXPECT_FALSE(lan.IsOpen());
    EXPECT_TRUE(
        LoadLanguageTexts(testing::Disk(), dir.File(kLanguageFileName), &texts).IsDamaged());
  }
  for (size_t size = 0; size < LanguageRecord::kSize; ++size) {
    LanguageRecord r;
    ASSERT_TRUE(LanguageRecord::Decode(std::string_view(full).substr(0, size), &r).IsDamaged());
  }
}

TEST(LanguageText, ConfigurationProgramLoadAndSave) {
  testing::TempDir dir;
  // The 31st record makes the file longer than the 30 texts need, which must not stop the load,
  // and the save must leave it alone.
  std::string file = LanguageFile(31);
  file.replace(4 * 100 + 81, 19, 19, '\x77');  // padding of text 5 not zero
  dir.Write(kLanguageFileName, file);
  std::array<std::string, 30> texts;
  ASSERT_TRUE(LoadLanguageTexts(testing::Disk(), dir.File(kLanguageFileName), &texts).ok());
  EXPECT_EQ(texts[0], "Text 1");
  EXPECT_EQ(texts[29], "Text 30");

  ASSERT_TRUE(SaveLanguageText(testing::Disk(), dir.File(kLanguageFileName), 5, "Quit").ok());
  const std::string saved = dir.Read(kLanguageFileName);
  ASSERT_EQ(saved.size(), file.size());
  // Text 5 occupies bytes 400 to 499, and its length byte is now 4.
  EXPECT_EQ(saved.substr(400, 5), "\x04Quit");
  EXPECT_EQ(saved.substr(405, 76), file.substr(405, 76));  // after the text: as it was
  EXPECT_EQ(saved.substr(481, 19), std::string(19, '\0'));
  EXPECT_EQ(saved.substr(0, 400), file.substr(0, 400));
  EXPECT_EQ(saved.substr(500), file.substr(500));
  ASSERT_TRUE(
      SaveLanguageText(testing::Disk(), dir.File(kLanguageFileName), 5, std::string(90, 'L')).ok());
  ASSERT_TRUE(LoadLanguageTexts(testing::Disk(), dir.File(kLanguageFileName), &texts).ok());
  // 90 characters were given and 80 come back, the limit of the field.
  EXPECT_EQ(texts[4], std::string(80, 'L'));
  EXPECT_FALSE(SaveLanguageText(testing::Disk(), dir.File(kLanguageFileName), 31, "x").ok());
}

}  // namespace
}  // namespace vdx
