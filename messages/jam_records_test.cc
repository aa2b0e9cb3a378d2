/*
 * Tests the JAM checksum, the record layouts, subfield packing, date conversion and the checks on
 * a message. The layout tests give fields distinct values, encode them and read the bytes back at
 * literal offsets before trying Decode, so a mistake made alike in Encode and Decode still shows.
 * The tests work on strings in memory and share no state; the table-driven ones print a label for
 * the failing case.
 */
#include "messages/jam_records.h"

#include <gtest/gtest.h>

#include "messages/jam_crc.h"
#include "records/binary_fields.h"

namespace vdx {
namespace {

// The empty text gives 0xFFFFFFFF because the starting value comes back untouched when there are
// no bytes and no final inversion. An index record can therefore hold that ToCRC for an empty
// name, which is why Removed() looks at HdrOffset too.
TEST(JamCrc, IsTheCrc32WithoutTheFinalInversionOverLowerCasedText) {
  const struct {
    std::string text;
    uint32_t crc;
  } cases[] = {
      {"123456789", 0x340BC6D9},  // the catalogued check value of CRC-32/JAMCRC
      {"sysop", 0x754FADB6},      {"Sysop", 0x754FADB6},      {"SYSOP", 0x754FADB6},
      {"Orla Penwick", 0xB61A5D44}, {"", 0xFFFFFFFF},
      // Only A-Z are lowered: CP437's capital A umlaut (0x8E) is not its small letter (0x84).
      {"\x8E", 0x27FDBE55},       {"\x84", 0xC728574B},
  };
  for (const auto& c : cases) EXPECT_EQ(JamCrc(c.text), c.crc) << c.text;
}

TEST(JamFixedHeader, FieldsLieAtTheirOffsetsAndTheReservedBytesAreKept) {
  JamFixedHeader h;
  // The five words hold the bytes 0x01 to 0x14 in file order: little-endian, offset 4 holds 0x01
  // and offset 23 holds 0x14. A swapped byte or field changes some value.
  h.DateCreated = 0x04030201;
  h.ModCounter = 0x08070605;
  h.ActiveMsgs = 0x0C0B0A09;
  h.PasswordCRC = 0x100F0E0D;
  h.BaseMsgNum = 0x14131211;
  // Since 7 is odd, the pattern repeats only after 256 bytes, so reserved bytes that are shifted
  // or cut off do not match.
  for (size_t i = 0; i < h.Reserved.size(); ++i) h.Reserved[i] = static_cast<char>(i * 7);
  const std::string r = h.Encode();
  ASSERT_EQ(r.size(), 1024u);
  // The length is given because the zero byte belongs to the signature; a plain literal would stop
  // before it.
  EXPECT_EQ(r.substr(0, 4), std::string("JAM\0", 4));
  const std::pair<size_t, uint32_t> words[] = {
      {4, 0x04030201}, {8, 0x08070605}, {12, 0x0C0B0A09}, {16, 0x100F0E0D}, {20, 0x14131211}};
  for (const auto& [offset, value] : words) EXPECT_EQ(GetU32(r, offset), value) << offset;
  EXPECT_EQ(r.substr(24), h.Reserved);
  EXPECT_EQ(JamFixedHeader::Decode(r), h);
  // Encoding the decoded header again must give the same bytes, as a program that rewrites the
  // header has to keep what it does not understand.
  EXPECT_EQ(JamFixedHeader::Decode(r).Encode(), r);
}

TEST(JamMessageHeader, FieldsLieAtTheirOffsets) {
  JamMessageHeader h;
  h.Revision = 0x0201;
  h.ReservedWord = 0x0403;
  uint32_t* const words[] = {&h.SubfieldLen,  &h.TimesRead,     &h.MSGIDcrc,      &h.REPLYcrc,
                             &h.ReplyTo,      &h.Reply1st,      &h.ReplyNext,     &h.DateWritten,
                             &h.DateReceived, &h.DateProcessed, &h.MessageNumber, &h.Attribute,
                             &h.Attribute2,   &h.TxtOffset,     &h.TxtLen,        &h.PasswordCRC,
                             &h.Cost};
  // Each word gets its own value, from 0x11000000 for SubfieldLen to 0x11000010 for Cost, so two
  // exchanged fields cannot pass.
  for (size_t i = 0; i < std::size(words); ++i) *words[i] = 0x11000000u + static_cast<uint32_t>(i);
  const std::string r = h.Encode();
  ASSERT_EQ(r.size(), 76u);
  EXPECT_EQ(r.substr(0, 4), std::string("JAM\0", 4));
  EXPECT_EQ(GetU16(r, 4), 0x0201);
  EXPECT_EQ(GetU16(r, 6), 0x0403);
  // SubfieldLen at 8, then every word of the table in turn up to Cost at 72.
  const struct {
    const char* name;
    size_t offset;
    uint32_t value;
  } fields[] = {{"SubfieldLen", 8, h.SubfieldLen},      {"TimesRead", 12, h.TimesRead},
                {"MSGIDcrc", 16, h.MSGIDcrc},           {"REPLYcrc", 20, h.REPLYcrc},
                {"ReplyTo", 24, h.ReplyTo},             {"Reply1st", 28, h.Reply1st},
                {"ReplyNext", 32, h.ReplyNext},         {"DateWritten", 36, h.DateWritten},
                {"DateReceived", 40, h.DateReceived},   {"DateProcessed", 44, h.DateProcessed},
                {"MessageNumber", 48, h.MessageNumber}, {"Attribute", 52, h.Attribute},
                {"Attribute2", 56, h.Attribute2},       {"TxtOffset", 60, h.TxtOffset},
                {"TxtLen", 64, h.TxtLen},               {"PasswordCRC", 68, h.PasswordCRC},
                {"Cost", 72, h.Cost}};
  // The offsets are written out, not computed: if the tables in Encode and Decode were both
  // reordered alike, the round trip below would still pass but this would fail.
  for (const auto& f : fields) EXPECT_EQ(GetU32(r, f.offset), f.value) << f.name;
  EXPECT_EQ(JamMessageHeader::Decode(r), h);
}

TEST(JamMessageHeader, ANewHeaderHasTheValuesOfALocalMessage) {
  const JamMessageHeader h;
  EXPECT_EQ(h.Revision, 1);
  EXPECT_EQ(h.MSGIDcrc, 0xFFFFFFFFu);
  EXPECT_EQ(h.REPLYcrc, 0xFFFFFFFFu);
  EXPECT_EQ(h.PasswordCRC, 0xFFFFFFFFu);
  // Checks the combined bit constants only; the Attribute of a new header starts at 0 and the
  // poster has to set it.
  EXPECT_EQ(kJamLocal | kJamPrivate | kJamTypeLocal, 0x00800005u);
}

TEST(JamSubfields, PackHeadAndDataAndRefuseOneThatRunsPastTheEnd) {
  // Covers a subfield with data, one with none, and one with a non-zero HiID. They start at 0, 14
  // and 22, and the last ends at 33.
  const std::vector<JamSubfield> subfields = {{JamSubfield::kSenderName, 0, "Vendax"},
                                              {JamSubfield::kSubject, 0, ""},
                                              {2000, 1, "TZUTC: 0100"}};
  const std::string bytes = EncodeSubfields(subfields);
  ASSERT_EQ(bytes.size(), 8 + 6 + 8 + 8 + 11u);
  EXPECT_EQ(GetU16(bytes, 0), 2);
  EXPECT_EQ(GetU16(bytes, 2), 0);
  EXPECT_EQ(GetU32(bytes, 4), 6u);
  EXPECT_EQ(bytes.substr(8, 6), "Vendax");
  EXPECT_EQ(GetU16(bytes, 22), 2000);
  EXPECT_EQ(GetU16(bytes, 24), 1);

  std::vector<JamSubfield> read;
  EXPECT_TRUE(DecodeSubfields(bytes, &read));
  EXPECT_EQ(read, subfields);
  EXPECT_EQ(SubfieldText(read, JamSubfield::kSenderName), "Vendax");
  EXPECT_EQ(SubfieldText(read, JamSubfield::kReceiverName), "");
  // The cuts leave 32, 25 and 5 bytes: one byte short of the last data, three bytes into the third
  // head, and inside the first head. The whole subfields before the cut number 2, 2 and 0. The
  // bound below also shows that the list is cleared, as it held three before the first cut.
  for (size_t cut : {bytes.size() - 1, size_t{14 + 8 + 3}, size_t{5}}) {
    SCOPED_TRACE(cut);
    EXPECT_FALSE(DecodeSubfields(bytes.substr(0, cut), &read));
    EXPECT_LE(read.size(), 2u);
  }
}

// The 2106 case is the last second that fits in 32 bits, and the 1969 case, one second before the
// epoch, is raised to 0.
TEST(JamDate, CountsSecondsOfTheWallClockSince1970) {
  const struct {
    DateTime when;
    uint32_t seconds;
  } cases[] = {
      {{1970, 1, 1, 0, 0, 0}, 0},
      {{1994, 1, 8, 12, 0, 0}, 758030400},
      {{2000, 2, 29, 23, 59, 59}, 951868799},
      {{2027, 1, 3, 3, 16, 18}, 1798946178},
      {{2106, 2, 7, 6, 28, 15}, 0xFFFFFFFF},
      {{1969, 12, 31, 23, 59, 59}, 0},
  };
  for (const auto& c : cases) EXPECT_EQ(JamDate(c.when), c.seconds) << c.when.year;
}

TEST(JamMessageFault, NamesWhatIsWrongWithTheMessageARecordPointsAt) {
  // A sound message 7 (base 5, record 2) at 1024 with 10 bytes of subfields and text 90-99.
  JamMessageHeader h;
  h.MessageNumber = 7;
  h.SubfieldLen = 10;
  h.TxtOffset = 90;
  h.TxtLen = 10;
  const std::string sound = h.Encode() + std::string(10, 's');
  // The sound header and its subfields take 86 bytes, so the file ends at 1110. A header at 1044
  // would need to reach 1120 and is past the end. In the cut file of 1104 bytes the header still
  // fits, ending at 1100, but its subfields do not.
  const uint64_t header_file = 1024 + sound.size();
  const struct {
    const char* what;
    uint32_t offset;
    std::string bytes;
    uint64_t header_file, text_file;
    const char* fault;
  } cases[] = {
      {"sound", 1024, sound, header_file, 100, ""},
      {"inside the fixed header", 1000, sound, header_file, 100, "lies inside the fixed header"},
      {"past the end", 1024 + 20, sound.substr(20), header_file, 100, "past the end of .JHR"},
      {"no signature", 1024, "JAN" + sound.substr(3), header_file, 100, "not a message header"},
      {"another number", 1024, JamMessageHeader{.MessageNumber = 8}.Encode(), header_file, 100,
       "its header says message 8"},
      {"subfields cut", 1024, sound.substr(0, 80), 1024 + 80, 100, "subfields run past the end"},
      {"text cut", 1024, sound, header_file, 99, "text (10 bytes at 90) is past the end of .JDT"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // The ToCRC of 0 is arbitrary, as JamMessageFault does not look at it.
    const std::string fault =
        JamMessageFault({0, c.offset}, 2, 5, c.bytes, c.header_file, c.text_file);
    if (*c.fault == '\0') {
      EXPECT_EQ(fault, "");
    } else {
      EXPECT_NE(fault.find(c.fault), std::string::npos) << fault;
      // Searching backwards from position 0 can match only at the start, so the sentence must open
      // with the message's number, 5 + 2 = 7.
      EXPECT_EQ(fault.rfind("message 7 (index record 2)", 0), 0u) << fault;
    }
  }
  // Base 4294967295 plus position 1 is one past the 32-bit range, and this is reported before the
  // header is looked at.
  EXPECT_NE(JamMessageFault({0, 1024}, 1, 0xFFFFFFFF, sound, header_file, 100).find("past 4294967295"),
            std::string::npos);
}

}  // namespace
}  // namespace vdx
