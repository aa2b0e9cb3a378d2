/*
 * Checks the conversion of EXITINFO.BBS between five older BBS layouts and the 2.00 record, first
 * on byte strings and then on real files. The in-memory tests build an old record from a fixture,
 * convert it forward, change some 2.00 fields, convert back and compare bytes at fixed offsets, so
 * the offsets here are a second statement of the mapping. The file tests share one fixture that
 * owns a temporary directory, a debug log inside it and the version flags; they run
 * ConvertForward, set ConvertedFlag themselves and then call ConvertBack or
 * ConvertBackIfConverted. Debug-log texts are compared literally, including their letter case.
 */
#include "records/exitinfo_convert.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/clock.h"
#include "platform/debug_log.h"
#include "platform/session_end.h"
#include "records/bbs_version.h"
#include "records/binary_fields.h"
#include "records/exit_info.h"
#include "tests/fixtures/records/exitinfo_fixtures.h"
#include "tests/testkit/faulty_file_system.h"
#include "tests/testkit/temp_dir.h"

namespace vdx {
namespace {

using testing::MakeOldExitInfo;
using testing::OldExitInfo;

// Pairs a layout with the fixture that builds a record of it. The name becomes part of the
// generated test names, so it has to be unique and made of letters, digits or underscores, as
// GoogleTest demands.
struct LayoutCase {
  ExitInfoLayout layout;
  OldExitInfo fixture;
  const char* name;
};

// Used both by the parameterized tests and by plain loops, so a layout added here is run through
// both kinds.
const LayoutCase kLayouts[] = {
    {ExitInfoLayout::kRa110, OldExitInfo::kRa110, "Ra110"},
    {ExitInfoLayout::kQbbs275, OldExitInfo::kQbbs275, "Qbbs275"},
    {ExitInfoLayout::kQbbs276, OldExitInfo::kQbbs276, "Qbbs276"},
    {ExitInfoLayout::kQbbs280, OldExitInfo::kQbbs280, "Qbbs280"},
    {ExitInfoLayout::kSbbs117, OldExitInfo::kSbbs117, "Sbbs117"},
};

class LayoutTest : public ::testing::TestWithParam<LayoutCase> {};

std::string CaseName(const ::testing::TestParamInfo<LayoutCase>& info) { return info.param.name; }

// The same old record serves as source and as backup. Bytes outside the mapping therefore match by
// themselves, and what is really checked is that each mapped field survives widening, moving and
// narrowing.
TEST_P(LayoutTest, ForwardThenBackWithoutChangeGivesTheBbsRecord) {
  const std::string old = MakeOldExitInfo(GetParam().fixture);
  const std::string ra = ConvertToRa200(GetParam().layout, old);
  // An assertion rather than an expectation, because the back conversion below reads fixed offsets
  // of the 2.00 record.
  ASSERT_EQ(ra.size(), ExitInfoRecord::kSize);
  EXPECT_EQ(ConvertFromRa200(GetParam().layout, old, ra), old);
}

// Changes a few 2.00 fields the way a door would and then compares the whole old record, so a
// change that lands at a wrong offset fails just like one that is lost.
TEST_P(LayoutTest, UpgradesReachTheOldLayoutAtTheirPlaces) {
  const ExitInfoLayout layout = GetParam().layout;
  const bool ra110 = layout == ExitInfoLayout::kRa110;
  const std::string old = MakeOldExitInfo(GetParam().fixture);
  ExitInfoRecord record;
  ASSERT_TRUE(ExitInfoRecord::FromBytes(ConvertToRa200(layout, old), &record).ok());

  record.SetSecurityLevel(100);
  // XOR instead of setting the bit: the value is sure to differ from the fixture's, whatever the
  // fixture holds there.
  record.SetFlags(0, record.FlagsA() ^ 0x01);  // flag A1
  record.SetFlags(3, record.FlagsD() ^ 0x80);  // flag D8
  record.SetAttribute1(record.Attribute1() ^ ExitInfoRecord::kNoKillBit);
  record.SetAttribute2(record.Attribute2() ^ ExitInfoRecord::kPostBillBit);
  // Needs 17 bits on purpose: 0x12345 is 74565, while the old layouts have a 16-bit word that
  // keeps only 0x2345, which is 9029.
  record.SetNetmailCredit(0x12345);
  record.SetSubscriptionDate("12-31-99");
  const std::string back = ConvertFromRa200(layout, old, record.bytes());

  // Starts from the old record and patches only the places that should change; any other
  // difference in the result is an error.
  std::string expected = old;
  PutU16(expected, 373, 100);
  expected[361] = static_cast<char>(old[361] ^ 0x01);
  expected[364] = static_cast<char>(old[364] ^ 0x80);
  expected[360] = static_cast<char>(old[360] ^ ExitInfoRecord::kNoKillBit);
  PutU16(expected, 365, 0x2345);  // the low 16 bits
  // Only RA 1.10 has a place for the second attribute byte and the subscription date. In the other
  // layouts both changes must disappear without touching any byte.
  if (ra110) {
    expected[392] = static_cast<char>(old[392] ^ ExitInfoRecord::kPostBillBit);
    PutString(expected, 1089, 8, "12-31-99");
  }
  EXPECT_EQ(back, expected);
}

INSTANTIATE_TEST_SUITE_P(AllLayouts, LayoutTest, ::testing::ValuesIn(kLayouts), CaseName);

// Where the 2.00 fields come from, layout by layout.
enum class Get { kString, kWord, kByte, kLong };

// One row of the mapping table: where a field lies in the 2.00 record, where each old layout keeps
// it, and how to read both sides. The two read kinds differ where a field was widened, for
// instance a 16-bit word that became a 32-bit long.
struct MappedField {
  const char* field;
  size_t ra_at;
  Get get;
  // Zero for numeric fields, where ReadAs ignores it.
  size_t max_length;  // of the 2.00 string
  // The old offset per layout (RA 1.10, QBBS 2.75, 2.76, 2.80, SuperBBS 1.17); -1 none.
  int old_at[5];
  // Shared by all the layouts in a row, so a field whose old type differed between layouts could
  // not be described by a single row.
  Get old_get;  // how the old value is read (strings by old_max)
  size_t old_max;
};

// Gives numbers as the return value and strings through text. A string read returns 0 and a
// numeric read leaves text alone, so the caller can compare both results for every kind of field
// without branching.
int64_t ReadAs(const std::string& record, size_t at, Get get, size_t max_length,
               std::string* text) {
  switch (get) {
    case Get::kString:
      *text = GetString(record, at, max_length);
      return 0;
    case Get::kWord:
      return GetU16(record, at);
    case Get::kByte:
      return GetU8(record, at);
    case Get::kLong:
      // Read as signed, whereas words and bytes are read unsigned. A long widened from a word of
      // 0x8000 or more thus matches only if the conversion filled the upper half with zeros.
      return GetI32(record, at);
  }
  return 0;
}

// Compares each listed 2.00 field with the old bytes it should come from, or with zero or an empty
// string where the layout has no such field.
TEST(ExitInfoConvert, FieldsComeFromTheirOldPlaces) {
  // Menu names take 9 bytes each, so menu n starts at 1320 + (n - 1) * 9. Menu 50 is at 1761 and
  // ends just before the menu pointer at 1770; in RA 1.10 the same sum gives 919 and 928. The
  // QuickBBS and SuperBBS rows stop at menu 20. Handle and UserName share offset 241 in those
  // layouts, so one old name fills two 2.00 fields.
  const MappedField fields[] = {
      {"UserName", 241, Get::kString, 35, {241, 241, 241, 241, 241}, Get::kString, 35},
      {"Location", 277, Get::kString, 25, {277, 277, 277, 277, 277}, Get::kString, 25},
      {"Handle", 507, Get::kString, 35, {929, 241, 241, 241, 241}, Get::kString, 35},
      {"Comment", 543, Get::kString, 80, {965, -1, -1, -1, -1}, Get::kString, 80},
      {"DataPhone", 628, Get::kString, 15, {319, 319, 319, 319, 319}, Get::kString, 12},
      {"VoicePhone", 644, Get::kString, 15, {332, 332, 332, 332, 332}, Get::kString, 12},
      {"LastDate", 666, Get::kString, 8, {351, 351, 351, 351, 351}, Get::kString, 8},
      {"Attribute1", 675, Get::kByte, 0, {360, 360, 360, 360, 360}, Get::kByte, 0},
      {"Attribute2", 676, Get::kByte, 0, {392, -1, -1, -1, -1}, Get::kByte, 0},
      {"FlagsD", 680, Get::kByte, 0, {364, 364, 364, 364, 364}, Get::kByte, 0},
      {"MsgsPosted", 689, Get::kWord, 0, {369, 369, 369, 369, -1}, Get::kWord, 0},
      {"SecurityLevel", 691, Get::kWord, 0, {373, 373, 373, 373, 373}, Get::kWord, 0},
      {"NumCalls", 697, Get::kLong, 0, {375, 375, 375, 375, 375}, Get::kWord, 0},
      {"DownloadsK", 713, Get::kLong, 0, {383, 383, 383, 383, 383}, Get::kWord, 0},
      {"ScreenLength", 723, Get::kWord, 0, {389, 389, 389, 389, 389}, Get::kWord, 0},
      {"user group", 726, Get::kWord, 0, {393, -1, -1, -1, -1}, Get::kByte, 0},
      {"combined area 25", 776, Get::kWord, 0, {1079, -1, -1, -1, -1}, Get::kByte, 0},
      {"FirstDate", 1128, Get::kString, 8, {1046, -1, -1, -1, -1}, Get::kString, 8},
      {"SubscriptionDate", 1146, Get::kString, 8, {1089, -1, -1, -1, -1}, Get::kString, 8},
      {"ForwardTo", 1158, Get::kString, 35, {1103, -1, -1, -1, -1}, Get::kString, 35},
      {"file area", 1196, Get::kWord, 0, {1100, -1, -1, -1, -1}, Get::kByte, 0},
      {"login date", 1284, Get::kString, 8, {426, 426, 426, 426, 426}, Get::kString, 8},
      {"PagesThisCall", 1303, Get::kWord, 0, {449, 449, 449, 449, 449}, Get::kWord, 0},
      {"WantChat", 1317, Get::kByte, 0, {475, 453, 453, 453, 453}, Get::kByte, 0},
      {"menu 1", 1320, Get::kString, 8, {478, 455, 455, 455, 455}, Get::kString, 8},
      {"menu 20",
       1320 + 19 * 9,
       Get::kString,
       8,
       {478 + 19 * 9, 455 + 19 * 9, 455 + 19 * 9, 455 + 19 * 9, 455 + 19 * 9},
       Get::kString,
       8},
      {"menu 50", 1320 + 49 * 9, Get::kString, 8, {478 + 49 * 9, -1, -1, -1, -1}, Get::kString, 8},
      {"menu pointer", 1770, Get::kByte, 0, {928, 454, 454, 454, 454}, Get::kByte, 0},
      {"error-free", 1971, Get::kByte, 0, {1182, -1, 650, 650, -1}, Get::kByte, 0},
      {"EMSI text 5",
       1974 + 4 * 41,
       Get::kString,
       40,
       {1185 + 4 * 41, -1, -1, -1, -1},
       Get::kString,
       40},
      {"page reason", 2182, Get::kString, 80, {-1, -1, 651, 651, -1}, Get::kString, 48},
  };
  for (const LayoutCase& c : kLayouts) {
    const std::string old = MakeOldExitInfo(c.fixture);
    const std::string ra = ConvertToRa200(c.layout, old);
    for (const MappedField& f : fields) {
      SCOPED_TRACE(std::string(c.name) + " " + f.field);
      // The enum value is the column index, so the columns of old_at must stay in the order of
      // ExitInfoLayout.
      const int from = f.old_at[static_cast<int>(c.layout)];
      std::string got_text, want_text;
      const int64_t got = ReadAs(ra, f.ra_at, f.get, f.max_length, &got_text);
      // With no old offset the wanted number is 0 and want_text stays empty, which requires the
      // 2.00 field to be left blank.
      const int64_t want =
          from < 0 ? 0 : ReadAs(old, static_cast<size_t>(from), f.old_get, f.old_max, &want_text);
      EXPECT_EQ(got, want);
      EXPECT_EQ(got_text, want_text);
      // Two empty strings would compare equal even if nothing had been copied, so a mapped string
      // must also have content. This requires the fixtures to fill these strings.
      if (f.get == Get::kString && from >= 0) {
        EXPECT_FALSE(got_text.empty());
      }
    }
    // Fields no old layout carries stay zero.
    EXPECT_EQ(GetBytes(ra, 354, 153), std::string(153, '\0')) << c.name << " addresses";
  }
}

// Covers byte ranges that are copied unchanged instead of field by field. The first two blocks
// meet at 170 and end at 240, right before the user name at 241.
TEST(ExitInfoConvert, BlocksAreCopiedWhere) {
  for (const LayoutCase& c : kLayouts) {
    SCOPED_TRACE(c.name);
    const std::string old = MakeOldExitInfo(c.fixture);
    const std::string ra = ConvertToRa200(c.layout, old);
    const bool ra110 = c.layout == ExitInfoLayout::kRa110;
    const bool sbbs = c.layout == ExitInfoLayout::kSbbs117;
    EXPECT_EQ(GetBytes(ra, 2, 168), ra110 ? GetBytes(old, 2, 168) : std::string(168, '\0'));
    // SuperBBS is the one layout whose bytes in this range are not taken over; they must read as
    // zeros.
    EXPECT_EQ(GetBytes(ra, 170, 71), sbbs ? std::string(71, '\0') : GetBytes(old, 170, 71));
    EXPECT_EQ(GetBytes(ra, 1257, 19), ra110 ? GetBytes(old, 399, 19) : std::string(19, '\0'));
    EXPECT_EQ(GetBytes(ra, 1295, 4), GetBytes(old, 437, 4));
    // These three bytes lie between the last EMSI text, which starts at 2138 and takes 41 bytes,
    // and the page reason at 2182.
    EXPECT_EQ(GetBytes(ra, 2179, 3), ra110 ? GetBytes(old, 1390, 3) : std::string(3, '\0'));
  }
}

// The word 0xFFFE is 65534 when widened with zeros and -2 when widened with its sign. Which one
// applies depends on both field and layout: the credit is signed only for SuperBBS, and the
// kilobytes of today are unsigned only for QuickBBS 2.75.
TEST(ExitInfoConvert, WideningFollowsEachLayoutsSign) {
  struct Case {
    ExitInfoLayout layout;
    OldExitInfo fixture;
    int32_t credit;    // 2.00 NetmailCredit of the stored word 0xFFFE
    int32_t kb_today;  // 2.00 kilobytes today of the stored word 0xFFFE
  };
  const Case cases[] = {
      {ExitInfoLayout::kRa110, OldExitInfo::kRa110, 65534, -2},
      {ExitInfoLayout::kQbbs275, OldExitInfo::kQbbs275, 65534, 65534},
      {ExitInfoLayout::kQbbs276, OldExitInfo::kQbbs276, 65534, -2},
      {ExitInfoLayout::kQbbs280, OldExitInfo::kQbbs280, 65534, -2},
      {ExitInfoLayout::kSbbs117, OldExitInfo::kSbbs117, -2, -2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.layout));
    std::string old = MakeOldExitInfo(c.fixture);
    PutU16(old, 365, 0xFFFE);
    PutU16(old, 371, 0xFFFE);  // LastRead: always widened with zeros
    PutU16(old, 385, 0xFFFE);
    const std::string ra = ConvertToRa200(c.layout, old);
    EXPECT_EQ(GetI32(ra, 681), c.credit);
    EXPECT_EQ(GetI32(ra, 693), 65534);
    EXPECT_EQ(GetI32(ra, 717), c.kb_today);
    // Both widenings keep the low 16 bits, so 0x0000FFFE and 0xFFFFFFFE both narrow to 0xFFFE and
    // the old record comes back whichever was used.
    EXPECT_EQ(ConvertFromRa200(c.layout, old, ra), old);
  }
}

// The 2.00 record holds 32-bit check values where the RA 1.10 record holds password text. A check
// value cannot be turned back into text, so the back conversion has to keep the password from the
// backup.
TEST(ExitInfoConvert, PasswordCheckValues) {
  std::string ra110 = MakeOldExitInfo(OldExitInfo::kRa110);
  PutString(ra110, 303, 15, "123456789");
  PutString(ra110, 459, 15, "");
  // The text at 303 feeds the check value at 624, and the text at 459 the one at 1313.
  std::string ra = ConvertToRa200(ExitInfoLayout::kRa110, ra110);
  EXPECT_EQ(GetU32(ra, 624), 0x340BC6D9u);  // the CRC-32 of "123456789" before inversion
  EXPECT_EQ(GetU32(ra, 1313), 0xFFFFFFFFu);

  // Not written back: a changed check value leaves the stored password.
  PutU32(ra, 624, 0);
  EXPECT_EQ(ConvertFromRa200(ExitInfoLayout::kRa110, ra110, ra), ra110);

  // QuickBBS 2.80 stores the check value itself: taken over as stored, and not written back
  // either.
  const std::string qbbs280 = MakeOldExitInfo(OldExitInfo::kQbbs280);
  std::string ra280 = ConvertToRa200(ExitInfoLayout::kQbbs280, qbbs280);
  EXPECT_EQ(GetBytes(ra280, 624, 4), GetBytes(qbbs280, 305, 4));
  PutU32(ra280, 624, 0x01020304);
  EXPECT_EQ(ConvertFromRa200(ExitInfoLayout::kQbbs280, qbbs280, ra280), qbbs280);
  // For SuperBBS no check value is produced; the 2.00 field stays zero.
  EXPECT_EQ(
      GetU32(ConvertToRa200(ExitInfoLayout::kSbbs117, MakeOldExitInfo(OldExitInfo::kSbbs117)), 624),
      0u);
}

// In the old attribute byte at 360, bit 0x40 set corresponds to 2 in the 2.00 sex byte at 1202.
// The directions are not symmetric for SuperBBS: going forward the sex is not filled in, yet a
// value of 1 or 2 is still written back.
TEST(ExitInfoConvert, SexTravelsInBitSixOfTheAttributeByte) {
  struct Case {
    ExitInfoLayout layout;
    OldExitInfo fixture;
    bool forward;  // whether the 2.00 sex is filled in
  };
  const Case cases[] = {{ExitInfoLayout::kQbbs275, OldExitInfo::kQbbs275, true},
                        {ExitInfoLayout::kQbbs276, OldExitInfo::kQbbs276, true},
                        {ExitInfoLayout::kQbbs280, OldExitInfo::kQbbs280, true},
                        {ExitInfoLayout::kSbbs117, OldExitInfo::kSbbs117, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.layout));
    std::string old = MakeOldExitInfo(c.fixture);
    // Bit 0x40 plus two unrelated bits, 0x45 in all, so the checks below also show that the
    // neighbouring bits survive.
    old[360] = 0x40 | 0x05;
    std::string ra = ConvertToRa200(c.layout, old);
    EXPECT_EQ(GetU8(ra, 1202), c.forward ? 2 : 0);
    // Attribute1 at 675 still carries 0x45 from the forward conversion, so the result 0x05 shows
    // that sex 1 clears the bit after the attribute byte has been copied.
    ra[1202] = 1;
    EXPECT_EQ(GetU8(ConvertFromRa200(c.layout, old, ra), 360), 0x05);
    ra[675] = 0x05;  // Attribute1 goes back to the same byte first
    // The opposite case: the copied attribute byte lacks the bit and sex 2 adds it, 0x05 becoming
    // 0x45. If the attribute were copied after the sex, the bit would be lost.
    ra[1202] = 2;
    EXPECT_EQ(GetU8(ConvertFromRa200(c.layout, old, ra), 360), 0x45);
    ra[1202] = 7;  // no sex: the bit stays
    EXPECT_EQ(GetU8(ConvertFromRa200(c.layout, old, ra), 360), 0x05);
  }
  // RA 1.10 carries no sex.
  EXPECT_EQ(
      GetU8(ConvertToRa200(ExitInfoLayout::kRa110, MakeOldExitInfo(OldExitInfo::kRa110)), 1202), 0);
}

