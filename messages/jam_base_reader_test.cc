/*
 * Runs the JAM base reader over sample bases in a temporary directory and checks its two steps
 * apart. ReadJamBase loads a base into JamBaseContents and answers with a Status; JamBaseFaults
 * then goes over what was loaded and puts inconsistencies into words. The fifty-record sample
 * passes both steps. Damaged copies of it still load and must yield the expected fault, while a
 * missing or cut-off .JHR fails the load itself.
 */
#include "messages/jam_base_reader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "records/binary_fields.h"
#include "tests/testkit/faulty_file_system.h"
#include "tests/testkit/messages/jam_sample_bases.h"

namespace vdx {
namespace {

using Files = std::map<std::string, std::string>;

TEST(JamBaseReader, ReadsEveryMessageWithAHeaderInIndexOrder) {
  testing::TempDir dir;
  const std::string base = testing::WriteFiftyMessageJamBase(dir, "general");
  JamBaseContents contents;
  // The files are written as "general", so asking for "GENERAL" also shows that the lookup ignores
  // case.
  ASSERT_TRUE(ReadJamBase(testing::Disk(), dir.File("GENERAL"), &contents).ok());
  EXPECT_EQ(contents.records, 50u);
  EXPECT_EQ(contents.fixed.BaseMsgNum, 500u);
  ASSERT_EQ(contents.messages.size(), 49u) << "the removed record has no message";
  // The removed record lies before this one, so entry 10 is index record 11 and its number is 500
  // + 11 = 511.
  EXPECT_EQ(contents.messages[10].number, 511u);
  EXPECT_EQ(contents.messages[10].position, 11u);
  EXPECT_EQ(SubfieldText(contents.messages[10].subfields, JamSubfield::kSubject), "Subject 11");
  EXPECT_EQ(contents.messages[10].text.rfind("Line of message 511\r", 0), 0u);
  EXPECT_TRUE(contents.messages[19].header.Attribute & kJamDeleted);
  EXPECT_EQ(JamBaseFaults(contents), std::vector<std::string>{});
}

TEST(JamBaseReader, NamesWhatIsNotWhole) {
  // The header offset of index record n.
  const auto at = [](Files& f, size_t n) -> size_t { return GetU32(f[".jdx"], n * 8 + 4); };
  // An index record is 8 bytes, the addressee CRC at n * 8 and the header offset at n * 8 + 4, so
  // record 3 is message 500 + 3 = 503.
  const struct {
    const char* what;
    std::function<void(Files&)> damage;
    const char* fault;
  } cases[] = {
      {"ActiveMsgs one short", [](Files& f) { PutU32(f[".jhr"], 12, 47); },
       "the fixed header counts 47 active messages, the index 48"},
      {"wrong addressee CRC", [](Files& f) { PutU32(f[".jdx"], 3 * 8, 1); },
       "message 503: the index's addressee CRC is not that of \"All\""},
      {"shared text", [&](Files& f) { PutU32(f[".jhr"], at(f, 4) + 60, GetU32(f[".jhr"], at(f, 3) + 60)); },
       "messages 503 and 504 share text bytes"},
      {"shared header", [](Files& f) { PutU32(f[".jdx"], 6 * 8 + 4, GetU32(f[".jdx"], 5 * 8 + 4)); },
       "message 506 (index record 6): its header says message 505"},
      {"header past the end", [](Files& f) { PutU32(f[".jdx"], 7 * 8 + 4, 0x7FFFFFFF); },
       "message 507 (index record 7): its header at 2147483647 is past the end of .JHR"},
      {"a partial index record", [](Files& f) { f[".jdx"] += "xyz"; },
       ".JDX is 403 bytes, not whole 8-byte records"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    testing::TempDir dir;
    const std::string base = testing::WriteFiftyMessageJamBase(dir, "general");
    Files files = testing::JamBaseFiles(base);
    c.damage(files);
    for (const auto& [extension, bytes] : files) dir.Write("general" + extension, bytes);
    JamBaseContents contents;
    // Damage of these kinds does not fail the load; it is left for JamBaseFaults to report.
    ASSERT_TRUE(ReadJamBase(testing::Disk(), base, &contents).ok());
    const std::vector<std::string> faults = JamBaseFaults(contents);
    // One damage may bring further faults with it, so the expected text need only occur in one of
    // them.
    EXPECT_TRUE(std::any_of(faults.begin(), faults.end(),
                            [&](const std::string& f) { return f.find(c.fault) != std::string::npos; }))
        << ::testing::PrintToString(faults);
  }
}

TEST(JamBaseReader, RefusesWhatIsNoBase) {
  testing::TempDir dir;
  JamBaseContents contents;
  EXPECT_TRUE(ReadJamBase(testing::Disk(), dir.File("general"), &contents).IsNotFound());
  // The letters are right but the fixed header is not all there: the file is found, yet damaged.
  dir.Write("general.jhr", "JAM");
  EXPECT_TRUE(ReadJamBase(testing::Disk(), dir.File("general"), &contents).IsDamaged());
}

}  // namespace
}  // namespace vdx
