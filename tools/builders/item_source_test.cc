/*
 * Exercises the item source parser through its public function only. One test reads a full item
 * and compares the stored values, one feeds in a single bad line at a time and looks for the
 * message, and the last parses the real catalogue source from dist and checks its layout. The
 * limits are approached from both sides: the largest accepted value in the first test, the next
 * one up in the second.
 */
#include "tools/builders/item_source.h"

#include <gtest/gtest.h>

#include "tests/testkit/temp_dir.h"

namespace vdx {
namespace {

TEST(ItemSource, FieldsOfOneItem) {
  // The lines end in CRLF, field names vary in case and the blanks around "=" are sometimes left
  // out, so the parser's tolerance is tested along with the values.
  const std::string source =
      "# a comment\r\n"
      "\r\n"
      "[item]\r\n"
      "Name = Gold Membership\r\n"
      "amount = 50.00\r\n"
      "MarkUp=2.5\r\n"
      "Shipping = 3.75\r\n"
      "ShipTo = yes\r\n"
      "SecLevel = 300\r\n"
      "ExpiryDays = 365\r\n"
      "MinSecLevel = 10\r\n"
      "NetCredits = 2147483647\r\n"
      "FlagsA = XO-----X\r\n"
      "FlagsD = OOOOOOOO\r\n"
      "NoKill = X\r\n"
      "Hidden = O\r\n"
      "ThankMsg = YES\r\n"
      "ReceiptMsg = no\r\n"
      "External = C:\\RA\\UPDATE.EXE /G\r\n"
      "[item]\r\n";
  std::vector<ItemRecord> items;
  const Status parsed = ParseItemSource(source, &items);
  ASSERT_TRUE(parsed.ok()) << parsed.message();
  ASSERT_EQ(items.size(), 2u);
  const ItemRecord& gold = items[0];
  EXPECT_EQ(gold.Name, "Gold Membership");
  EXPECT_EQ(gold.Amount.MoneyText(), "50.00");
  EXPECT_EQ(gold.MarkUp.MoneyText(), "2.50");
  EXPECT_EQ(gold.Shipping.MoneyText(), "3.75");
  EXPECT_TRUE(gold.ShipTo);
  EXPECT_EQ(gold.SecLevel, 300);
  EXPECT_EQ(gold.ExpiryDays, 365);
  EXPECT_EQ(gold.MinSecLevel, 10);
  EXPECT_EQ(gold.NetCredits, 2147483647);
  // Flag sets count from 0 but flags from 1, so (0, 1) is the first character of FlagsA and (0, 8)
  // the last.
  EXPECT_EQ(gold.GetFlagAction(0, 1), FlagAction::kOn);
  EXPECT_EQ(gold.GetFlagAction(0, 2), FlagAction::kOff);
  EXPECT_EQ(gold.GetFlagAction(0, 3), FlagAction::kLeave);
  EXPECT_EQ(gold.GetFlagAction(0, 8), FlagAction::kOn);
  EXPECT_EQ(gold.GetFlagAction(1, 1), FlagAction::kLeave);  // not given: the blank's
  EXPECT_EQ(gold.GetFlagAction(3, 5), FlagAction::kOff);
  EXPECT_EQ(gold.NoKill, 1);
  // O is stored as 2, X as 1; PostBill is not in the source and keeps the blank item's 0.
  EXPECT_EQ(gold.Hidden, 2);
  EXPECT_EQ(gold.PostBill, 0);
  EXPECT_TRUE(gold.ThankMsg);
  EXPECT_FALSE(gold.ReceiptMsg);
  EXPECT_EQ(gold.External, "C:\\RA\\UPDATE.EXE /G");
  EXPECT_EQ(items[1], ItemRecord::Blank()) << "an [item] without fields is an unused slot";
}

TEST(ItemSource, BadLinesAreNamed) {
  struct Case {
    std::string line;
    std::string error;
  };
  const Case cases[] = {
      {"Colour = blue", "line 2: no field Colour"},
      {"just words", "line 2: neither [item] nor Field = value"},
      {"Amount = 12,50", "line 2: \"12,50\" is no value for Amount"},
      {"Amount = -1", "line 2: \"-1\" is no value for Amount"},
      {"SecLevel = 65536", "line 2: \"65536\" is no value for SecLevel"},
      {"NetCredits = 2147483648", "line 2: \"2147483648\" is no value for NetCredits"},
      {"ShipTo = maybe", "line 2: \"maybe\" is no value for ShipTo"},
      {"FlagsB = XXXX", "line 2: \"XXXX\" is no value for FlagsB"},
      {"FlagsC = XXXXXXXZ", "line 2: \"XXXXXXXZ\" is no value for FlagsC"},
      {"PostBill = Y", "line 2: \"Y\" is no value for PostBill"},
      {"Name = " + std::string(81, 'N'), "is no value for Name"},
  };
  for (const Case& c : cases) {
    std::vector<ItemRecord> items;
    const Status parsed = ParseItemSource("[item]\n" + c.line + "\n", &items);
    EXPECT_FALSE(parsed.ok()) << c.line;
    EXPECT_EQ(parsed.io_error(), kIoInvalidFormat) << c.line;
    // A search rather than an exact match, because the long-name case gives only the end of its
    // message.
    EXPECT_NE(parsed.message().find(c.error), std::string::npos) << c.line << ": "
                                                                 << parsed.message();
  }
  std::vector<ItemRecord> items;
  // With no block open there is no record to write to, so even a known field fails.
  Status parsed = ParseItemSource("Name = Orphan\n", &items);
  EXPECT_FALSE(parsed.ok());
  EXPECT_EQ(parsed.message(), "line 1: a field before the first [item]");
  std::string many;
  for (int i = 0; i < 21; ++i) many += "[item]\n";
  parsed = ParseItemSource(many, &items);
  EXPECT_FALSE(parsed.ok());
  EXPECT_EQ(parsed.message(), "line 21: more than 20 items");
}

TEST(ItemSource, SampleShop) {
  std::vector<ItemRecord> items;
  const Status parsed = ParseItemSource(testing::SourceFile("dist/vendax_dat.txt"), &items);
  ASSERT_TRUE(parsed.ok()) << parsed.message();
  ASSERT_EQ(items.size(), 11u) << "the last item on the second page";
  int upgrades = 0;
  int shipped = 0;
  for (const ItemRecord& item : items) {
    // An item counts as an upgrade only when it sets both a level and a number of days.
    if (item.SecLevel != 0 && item.ExpiryDays != 0) ++upgrades;
    if (item.ShipTo) ++shipped;
    // Tighter than the 80 characters the parser itself accepts.
    EXPECT_LE(item.Name.size(), 55u) << item.Name << ": longer than vdxcfg edits";
  }
  EXPECT_GE(upgrades, 3);
  EXPECT_EQ(shipped, 1);
  EXPECT_FALSE(items[10].Name.empty());
  // Slots 5 to 9 are blocks without a name. They hold their places so that the item after them
  // lands at index 10.
  for (size_t slot = 5; slot < 10; ++slot) EXPECT_TRUE(items[slot].Name.empty());
}

}  // namespace
}  // namespace vdx
