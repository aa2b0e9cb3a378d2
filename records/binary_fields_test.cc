/*
 * Pins down the byte layout and the edge behaviour of the field accessors on small hand-made
 * records. The expected values are written out as bytes, so a change of byte order, bounds or
 * padding shows up directly.
 */
#include "records/binary_fields.h"

#include <gtest/gtest.h>

#include <string>

namespace vdx {
namespace {

TEST(BinaryFields, IntegersAreLittleEndian) {
  // The explicit length keeps the constructor from stopping at a zero byte, which matters in the
  // literals below.
  const std::string r("\x01\x02\x03\x04\xFE\xFF", 6);
  EXPECT_EQ(GetU8(r, 0), 0x01);
  EXPECT_EQ(GetU16(r, 0), 0x0201);
  EXPECT_EQ(GetU32(r, 0), 0x04030201u);
  EXPECT_EQ(GetI16(r, 4), -2);
  EXPECT_EQ(GetU16(r, 4), 0xFFFE);
  // Bytes 03 04 FE FF, taken from an offset that is not a multiple of four.
  EXPECT_EQ(GetI32(r, 2), static_cast<int32_t>(0xFFFE0403u));

  std::string w(6, '\0');
  PutI32(w, 1, -2);
  EXPECT_EQ(w, std::string("\x00\xFE\xFF\xFF\xFF\x00", 6));
  PutU16(w, 4, 0x1234);
  EXPECT_EQ(w.substr(4), "\x34\x12");
}

TEST(BinaryFields, NothingOutsideTheRecord) {
  const std::string r(4, '\x7F');
  EXPECT_EQ(GetU32(r, 1), 0u);
  EXPECT_EQ(GetU16(r, 3), 0u);
  EXPECT_EQ(GetU8(r, 4), 0u);
  // The largest offset would wrap to 0 if the bounds check added the size to it.
  EXPECT_EQ(GetU8(r, size_t(-1)), 0u);
  // The field needs 6 bytes, a length and 5 characters, but only 2 remain.
  EXPECT_EQ(GetString(r, 2, 5), "");
  std::string w = r;
  PutU32(w, 2, 0);
  // One byte short: the field takes 4 bytes from offset 1 of 4, so not even the length byte is
  // written.
  PutString(w, 1, 3, "abc");
  PutBytes(w, 9, "x");
  EXPECT_EQ(w, r);
  PutBytes(w, 3, "xyz");  // cut at the end
  EXPECT_EQ(w, "\x7F\x7F\x7Fx");
  EXPECT_EQ(GetBytes(r, 2, 10), "\x7F\x7F");
}

TEST(BinaryFields, StringsHonourTheirLengthByte) {
  // The length byte is a separate literal because a hex escape would otherwise swallow the letters
  // a to e as further digits.
  const struct {
    std::string field;  // length byte then 5 characters
    const char* text;
  } cases[] = {
      {std::string("\x00"
                   "abcde",
                   6),
       ""},
      {std::string("\x03"
                   "abcde",
                   6),
       "abc"},
      {std::string("\x05"
                   "abcde",
                   6),
       "abcde"},
      {std::string("\x06"
                   "abcdeXYZ",
                   9),
       "abcde"},  // too long: never past the field
      {std::string("\xFF"
                   "abcdeXYZ",
                   9),
       "abcde"},
  };
  for (const auto& c : cases) EXPECT_EQ(GetString(c.field, 0, 5), c.text) << c.text;
}

TEST(BinaryFields, WritingAStringKeepsTheUnusedBytes) {
  std::string r = std::string(
                      "\x05"
                      "abcde",
                      6) +
                  "!";
  // Only the length and two characters change, so "cde" stays. The "!" behind the field must
  // survive both writes.
  PutString(r, 0, 5, "XY");
  EXPECT_EQ(r, std::string("\x02"
                           "XYcde!",
                           7));
  PutString(r, 0, 5, "123456789");
  EXPECT_EQ(r, std::string("\x05"
                           "12345!",
                           7));
}

TEST(BinaryFields, BooleansAreOneAndKeepAnEqualByte) {
  struct Case {
    uint8_t stored;
    bool reads;
    bool put;
    uint8_t after;
  };
  const Case cases[] = {
      {0, false, true, 1},  {1, true, false, 0},  {1, true, true, 1},
      {2, false, false, 2},  // reads false and is left alone when false is put
      {2, false, true, 1},  {255, false, false, 255},
  };
  for (const Case& c : cases) {
    std::string record(4, '\0');
    record[2] = static_cast<char>(c.stored);
    EXPECT_EQ(GetBool(record, 2), c.reads) << int{c.stored};
    PutBool(record, 2, c.put);
    EXPECT_EQ(static_cast<uint8_t>(record[2]), c.after) << int{c.stored};
  }
  std::string short_record(2, '\0');
  EXPECT_FALSE(GetBool(short_record, 2));
  // The byte at offset 2 lies outside a two-byte record, so nothing is written and the record does
  // not grow.
  PutBool(short_record, 2, true);
  EXPECT_EQ(short_record, std::string(2, '\0'));
}

TEST(BinaryFields, RecordSizeCheckNamesTheRecord) {
  EXPECT_TRUE(CheckRecordSize(std::string(10, 'x'), 10, "VENDAX.CFG").ok());
  // Extra bytes are accepted; only a short record is damaged.
  EXPECT_TRUE(CheckRecordSize(std::string(11, 'x'), 10, "VENDAX.CFG").ok());
  const Status s = CheckRecordSize(std::string(9, 'x'), 10, "VENDAX.CFG");
  EXPECT_TRUE(s.IsDamaged());
  EXPECT_EQ(s.io_error(), kIoReadPastEnd);
  EXPECT_EQ(s.message(), "VENDAX.CFG holds 9 bytes, not 10");
}

}  // namespace
}  // namespace vdx
