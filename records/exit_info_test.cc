#include "records/exit_info.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "platform/files.h"
#include "tests/testkit/faulty_file_system.h"
#include "tests/testkit/temp_dir.h"

namespace vdx {
namespace {

// A 2.00 record with a different value in every byte and valid string lengths.
std::string DistinctRecord() {
  std::string r(ExitInfoRecord::kSize, '\0');
  for (size_t i = 0; i < r.size(); ++i) r[i] = static_cast<char>(i * 41 + 7);
  const struct {
    size_t at, max;
  } strings[] = {{241, 35}, {277, 25}, {354, 50}, {405, 50}, {456, 50}, {507, 35}, {628, 15},
                 {644, 15}, {660, 5},  {666, 8},  {1128, 8}, {1137, 8}, {1146, 8}, {1158, 35}};
  for (const auto& s : strings) r[s.at] = static_cast<char>(s.max - 1);
  return r;
}

int64_t Little(const std::string& r, size_t at, int size, bool is_signed) {
  uint64_t v = 0;
  for (int i = size - 1; i >= 0; --i) v = v << 8 | static_cast<uint8_t>(r[at + i]);
  if (is_signed && (v >> (8 * size - 1)) & 1)
    return static_cast<int64_t>(v) - (int64_t{1} << (8 * size));
  return static_cast<int64_t>(v);
}

struct NumberField {
  const char* name;
  size_t at;
  int size;
  bool is_signed;
  std::function<int64_t(const ExitInfoRecord&)> get;
  std::function<void(ExitInfoRecord&, int64_t)> set;
};

#define NUMBER(Field, at, size, sgn, type)                                                       \
  NumberField {                                                                                  \
#Field, at, size, sgn,                                                                       \
        [](const ExitInfoRecord&                                                                 \
               r) { return int64_t(r.Field()); },                                                \
                                               [](ExitInfoRecord & r,                            \
                                                  int64_t                                        \
                                                      v) { r.Set##Field(static_cast<type>(v)); } \
  }

TEST(ExitInfoRecord, NumbersLieAtTheirOffsets) {
  const NumberField fields[] = {
      NUMBER(BaudRate, 0, 2, false, uint16_t),         NUMBER(SystemCalls, 2, 4, true, int32_t),
      NUMBER(Attribute1, 675, 1, false, uint8_t),      NUMBER(Attribute2, 676, 1, false, uint8_t),
      NUMBER(NetmailCredit, 681, 4, true, int32_t),    NUMBER(MsgsPosted, 689, 2, false, uint16_t),
      NUMBER(SecurityLevel, 691, 2, false, uint16_t),  NUMBER(LastRead, 693, 4, true, int32_t),
      NUMBER(NumCalls, 697, 4, true, int32_t),         NUMBER(Uploads, 701, 4, true, int32_t),
      NUMBER(Downloads, 705, 4, true, int32_t),        NUMBER(UploadsK, 709, 4, true, int32_t),
      NUMBER(DownloadsK, 713, 4, true, int32_t),       NUMBER(Elapsed, 721, 2, true, int16_t),
      NUMBER(ScreenLength, 723, 2, false, uint16_t),   NUMBER(DateFormat, 1157, 1, false, uint8_t),
      NUMBER(FileGroup, 1199, 2, false, uint16_t),     NUMBER(MsgGroup, 1207, 2, false, uint16_t),
      NUMBER(PagesThisCall, 1303, 2, false, uint16_t),
  };
  const std::string bytes = DistinctRecord();
  ExitInfoRecord record;
  ASSERT_TRUE(ExitInfoRecord::FromBytes(bytes, &record).ok());
  for (const NumberField& f : fields) {
    SCOPED_TRACE(f.name);
    EXPECT_EQ(f.get(record), Little(bytes, f.at, f.size, f.is_signed));
    ExitInfoRecord changed = record;
    const int64_t value = f.is_signed ? -2 : 0x81;
    f.set(changed, value);
    EXPECT_EQ(f.get(changed), value);
    std::string expected = bytes;
    const uint64_t stored = static_cast<uint64_t>(value);
    for (int i = 0; i < f.size; ++i) expected[f.at + i] = static_cast<char>(stored >> (8 * i));
    EXPECT_EQ(changed.bytes(), expected);
  }
}
#undef NUMBER

struct StringField {
  const char* name;
  size_t at;
  size_t max;
  std::function<std::string(const ExitInfoRecord&)> get;
  std::function<void(ExitInfoRecord&, std::string_view)> set;
};

#define STRING(Field, at, max)                                                            \
  StringField {                                                                           \
#Field, at, max,                                                                      \
        [](const ExitInfoRecord& r) { return r.Field(); }, [](ExitInfoRecord & r,         \
                                                              std::string_view            \
                                                                  v) { r.Set##Field(v); } \
  }

TEST(ExitInfoRecord, StringsLieAtTheirOffsetsAndKeepTheirUnusedBytes) {
  const StringField fields[] = {
      STRING(UserName, 241, 35),         STRING(Location, 277, 25),   STRING(Address1, 354, 50),
      STRING(Address2, 405, 50),         STRING(Address3, 456, 50),   STRING(Handle, 507, 35),
      STRING(DataPhone, 628, 15),        STRING(VoicePhone, 644, 15), STRING(LastTime, 660, 5),
      STRING(LastDate, 666, 8),          STRING(FirstDate, 1128, 8),  STRING(BirthDate, 1137, 8),
      STRING(SubscriptionDate, 1146, 8), STRING(ForwardTo, 1158, 35),
  };
  const std::string bytes = DistinctRecord();
  ExitInfoRecord record;
  ASSERT_TRUE(ExitInfoRecord::FromBytes(bytes, &record).ok());
  for (const StringField& f : fields) {
    SCOPED_TRACE(f.name);
    EXPECT_EQ(f.get(record), bytes.substr(f.at + 1, f.max - 1));
    ExitInfoRecord changed = record;
    f.set(changed, "ab");
    std::string expected = bytes;
    expected[f.at] = 2;
    expected[f.at + 1] = 'a';
    expected[f.at + 2] = 'b';
    EXPECT_EQ(changed.bytes(), expected);
    f.set(changed, std::string(f.max + 5, 'z'));  // cut to the field
    EXPECT_EQ(f.get(changed), std::string(f.max, 'z'));
    EXPECT_EQ(changed.bytes().substr(f.at + f.max + 1), bytes.substr(f.at + f.max + 1));
  }
}
#undef STRING

TEST(ExitInfoRecord, FlagsProtocolAndChat) {
  ExitInfoRecord r;
  for (int set = 0; set < 4; ++set) r.SetFlags(set, static_cast<uint8_t>(0x10 + set));
  EXPECT_EQ(r.bytes().substr(677, 4), "\x10\x11\x12\x13");
  EXPECT_EQ(r.FlagsA(), 0x10);
  EXPECT_EQ(r.FlagsD(), 0x13);
  r.SetFlags(4, 0xFF);  // no such set
  EXPECT_EQ(r.bytes(), [] {
    ExitInfoRecord e;
    for (int set = 0; set < 4; ++set) e.SetFlags(set, static_cast<uint8_t>(0x10 + set));
    return e.bytes();
  }());
  r.SetFlags(0, 0x81);
  EXPECT_EQ(r.FlagText(0), "X------X");
  EXPECT_EQ(r.FlagText(1), "X---X---");
  r.SetDefaultProtocol('Z');
  EXPECT_EQ(r.bytes()[1198], 'Z');
  EXPECT_FALSE(r.WantChat());
  r.SetWantChat(true);
  EXPECT_EQ(r.bytes()[1317], 1);
}

TEST(ExitInfoRecord, EveryTruncationIsDamage) {
  const std::string bytes = DistinctRecord();
  for (size_t size = 0; size < ExitInfoRecord::kSize; ++size) {
    ExitInfoRecord r;
    const Status s = ExitInfoRecord::FromBytes(std::string_view(bytes).substr(0, size), &r);
    ASSERT_TRUE(s.IsDamaged()) << size;
    EXPECT_EQ(s.io_error(), kIoReadPastEnd);
  }
}

TEST(ExitInfoFile, ReadAndWriteBackWithoutChangeIsByteForByte) {
  testing::TempDir dir;
  const std::string bytes = DistinctRecord();
  dir.Write("EXITINFO.BBS", bytes);
  ExitInfoRecord r;
  ASSERT_TRUE(ReadExitInfo(testing::Disk(), ExitInfoPathFor(dir.path()), &r).ok());
  r.SetSecurityLevel(r.SecurityLevel());  // a change to the same value changes nothing
  ASSERT_TRUE(WriteExitInfo(testing::Disk(), ExitInfoPathFor(dir.path()), r).ok());
  EXPECT_EQ(dir.Read("EXITINFO.BBS"), bytes);

  // The BBS's own file is rewritten, whatever case the door spells its name in.
  r.SetWantChat(true);
  ASSERT_TRUE(WriteExitInfo(testing::Disk(), ExitInfoPathFor(dir.path()), r).ok());
  EXPECT_EQ(FindFiles(dir.path(), "*.*"), std::vector<std::string>{"EXITINFO.BBS"});
  EXPECT_EQ(dir.Read("EXITINFO.BBS"), r.bytes());
}

TEST(ExitInfoFile, AFailedReplaceLeavesTheOldRecordWhole) {
  struct Case {
    const char* what;
    std::function<void(testing::FaultyFileSystem&)> arm;
    IoError error;
  };
  const Case cases[] = {
      {"the write fails", [](auto& f) { f.FailWrite(1); }, kIoWriteError},
      {"the disk fills half-way", [](auto& f) { f.DiskFullAfter(ExitInfoRecord::kSize / 2); },
       kIoWriteError},
      {"the flush fails", [](auto& f) { f.FailSyncs(); }, kIoWriteError},
      {"the rename fails", [](auto& f) { f.FailRenames(kIoAccessDenied); }, kIoAccessDenied},
  };
  testing::TempDir dir;
  const std::string old_bytes = DistinctRecord();
  dir.Write("EXITINFO.BBS", old_bytes);
  ExitInfoRecord changed;
  ASSERT_TRUE(ReadExitInfo(testing::Disk(), dir.File("EXITINFO.BBS"), &changed).ok());
  changed.SetSecurityLevel(changed.SecurityLevel() + 1);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    testing::FaultyFileSystem files(testing::Disk());
    c.arm(files);
    const Status s = WriteExitInfo(files, dir.File("exitinfo.bbs"), changed);
    EXPECT_EQ(s.io_error(), c.error);
    EXPECT_EQ(dir.Read("EXITINFO.BBS"), old_bytes);
    EXPECT_EQ(FindFiles(dir.path(), "*.*"), std::vector<std::string>{"EXITINFO.BBS"});
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()),
                            std::filesystem::directory_iterator()),
              1)
        << "a temporary file was left behind";
  }
}

