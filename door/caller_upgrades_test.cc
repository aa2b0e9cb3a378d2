/*
 * Runs the upgrade functions over tables of cases and hand-made records. The date cases call
 * ExtendedSubscriptionDate directly, while flags, attributes and credit go through ApplyUpgrades.
 * Those tests start from a blank item and set only the fields under test, so the other upgrades
 * stay out of the result.
 */
#include "door/caller_upgrades.h"

#include <gtest/gtest.h>

#include "doorsvc/bbs_version.h"

namespace vdx {
namespace {

// A fixed day, so results counted from today are known: 30 days after 01-08-94 is 02-07-94.
const DateTime kToday{1994, 1, 8, 12, 0, 30, 0, 6};

TEST(CallerUpgrades, SubscriptionDates) {
  struct Case {
    std::string stored;
    int days;
    DateTime today;
    std::string expected;
    bool held;
  };
  // The last date that can be stored is tested from both sides: 365 days after 01-01-77 is
  // 01-01-78 and is held back, while 12-31-77 plus 0 lands on the limit and is not.
  const Case cases[] = {
      {"12-31-95", 30, kToday, "01-30-96", false},   // extended from the stored date
      {"12/31/95", 30, kToday, "01-30-96", false},
      {"", 30, kToday, "02-07-94", false},           // no date: from today
      {"1-1-95", 30, kToday, "02-07-94", false},     // five digits are no date
      {"00-00-00", 30, kToday, "02-07-94", false},   // six digits but no real date
      {"AB-CD-EF", 30, kToday, "02-07-94", false},
      {"02-30-96", 30, kToday, "02-07-94", false},
      {"02-28-96", 1, kToday, "02-29-96", false},    // leap year
      {"02-28-00", 1, kToday, "02-29-00", false},    // 2000 is a leap year
      {"02-28-97", 1, kToday, "03-01-97", false},
      {"12-15-99", 30, kToday, "01-14-00", false},   // into 2000: year "00"
      {"01-01-77", 365, kToday, "12-31-77", true},   // 2078 does not fit two digits
      {"12-31-77", 0, kToday, "12-31-77", false},
      {"", 65535, kToday, "12-31-77", true},
      {"07-01-78", 10, kToday, "07-11-78", false},   // 78 is 1978
  };
  for (const Case& c : cases) {
    bool held = false;
    EXPECT_EQ(ExtendedSubscriptionDate(c.stored, c.days, c.today, &held), c.expected)
        << c.stored << " + " << c.days;
    EXPECT_EQ(held, c.held) << c.stored << " + " << c.days;
  }
}

TEST(CallerUpgrades, FlagsByTheTwoMasks) {
  ItemRecord item = ItemRecord::Blank();
  // A flag is turned on where both masks have its bit, off where neither has it, and left where
  // only one has it.
  item.FlagsFirst = {0xFF, 0xFF, 0x00, 0x0F};
  item.FlagsSecond = {0x00, 0xFF, 0x00, 0x33};
  ExitInfoRecord record;
  record.SetFlags(0, 0x5A);
  record.SetFlags(1, 0x00);
  record.SetFlags(2, 0xFF);
  // 0xC4 has bits 2, 6 and 7 set. Bit 2 must stay and bits 6 and 7 must go, so with bits 0 and 1
  // turned on the result is 0x07.
  record.SetFlags(3, 0xC4);
  ApplyUpgrades(item, kToday, kRa200CreditLimit, &record);
  EXPECT_EQ(record.FlagsA(), 0x5A);  // 255/0: all left
  EXPECT_EQ(record.FlagsB(), 0xFF);  // 255/255: all on
  EXPECT_EQ(record.FlagsC(), 0x00);  // 0/0: all off
  // D: bits 0,1 on (both masks), bits 2,3 and 4,5 left (one mask), bits 6,7 off.
  EXPECT_EQ(record.FlagsD(), 0x07);
}

TEST(CallerUpgrades, AttributesAndLevel) {
  ItemRecord item = ItemRecord::Blank();
  item.SecLevel = 250;
  item.NoKill = 1;        // on
  item.XferPriority = 2;  // off
  item.Hidden = 7;        // unknown: left
  item.PagePriority = 1;
  item.PostBill = 2;
  ExitInfoRecord record;
  record.SetSecurityLevel(100);
  // 0x20 is there for XferPriority to clear; 0x01 is touched by no action here and must survive.
  record.SetAttribute1(0x20 | 0x01);
  // 0x80 is there for PostBill to clear; 0x08 must still be set after the unknown Hidden value.
  record.SetAttribute2(0x08 | 0x80);
  const std::string before = record.bytes();
  ApplyUpgrades(item, kToday, kRa200CreditLimit, &record);
  EXPECT_EQ(record.SecurityLevel(), 250);
  EXPECT_EQ(record.Attribute1(), 0x10 | 0x01);
  EXPECT_EQ(record.Attribute2(), 0x08 | 0x10);
  // Without ExpiryDays and NetCredits those fields stay as they were.
  EXPECT_EQ(record.SubscriptionDate(), "");
  EXPECT_EQ(record.NetmailCredit(), 0);

  ItemRecord none = ItemRecord::Blank();
  ExitInfoRecord untouched;
  untouched.SetSecurityLevel(100);
  untouched.SetFlags(0, 0x33);
  // ApplyUpgrades writes the flags and attributes back even for a blank item, so comparing the
  // whole record shows that they return unchanged and that no other field moved.
  const std::string original = untouched.bytes();
  ApplyUpgrades(none, kToday, kRa200CreditLimit, &untouched);
  EXPECT_EQ(untouched.bytes(), original) << "a blank item changes nothing";
}

TEST(CallerUpgrades, CreditLimitOfTheBbsLayout) {
  struct Case {
    std::optional<ExitInfoLayout> converted_from;
    int64_t limit;
  };
  const Case cases[] = {
      {std::nullopt, 2147483647},           {ExitInfoLayout::kRa110, 65535},
      {ExitInfoLayout::kQbbs275, 65535},    {ExitInfoLayout::kQbbs276, 65535},
      {ExitInfoLayout::kQbbs280, 65535},    {ExitInfoLayout::kSbbs117, 32767},
  };
  for (const Case& c : cases) {
    BbsVersionFlags flags;
    flags.converted_from = c.converted_from;
    // NetmailCreditLimit reads only converted_from; this flag is set to agree with it.
    flags.ConvertedFlag = c.converted_from.has_value();
    EXPECT_EQ(NetmailCreditLimit(flags), c.limit);
  }
}

TEST(CallerUpgrades, NetmailCredit) {
  struct Case {
    int32_t credit;
    int32_t added;
    int64_t limit;
    int32_t expected;
    bool saturated;
  };
  // Passing a limit and just meeting it are told apart: 2147483640 plus 10 is 3 too many and
  // counts as saturated, while 2147483637 plus 10 equals the limit and does not.
  const Case cases[] = {
      {25, 10, kRa200CreditLimit, 35, false},
      {2147483640, 10, kRa200CreditLimit, 2147483647, true},  // 7 below the top
      {2147483647, 2147483647, kRa200CreditLimit, 2147483647, true},
      {2147483637, 10, kRa200CreditLimit, 2147483647, false},  // lands exactly on it
      {65530, 10, kWordCreditLimit, 65535, true},              // older 16-bit layouts
      {32760, 10, kSbbsCreditLimit, 32767, true},              // SuperBBS 1.17
      {-50, 10, kRa200CreditLimit, -40, false},                // a debt keeps its sum
      {-50, -10, kRa200CreditLimit, -50, false},               // never below the debt
      {25, -100, kRa200CreditLimit, 0, false},                 // nor below nothing
      {25, 0, kRa200CreditLimit, 25, false},
  };
  for (const Case& c : cases) {
    ItemRecord item = ItemRecord::Blank();
    item.NetCredits = c.added;
    ExitInfoRecord record;
    record.SetNetmailCredit(c.credit);
    // The date plays no part here, because a blank item has no ExpiryDays.
    const UpgradeNotes notes = ApplyUpgrades(item, kToday, c.limit, &record);
    EXPECT_EQ(record.NetmailCredit(), c.expected) << c.credit << " + " << c.added;
    EXPECT_EQ(notes.credit_saturated, c.saturated) << c.credit << " + " << c.added;
  }
}

}  // namespace
}  // namespace vdx
