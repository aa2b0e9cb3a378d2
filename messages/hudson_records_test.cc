/*
 * Checks the byte layout of the Hudson records by encoding values, reading them back at fixed
 * offsets with the binary field helpers, and decoding the result again. Going through both ways
 * matters: a round trip alone would still pass if Encode and Decode shared the same wrong offset.
 * The text block cases run around the 255-character limit, where a block more or less would show.
 */
#include "messages/hudson_records.h"

#include <gtest/gtest.h>

#include "records/binary_fields.h"

namespace vdx {
namespace {

// Each two-byte value is made of two different bytes, and no two values are alike, so a swapped
// byte order or two exchanged fields cannot pass unnoticed. MsgAttr 72 is 64 + 8, the local and
// private bits together.
MsgHdrRecord SampleHeader() {
  MsgHdrRecord h;
  h.MsgNum = 0x0102;
  h.PrevReply = 0x0304;
  h.NextReply = 0x0506;
  h.TimesRead = 0x0708;
  h.StartBlock = 0x090A;
  h.NumBlocks = 0x0B0C;
  h.DestNet = 0x0D0E;
  h.DestNode = 0x0F10;
  h.OrigNet = 0x1112;
  h.OrigNode = 0x1314;
  h.DestZone = 0x15;
  h.OrigZone = 0x16;
  h.Cost = 0x1718;
  h.MsgAttr = 72;
  h.NetAttr = 0x1A;
  h.Board = 200;
  h.PostTime = "23:59";
  h.PostDate = "12-31-99";
  h.WhoTo = "Orla Penwick";
  h.WhoFrom = "Alex Morgan";
  h.Subject = "Vendax!";
  return h;
}

TEST(MsgHdrRecord, FieldsLieAtTheirOffsets) {
  const std::string r = SampleHeader().Encode();
  ASSERT_EQ(r.size(), 187u);
  const struct {
    size_t offset;
    int width;
    uint32_t value;
  } numbers[] = {
      {0, 2, 0x0102},  {2, 2, 0x0304},  {4, 2, 0x0506},  {6, 2, 0x0708},  {8, 2, 0x090A},
      {10, 2, 0x0B0C}, {12, 2, 0x0D0E}, {14, 2, 0x0F10}, {16, 2, 0x1112}, {18, 2, 0x1314},
      {20, 1, 0x15},   {21, 1, 0x16},   {22, 2, 0x1718}, {24, 1, 72},     {25, 1, 0x1A},
      {26, 1, 200},
  };
  for (const auto& n : numbers) {
    EXPECT_EQ(n.width == 2 ? GetU16(r, n.offset) : GetU8(r, n.offset), n.value) << n.offset;
  }
  const struct {
    size_t offset;
    size_t max;
    const char* text;
  } strings[] = {
      {27, 5, "23:59"},         {33, 8, "12-31-99"},   {42, 35, "Orla Penwick"},
      {78, 35, "Alex Morgan"},  {114, 72, "Vendax!"},
  };
  // A string takes one byte more than its maximum, for the length: WhoTo at 42 with 35 characters
  // ends before 78, and Subject at 114 with 72 ends at 187, the record size.
  for (const auto& s : strings) EXPECT_EQ(GetString(r, s.offset, s.max), s.text) << s.offset;
  EXPECT_EQ(MsgHdrRecord::Decode(r), SampleHeader());
}

TEST(MsgHdrRecord, LongTextsAreCutToTheirFieldsAndUnusedBytesAreZero) {
  MsgHdrRecord h;
  h.WhoTo = std::string(50, 'x');
  h.Subject = "ab";
  const std::string r = h.Encode();
  EXPECT_EQ(GetU8(r, 42), 35);
  EXPECT_EQ(GetString(r, 42, 35), std::string(35, 'x'));
  // Subject's length byte is at 114 and "ab" takes 115 and 116, so the 70 bytes from 117 to the
  // end must be zero.
  EXPECT_EQ(r.substr(117, 187 - 117), std::string(70, '\0'));
  // A length byte above the field's maximum reads as the maximum, never into the next field.
  std::string damaged = r;
  damaged[27] = '\xFF';
  EXPECT_EQ(MsgHdrRecord::Decode(damaged).PostTime.size(), 5u);
}

TEST(MsgInfoRecord, BoardCountersLieAtFourPlusTwiceTheBoard) {
  MsgInfoRecord info;
  info.LowMsg = 1;
  info.HighMsg = 0x1234;
  info.TotalMsgs = 0x0222;
  info.ActiveMsgs[0] = 7;
  info.ActiveMsgs[199] = 0xBEEF;
  const std::string r = info.Encode();
  ASSERT_EQ(r.size(), 406u);
  EXPECT_EQ(GetU16(r, 0), 1);
  EXPECT_EQ(GetU16(r, 2), 0x1234);
  EXPECT_EQ(GetU16(r, 4), 0x0222);
  EXPECT_EQ(GetU16(r, 6), 7);
  EXPECT_EQ(GetU16(r, 404), 0xBEEF);
  EXPECT_EQ(MsgInfoRecord::Decode(r), info);
  // Five bytes end in the middle of TotalMsgs: its low byte 0x22 is there and its high byte 0x02
  // is not, which gives 0x0022.
  EXPECT_EQ(MsgInfoRecord::Decode(r.substr(0, 5)).TotalMsgs, 0x22) << "missing bytes count as 0";
}

TEST(IndexRecords, EncodeAndDecode) {
  const std::string idx = MsgIdxRecord{0xA1B2, 17}.Encode();
  EXPECT_EQ(idx, std::string("\xB2\xA1\x11", 3));
  EXPECT_EQ(MsgIdxRecord::Decode(idx), (MsgIdxRecord{0xA1B2, 17}));
  const std::string to = MsgToIdxRecord{"Orla Penwick"}.Encode();
  ASSERT_EQ(to.size(), 36u);
  EXPECT_EQ(to, std::string("\x0COrla Penwick") + std::string(23, '\0'));
  EXPECT_EQ(MsgToIdxRecord::Decode(to).WhoTo, "Orla Penwick");
}

TEST(TextBlocks, EveryBlockButTheLastIsFull) {
  const struct {
    size_t length;
    std::vector<size_t> blocks;
  } cases[] = {
      {0, {}}, {1, {1}}, {254, {254}}, {255, {255}}, {256, {255, 1}}, {300, {255, 45}},
      {510, {255, 255}}, {511, {255, 255, 1}},
  };
  for (const auto& c : cases) {
    std::string text;
    for (size_t i = 0; i < c.length; ++i) text += static_cast<char>('a' + i % 26);
    const std::vector<std::string> blocks = EncodeTextBlocks(text);
    ASSERT_EQ(blocks.size(), c.blocks.size()) << c.length;
    std::string joined;
    for (size_t b = 0; b < blocks.size(); ++b) {
      ASSERT_EQ(blocks[b].size(), 256u);
      EXPECT_EQ(static_cast<uint8_t>(blocks[b][0]), c.blocks[b]);
      // For a full block the search starts at 256, past the last byte, and finds nothing, so the
      // check holds without a case of its own.
      EXPECT_EQ(blocks[b].find_first_not_of('\0', 1 + c.blocks[b]), std::string::npos)
          << "bytes after the text are zero";
      joined += DecodeTextBlock(blocks[b]);
    }
    EXPECT_EQ(joined, text);
  }
}

}  // namespace
}  // namespace vdx
