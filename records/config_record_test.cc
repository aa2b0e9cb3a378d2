#include "records/config_record.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/files.h"
#include "tests/testkit/faulty_file_system.h"
#include "tests/testkit/temp_dir.h"

namespace vdx {
namespace {

TEST(ConfigRecord, NewFileDefaults) {
  testing::TempDir dir;
  ConfigRecord c;
  bool created = false;
  ASSERT_TRUE(LoadOrCreateConfig(testing::Disk(), dir.File(kConfigFileName), &c, &created).ok());
  EXPECT_TRUE(created);
  const std::string file = dir.Read(kConfigFileName);
  ASSERT_EQ(file.size(), 1024u);
  EXPECT_EQ(file.substr(719), std::string(305, '\0'));
  EXPECT_EQ(file.substr(302, 5), "\1\1\1\1\1");
  EXPECT_EQ(file[296], 0);  // RefuseCC
  EXPECT_EQ(file[297], 1);  // PhonePrompt
  EXPECT_EQ(file.substr(162, 15),
            "\x0E"
            "C:\\RA\\MSGBASE\\");
  EXPECT_EQ(file.substr(245, 51), std::string(51, '\0'));  // AddressTo empty: DORINFO's sysop
  EXPECT_EQ(file.substr(298, 2), "\x01$");
  EXPECT_EQ(file[0], 0);                                 // LogFile empty
  EXPECT_EQ(file.substr(243, 2), std::string(2, '\0'));  // MsgArea 0
  EXPECT_EQ(file.substr(717, 2), std::string(2, '\0'));  // MinPagingLevel 0
  EXPECT_EQ(c, ConfigRecord::Defaults());

  // A second open reads the file and creates nothing.
  ASSERT_TRUE(LoadOrCreateConfig(testing::Disk(), dir.File(kConfigFileName), &c, &created).ok());
  EXPECT_FALSE(created);
}

TEST(ConfigRecord, SaveCarriesReservedAndUnusedBytes) {
  testing::TempDir dir;
  std::string bytes(1024, '\0');
  for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>(i * 13 + 5);
  bytes[0] = 4;      // LogFile "...."
  bytes[81] = 80;    // ReceiptsPath full length
  bytes[162] = 200;  // MessageBase: a length beyond the field reads as 80
  bytes[245] = 10;
  bytes[296] = 2;  // a boolean byte that is neither 0 nor 1 reads as no
  bytes[297] = 1;
  bytes[298] = 3;
  for (int i = 0; i < 10; ++i) bytes[307 + 41 * i] = static_cast<char>(i * 4);
  dir.Write(kConfigFileName, bytes);

  ConfigRecord c;
  ASSERT_TRUE(LoadConfig(testing::Disk(), dir.File(kConfigFileName), &c).ok());
  EXPECT_EQ(c.LogFile, bytes.substr(1, 4));
  EXPECT_EQ(c.ReceiptsPath, bytes.substr(82, 80));
  EXPECT_EQ(c.MessageBase, bytes.substr(163, 80));
  EXPECT_FALSE(c.RefuseCC);
  EXPECT_TRUE(c.PhonePrompt);
  EXPECT_EQ(c.CardNames[9], bytes.substr(307 + 41 * 9 + 1, 36));
  EXPECT_EQ(c.MsgArea, static_cast<int16_t>(static_cast<uint8_t>(bytes[243]) |
                                            static_cast<uint8_t>(bytes[244]) << 8));

  // Unchanged: the same bytes (the odd boolean and the long length byte aside, which were
  // read as what they mean).
  ASSERT_TRUE(SaveConfig(testing::Disk(), dir.File(kConfigFileName), c).ok());
  std::string expected = bytes;
  expected[162] = 80;
  EXPECT_EQ(dir.Read(kConfigFileName), expected);

  c.LogFile = "C:\\L.LOG";
  c.CardActive[4] = !c.CardActive[4];
  c.MinPagingLevel = 65535;
  ASSERT_TRUE(SaveConfig(testing::Disk(), dir.File(kConfigFileName), c).ok());
  const std::string saved = dir.Read(kConfigFileName);
  EXPECT_EQ(saved.substr(0, 9),
            "\x08"
            "C:\\L.LOG");
  EXPECT_EQ(saved.substr(9, 72), bytes.substr(9, 72));  // after the text: as it was
  EXPECT_EQ(saved[306], c.CardActive[4] ? 1 : 0);
  EXPECT_EQ(saved.substr(717, 2), "\xFF\xFF");
  EXPECT_EQ(saved.substr(719), bytes.substr(719));
}

TEST(ConfigRecord, ShortOrMissingFiles) {
  testing::TempDir dir;
  ConfigRecord c;
  EXPECT_TRUE(LoadConfig(testing::Disk(), dir.File(kConfigFileName), &c).IsNotFound());
  const std::string full = ConfigRecord::Defaults().Encode();
  for (size_t size = 0; size < ConfigRecord::kSize; ++size) {
    ASSERT_TRUE(ConfigRecord::Decode(std::string_view(full).substr(0, size), &c).IsDamaged());
  }
  dir.Write(kConfigFileName, full.substr(0, 1023));
  const Status s = LoadConfig(testing::Disk(), dir.File(kConfigFileName), &c);
  EXPECT_TRUE(s.IsDamaged());
  EXPECT_EQ(s.io_error(), kIoReadPastEnd);
  // The configuration program does not replace a damaged file with the defaults.
  bool created = true;
  EXPECT_TRUE(
      LoadOrCreateConfig(testing::Disk(), dir.File(kConfigFileName), &c, &created).IsDamaged());
  EXPECT_FALSE(created);
  EXPECT_EQ(dir.Read(kConfigFileName).size(), 1023u);
}

TEST(ConfigRecord, ExpandedLogPath) {
  const struct {
    const char* log_file;
    const char* line;
    const char* path;
  } cases[] = {
      {"c:\\logs\\door*N.log", "3", "C:\\LOGS\\DOOR3.LOG"},
      {"c:\\logs\\door*n.log", " 1 2 ", "C:\\LOGS\\DOOR12.LOG"},
      {"c:\\logs\\door.log", "3", "C:\\LOGS\\DOOR.LOG"},
      {"*n\\*n.log", "7", "7\\*N.LOG"},  // only the first
      {"", "3", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(ExpandedLogPath(c.log_file, c.line), c.path);
}

}  // namespace
}  // namespace vdx