// QuickBBS 2.75 keeps the birth date as a DOS packed date and time, with the time word at 395 and
// the date word at 397. The 2.00 record has room for the text date only, so the time must come
// from the backup.
TEST(ExitInfoConvert, Qbbs275BirthDateIsThePackedDate) {
  const std::string old = MakeOldExitInfo(OldExitInfo::kQbbs275);  // 1995-12-31 13:45:30
  std::string ra = ConvertToRa200(ExitInfoLayout::kQbbs275, old);
  EXPECT_EQ(GetString(ra, 1137, 8), "12-31-95");

  struct Case {
    const char* text;
    uint16_t date;  // the packed date written back; the time stays
  };
  // The date word is (year - 1980) << 9 | month << 5 | day. For 02-03-81 that is 512 + 64 + 3 =
  // 579. Two-digit years below 80 cannot mean 19xx in this format, so 03 is read as 2003 and gives
  // 11776 + 224 + 4 = 12004.
  const Case cases[] = {
      {"12-31-95", GetU16(old, 397)},  // unchanged
      {"02-03-81", (1981 - 1980) << 9 | 2 << 5 | 3},
      {"07-04-03", (2003 - 1980) << 9 | 7 << 5 | 4},  // no DOS date before 1980
      {"13-01-90", GetU16(old, 397)},                 // not a date: left alone
      {"", GetU16(old, 397)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    // Only the birth date is replaced between cases, and each conversion starts from the untouched
    // old record, so no case depends on the one before it.
    PutString(ra, 1137, 8, c.text);
    const std::string back = ConvertFromRa200(ExitInfoLayout::kQbbs275, old, ra);
    EXPECT_EQ(GetU16(back, 397), c.date);
    EXPECT_EQ(GetU16(back, 395), GetU16(old, 395));
  }
}

TEST(ExitInfoConvert, BackConversionCutsAndOverwrites) {
  // Phones go back with at most 12 characters, the page reason with at most 48, and the
  // QuickBBS name at 241 ends up as the 2.00 handle.
  const std::string old = MakeOldExitInfo(OldExitInfo::kQbbs276);
  ExitInfoRecord record;
  ASSERT_TRUE(
      ExitInfoRecord::FromBytes(ConvertToRa200(ExitInfoLayout::kQbbs276, old), &record).ok());
  // 15 characters, which the 2.00 field can hold; the old field takes 12, so the last three are
  // dropped.
  record.SetDataPhone("+1-555-0100-123");
  // Name and handle both map to offset 241 and the handle is written last, so this name does not
  // reach the old record.
  record.SetUserName("Real Name");
  record.SetHandle("The Handle");
  std::string ra = record.bytes();
  PutString(ra, 2182, 80, std::string(60, 'r'));
  std::string with_700 = old;
  // The page reason at 651 has a length byte and 48 characters and so ends at 699. Byte 700
  // directly behind it is not kept from the backup: the 9 must come back as 0.
  with_700[700] = 9;
  const std::string back = ConvertFromRa200(ExitInfoLayout::kQbbs276, with_700, ra);
  EXPECT_EQ(GetString(back, 319, 12), "+1-555-0100-");
  EXPECT_EQ(GetString(back, 241, 35), "The Handle");
  EXPECT_EQ(GetString(back, 651, 48), std::string(48, 'r'));
  EXPECT_EQ(GetU8(back, 700), 0);
}

// ---- Files ---------------------------------------------------------------------------------

class ConvertFilesTest : public ::testing::Test {
 protected:
  // The log lives in the same temporary directory as the converted files and is enabled before
  // each test body, so the conversions can be checked by the lines they write.
  ConvertFilesTest() : log_(clock_, testing::Disk()) { log_.Enable(dir_.File("DEBUG001.TKD")); }

  // Returns everything logged since the test began; it is not reset between the cases of a loop.
  std::string Log() const { return dir_.Read("DEBUG001.TKD"); }

  // Declaration order matters: log_ is constructed from clock_, and dir_, which holds the log
  // file, is destroyed after both.
  testing::TempDir dir_;
  VirtualClock clock_;
  DebugLog log_;
  // ConvertForward does not receive the flags, so a test that wants a back conversion through
  // ConvertBackIfConverted has to set ConvertedFlag itself.
  BbsVersionFlags flags_;
};

// Runs the full cycle per layout in one directory. Each pass must remove its own backup, because a
// leftover one would be picked up by the ConvertBack of the next pass.
TEST_F(ConvertFilesTest, ForwardAndBackThroughTheFilesForEveryLayout) {
  for (const LayoutCase& c : kLayouts) {
    SCOPED_TRACE(c.name);
    const ExitInfoLayoutInfo& info = LayoutInfo(c.layout);
    const std::string old = MakeOldExitInfo(c.fixture);
    dir_.Write("EXITINFO.BBS", old);

    // The status is not looked at here; a failure shows in the two file comparisons that follow.
    ConvertForward(testing::Disk(), c.layout, dir_.path(), log_);
    EXPECT_EQ(dir_.Read("EXITINFO.BBS"), ConvertToRa200(c.layout, old));
    EXPECT_EQ(dir_.Read(std::string("EXITINFO.") + info.extension), old);
    flags_.ConvertedFlag = true;

    EXPECT_TRUE(ConvertBack(testing::Disk(), dir_.path(), log_, flags_).ok());
    EXPECT_EQ(dir_.Read("EXITINFO.BBS"), old);
    EXPECT_FALSE(FileExists(dir_.File(std::string("EXITINFO.") + info.extension)));
    EXPECT_FALSE(flags_.ConvertedFlag);

    const std::string name = info.log_name;
    const std::string ext = info.extension;
    // The spelling varies between EXITINFO, ExitInfo and Exitinfo, and the search is
    // case-sensitive, so these texts have to match the log output letter by letter.
    for (const std::string& line :
         {"Opening " + name + " ExitInfo.Bbs",
          "Creating " + dir_.path() + "EXITINFO." + ext + " (BackUp)",
          "Transfering " + name + " Data to RA 2.00 Format", "Opening " + name + " ExitInfo." + ext,
          "Transfering RA 2.00 Data back to " + name + " Format",
          "Deleting " + dir_.path() + "Exitinfo." + ext,
          std::string("RA200 is NOT true... hmmm")}) {
      EXPECT_NE(Log().find(line), std::string::npos) << line;
    }
  }
}

// Makes each stage of the forward conversion fail in turn: opening the file, reading it and
// creating the backup. Each must end the run with exit code 5, with the matching error as the last
// log line.
TEST_F(ConvertFilesTest, ForwardFailuresEndWithFiveRightAfterTheirLogLine) {
  const std::string old = MakeOldExitInfo(OldExitInfo::kQbbs280);
  const struct {
    const char* name;
    std::string bbs_file;     // empty: EXITINFO.BBS is a directory
    const char* blocked;      // a directory in the way of this file, or nullptr
    // The braces stand for the directory of the case, filled in below. The backup case leaves out
    // the error number and checks only the text after it.
    std::string error_ends;   // how the last debug-log line ends, from "Error" on
  } cases[] = {
      {"open", "", nullptr, "Error 5 Trying To Open {}EXITINFO.BBS"},
      {"read", std::string(100, 'x'), nullptr, "Error 100 Trying To Read {}EXITINFO.BBS"},
      {"backup", old, "EXITINFO.280", " Trying To Create {}EXITINFO.280  (Temp File)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh directory per case, so a blocking directory from one case cannot disturb the next.
    // The log stays in the fixture's directory and keeps growing.
    testing::TempDir node;
    if (c.bbs_file.empty()) {
      ASSERT_EQ(MakeDirectory(node.File("EXITINFO.BBS")), kIoOk);
    } else {
      node.Write("EXITINFO.BBS", c.bbs_file);
    }
    if (c.blocked != nullptr) {
      ASSERT_EQ(MakeDirectory(node.File(c.blocked)), kIoOk);
    }
    const Status s = ConvertForward(testing::Disk(), ExitInfoLayout::kQbbs280, node.path(), log_);
    EXPECT_TRUE(s.IsEnd());
    EXPECT_EQ(s.exit_code(), 5);
    std::string want = c.error_ends;
    want.replace(want.find("{}"), 2, node.path());
    std::string log = Log();
    // Cuts the final line out of the log: the closing CR LF is removed first, otherwise the search
    // for the last line feed would find that one and yield an empty line. With a single line rfind
    // gives npos, and npos + 1 wraps to 0, the start of the text.
    ASSERT_TRUE(log.ends_with("\r\n"));
    log.resize(log.size() - 2);
    const std::string last = log.substr(log.rfind('\n') + 1);
    EXPECT_TRUE(last.ends_with(want)) << last;
    // Needed for the backup case, whose expected ending does not include the word itself.
    EXPECT_NE(last.find("Error "), std::string::npos) << last;
    EXPECT_FALSE(s.message().empty());
    EXPECT_TRUE(last.ends_with(s.message())) << "the error log's detail is the debug line";
    // In the open case EXITINFO.BBS is a directory and has no content to compare.
    if (!c.bbs_file.empty()) {
      EXPECT_EQ(node.Read("EXITINFO.BBS"), c.bbs_file);  // the BBS's file is left as it was
    }
  }
}

TEST_F(ConvertFilesTest, FailedBackConversionKeepsTheBackupAndReports) {
  const std::string old = MakeOldExitInfo(OldExitInfo::kSbbs117);
  dir_.Write("EXITINFO.BBS", old);
  ConvertForward(testing::Disk(), ExitInfoLayout::kSbbs117, dir_.path(), log_);
  // Without the 2.00 record there is nothing to take fields from; opening it fails with error 2,
  // file not found, and the backup remains the only copy of the user's record.
  ASSERT_EQ(RemoveFile(dir_.File("EXITINFO.BBS")), kIoOk);
  flags_.ConvertedFlag = true;

  const Status s = ConvertBack(testing::Disk(), dir_.path(), log_, flags_);
  EXPECT_FALSE(s.ok());
  EXPECT_NE(s.message().find("EXITINFO.117"), std::string::npos) << s.message();
  EXPECT_EQ(dir_.Read("EXITINFO.117"), old);
  EXPECT_NE(Log().find("Error 2 Trying To Open " + dir_.path() + "EXITINFO.BBS  (RA 2.00)"),
            std::string::npos);

  // A damaged backup: reported as a read, the 2.00 record stays.
  const std::string ra = ConvertToRa200(ExitInfoLayout::kSbbs117, old);
  dir_.Write("EXITINFO.BBS", ra);
  // 600 of the 644 bytes a SuperBBS record needs. The backup must be read in full before
  // EXITINFO.BBS is touched, or the good 2.00 record would be lost to a damaged one.
  dir_.Write("EXITINFO.117", old.substr(0, 600));
  EXPECT_FALSE(ConvertBack(testing::Disk(), dir_.path(), log_, flags_).ok());
  EXPECT_NE(Log().find("Error 100 Trying To Read " + dir_.path() + "ExitInfo.117"),
            std::string::npos);
  EXPECT_EQ(dir_.Read("EXITINFO.BBS"), ra);
}

// Two backups compete for a single 2.00 record. Whichever is converted first uses it up, since
// EXITINFO.BBS then holds an old layout, so the order decides which one is restored.
TEST_F(ConvertFilesTest, LeftoverBackupsGoBackInOrderWithoutOverwritingEachOther) {
  const std::string ra110 = MakeOldExitInfo(OldExitInfo::kRa110);
  const std::string q275 = MakeOldExitInfo(OldExitInfo::kQbbs275);
  dir_.Write("EXITINFO.110", ra110);
  dir_.Write("EXITINFO.275", q275);
  dir_.Write("EXITINFO.BBS", ConvertToRa200(ExitInfoLayout::kRa110, ra110));
  flags_.ConvertedFlag = true;

  // .110 comes first; .275 then finds no 2.00 record to convert and is kept and reported.
  const Status s = ConvertBack(testing::Disk(), dir_.path(), log_, flags_);
  EXPECT_EQ(dir_.Read("EXITINFO.BBS"), ra110);
  EXPECT_FALSE(FileExists(dir_.File("EXITINFO.110")));
  EXPECT_EQ(dir_.Read("EXITINFO.275"), q275);
  EXPECT_FALSE(s.ok());
  EXPECT_LT(Log().find("ExitInfo.110"), Log().find("ExitInfo.275"));

  // The layout this run converted from goes first, so a stale backup cannot take its place.
  dir_.Write("EXITINFO.110", ra110);
  dir_.Write("EXITINFO.BBS", ConvertToRa200(ExitInfoLayout::kQbbs275, q275));
  flags_.ConvertedFlag = true;
  // Without this the fixed order would take .110 first and merge the 2.00 data into the wrong
  // record.
  flags_.converted_from = ExitInfoLayout::kQbbs275;
  ConvertBack(testing::Disk(), dir_.path(), log_, flags_);
  EXPECT_EQ(dir_.Read("EXITINFO.BBS"), q275);
  EXPECT_FALSE(FileExists(dir_.File("EXITINFO.275")));
}

// The flag, not the presence of a backup, decides: flags_ is left as constructed, so the leftover
// .110 must be neither used nor deleted.
TEST_F(ConvertFilesTest, NothingIsConvertedBackUnlessThisRunConverted) {
  const std::string ra =
      ConvertToRa200(ExitInfoLayout::kRa110, MakeOldExitInfo(OldExitInfo::kRa110));
  dir_.Write("EXITINFO.BBS", ra);
  dir_.Write("EXITINFO.110", MakeOldExitInfo(OldExitInfo::kRa110));  // from some older run
  EXPECT_TRUE(ConvertBackIfConverted(testing::Disk(), dir_.path(), log_, flags_).ok());
  EXPECT_EQ(dir_.Read("EXITINFO.BBS"), ra);
  EXPECT_TRUE(FileExists(dir_.File("EXITINFO.110")));
}

TEST_F(ConvertFilesTest, ConvertBackCarriesOnWhenTheDebugLogCannotBeWritten) {
  const std::string old = MakeOldExitInfo(OldExitInfo::kQbbs276);
  dir_.Write("EXITINFO.BBS", old);
  ConvertForward(testing::Disk(), ExitInfoLayout::kQbbs276, dir_.path(), log_);
  // The directory in this path does not exist, so log lines can no longer be written. The switch
  // comes after ConvertForward so that only the back conversion runs without a working log.
  log_.Enable(dir_.File("no such dir/DEBUG001.TKD"));
  flags_.ConvertedFlag = true;
  // Restoring the BBS's file matters more than logging it, so the lost log lines must not show up
  // as a failed status.
  EXPECT_TRUE(ConvertBackIfConverted(testing::Disk(), dir_.path(), log_, flags_).ok());
  EXPECT_EQ(dir_.Read("EXITINFO.BBS"), old);
}

}  // namespace
}  // namespace vdx