TEST(ExitInfoFile, MissingAndShortFiles) {
  testing::TempDir dir;
  ExitInfoRecord r;
  Status s = ReadExitInfo(testing::Disk(), dir.File("exitinfo.bbs"), &r);
  EXPECT_TRUE(s.IsNotFound());
  EXPECT_EQ(s.io_error(), kIoFileNotFound);
  for (const size_t size : {size_t{0}, size_t{1}, size_t{1493}, ExitInfoRecord::kSize - 1}) {
    dir.Write("EXITINFO.BBS", std::string(size, 'x'));
    s = ReadExitInfo(testing::Disk(), dir.File("exitinfo.bbs"), &r);
    EXPECT_TRUE(s.IsDamaged()) << size;
    EXPECT_EQ(s.io_error(), kIoReadPastEnd);
    EXPECT_NE(s.message().find(dir.File("exitinfo.bbs") + " is too short: " + std::to_string(size) +
                               " bytes"),
              std::string::npos)
        << s.message();
  }
  // Longer than a record: the first 2363 bytes are the record.
  dir.Write("EXITINFO.BBS", DistinctRecord() + "tail");
  ASSERT_TRUE(ReadExitInfo(testing::Disk(), dir.File("exitinfo.bbs"), &r).ok());
  EXPECT_EQ(r.bytes(), DistinctRecord());
}

TEST(ExitInfoFile, PathForTheDropFileDirectory) {
  const struct {
    const char* bbs_path;
    const char* path;
  } cases[] = {
      {"", "exitinfo.bbs"},
      {"C:\\RA\\NODE1", "C:\\RA\\NODE1\\exitinfo.bbs"},
      {"C:\\RA\\NODE1\\", "C:\\RA\\NODE1\\exitinfo.bbs"},
      {"/bbs/node1/", "/bbs/node1/exitinfo.bbs"},
  };
  for (const auto& c : cases) EXPECT_EQ(ExitInfoPathFor(c.bbs_path), c.path) << c.bbs_path;
}

TEST(ExitInfoRecord, RecordDates) {
  const struct {
    const char* text;
    bool valid;
  } cases[] = {
      {"12/31/95", true}, {"12-31-95", true}, {"12 31 95", true},    {"12\\31\\95", true},
      {"", false},        {"1-1-95", false},  {"12-31-1995", false}, {"12-3a-95", false},
  };
  for (const auto& c : cases) EXPECT_EQ(IsValidRecordDate(c.text), c.valid) << c.text;
}

}  // namespace
}  // namespace vdx
