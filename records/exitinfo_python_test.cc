// EXITINFO.BBS against an independent reader and writer: a Python script that knows only the
// record tables writes a RemoteAccess 2.00 record and a record of each older layout, says
// what each must convert to, and reads back what the door's conversions produced.

#include <gtest/gtest.h>

#include <array>
#include <string>

#include "platform/clock.h"
#include "platform/debug_log.h"
#include "platform/files.h"
#include "records/bbs_version.h"
#include "records/exit_info.h"
#include "records/exitinfo_convert.h"
#include "tests/fixtures/records/script_fields.h"
#include "tests/testkit/faulty_file_system.h"
#include "tests/testkit/temp_dir.h"

namespace vdx {
namespace {

using testing::ExpectSameFields;
using testing::Fields;
using testing::FieldsStartingWith;
using testing::Num;
using testing::RunRecordScript;
using testing::Text;

// The fields the door uses, read through the record's accessors, named as the script names
// them.
Fields AccessorFields(const ExitInfoRecord& r) {
  Fields f;
  const auto text = [&f](const char* name, const std::string& value) {
    f[std::string("200.") + name] = Text(value);
  };
  const auto num = [&f](const char* name, int64_t value) {
    f[std::string("200.") + name] = Num(value);
  };
  num("BaudRate", r.BaudRate());
  num("SystemCalls", r.SystemCalls());
  text("UserName", r.UserName());
  text("Location", r.Location());
  text("Address1", r.Address1());
  text("Address2", r.Address2());
  text("Address3", r.Address3());
  text("Handle", r.Handle());
  text("DataPhone", r.DataPhone());
  text("VoicePhone", r.VoicePhone());
  text("LastTime", r.LastTime());
  text("LastDate", r.LastDate());
  num("Attribute1", r.Attribute1());
  num("Attribute2", r.Attribute2());
  num("FlagsA", r.FlagsA());
  num("FlagsB", r.FlagsB());
  num("FlagsC", r.FlagsC());
  num("FlagsD", r.FlagsD());
  num("NetmailCredit", r.NetmailCredit());
  num("MsgsPosted", r.MsgsPosted());
  num("SecurityLevel", r.SecurityLevel());
  num("LastRead", r.LastRead());
  num("NumCalls", r.NumCalls());
  num("Uploads", r.Uploads());
  num("Downloads", r.Downloads());
  num("UploadsK", r.UploadsK());
  num("DownloadsK", r.DownloadsK());
  num("Elapsed", r.Elapsed());
  num("ScreenLength", r.ScreenLength());
  text("FirstDate", r.FirstDate());
  text("BirthDate", r.BirthDate());
  text("SubscriptionDate", r.SubscriptionDate());
  num("DateFormat", r.DateFormat());
  text("ForwardTo", r.ForwardTo());
  num("DefaultProtocol", static_cast<uint8_t>(r.DefaultProtocol()));
  num("FileGroup", r.FileGroup());
  num("MsgGroup", r.MsgGroup());
  num("PagesThisCall", r.PagesThisCall());
  num("WantChat", r.WantChat());
  return f;
}

// Every field changed through its setter; strings of every length up to over-long.
void ChangeEveryField(ExitInfoRecord& r) {
  r.SetBaudRate(38400);
  r.SetSystemCalls(-7);
  r.SetUserName(std::string(40, 'U'));  // cut to 35
  r.SetLocation("Leeds");
  r.SetAddress1(std::string(50, '1'));
  r.SetAddress2("");
  r.SetAddress3("Flat 3");
  r.SetHandle("Kestrel");
  r.SetDataPhone("+44-113-555-0199");  // 16: cut to 15
  r.SetVoicePhone("555-0100");
  r.SetLastTime("23:59");
  r.SetLastDate("12-31-99");
  r.SetAttribute1(0x30);
  r.SetAttribute2(0x98);
  r.SetFlags(0, 0x01);
  r.SetFlags(1, 0x80);
  r.SetFlags(2, 0xFF);
  r.SetFlags(3, 0x5A);
  r.SetNetmailCredit(2147483647);
  r.SetMsgsPosted(65535);
  r.SetSecurityLevel(100);
  r.SetLastRead(-1);
  r.SetNumCalls(70000);
  r.SetUploads(3);
  r.SetDownloads(4);
  r.SetUploadsK(5000000);
  r.SetDownloadsK(-6);
  r.SetElapsed(-32768);
  r.SetScreenLength(24);
  r.SetFirstDate("01-02-93");
  r.SetBirthDate("");
  r.SetSubscriptionDate("12/31/99");
  r.SetDateFormat(3);
  r.SetForwardTo(std::string(35, 'F'));
  r.SetDefaultProtocol('Z');
  r.SetFileGroup(513);
  r.SetMsgGroup(1027);
  r.SetPagesThisCall(2);
  r.SetWantChat(true);
}

TEST(ExitInfoFromPython, TheDoorReadsAndWritesEveryFieldAtItsPlace) {
  testing::TempDir dir;
  int exit_code = 0;
  const Fields written = RunRecordScript("exitinfo-write", dir.path(), &exit_code);
  ASSERT_EQ(exit_code, 0);
  const Fields wanted = FieldsStartingWith(written, "200.");
  ASSERT_GT(wanted.size(), 30u);

  ExitInfoRecord record;
  ASSERT_TRUE(ReadExitInfo(testing::Disk(), dir.File("200/EXITINFO.BBS"), &record).ok());
  Fields read = AccessorFields(record);
  read["200.other"] = wanted.at("200.other");  // the bytes no accessor reaches
  ExpectSameFields(wanted, read);

  // Changed through the setters and written back: the script reads the new values, and every
  // byte outside the fields is as the BBS wrote it.
  ChangeEveryField(record);
  testing::TempDir out;
  ASSERT_TRUE(WriteExitInfo(testing::Disk(), out.Write("200/EXITINFO.BBS", ""), record).ok());
  const Fields reread = RunRecordScript("exitinfo-read", out.path(), &exit_code);
  EXPECT_EQ(exit_code, 0);
  Fields changed = AccessorFields(record);
  changed["200.other"] = wanted.at("200.other");
  ExpectSameFields(changed, reread);
}

struct Member {
  const char* folder;
  ExitInfoLayout layout;
  BbsEnvironment env;
};

const Member kMembers[] = {
    {"110", ExitInfoLayout::kRa110, {}},     {"275", ExitInfoLayout::kQbbs275, {"1", ""}},
    {"276", ExitInfoLayout::kQbbs276, {}},   {"280", ExitInfoLayout::kQbbs280, {}},
    {"117", ExitInfoLayout::kSbbs117, {"", "1"}},
};

TEST(ExitInfoFromPython, ConversionsBothWaysAgreeFieldByField) {
  testing::TempDir dir;
  VirtualClock clock;
  DebugLog log(clock, testing::Disk());
  int exit_code = 0;
  const Fields written = RunRecordScript("exitinfo-write", dir.path(), &exit_code);
  ASSERT_EQ(exit_code, 0);

  // Start-up on each BBS: recognised by size and environment, converted to 2.00.
  std::array<BbsVersionFlags, std::size(kMembers)> flags;
  for (size_t i = 0; i < std::size(kMembers); ++i) {
    SCOPED_TRACE(kMembers[i].folder);
    std::string bbs_path = dir.path() + kMembers[i].folder;
    DetectBbsVersion(testing::Disk(), bbs_path, kMembers[i].env, log, flags[i]);
    EXPECT_TRUE(flags[i].ConvertedFlag);
    EXPECT_EQ(flags[i].converted_from, kMembers[i].layout);
  }
  const Fields converted = RunRecordScript("exitinfo-read", dir.path(), &exit_code);
  EXPECT_EQ(exit_code, 0);
  for (const Member& m : kMembers) {
    SCOPED_TRACE(m.folder);
    const std::string prefix = std::string(m.folder) + ".";
    ExpectSameFields(FieldsStartingWith(written, prefix), FieldsStartingWith(converted, prefix));
  }

  // Every field the old layouts carry changed in the 2.00 records, then the conversion back.
  const Fields expected = RunRecordScript("exitinfo-change", dir.path(), &exit_code);
  ASSERT_EQ(exit_code, 0);
  for (size_t i = 0; i < std::size(kMembers); ++i) {
    SCOPED_TRACE(kMembers[i].folder);
    const std::string bbs_path = dir.path() + kMembers[i].folder + "/";
    EXPECT_TRUE(ConvertBackIfConverted(testing::Disk(), bbs_path, log, flags[i]).ok());
    EXPECT_FALSE(FileExists(bbs_path + "EXITINFO." + kMembers[i].folder));
  }
  const Fields back = RunRecordScript("exitinfo-readback", dir.path(), &exit_code);
  EXPECT_EQ(exit_code, 0);
  for (const Member& m : kMembers) {
    SCOPED_TRACE(m.folder);
    const std::string prefix = std::string(m.folder) + ".";
    const Fields want = FieldsStartingWith(expected, prefix);
    EXPECT_GT(want.size(), 30u);
    ExpectSameFields(want, FieldsStartingWith(back, prefix));
  }
}

}  // namespace
}  // namespace vdx
