/*
 * Checks the date arithmetic, the level rule, the flag masks, the attributes and the credit
 * limits, mostly through tables of cases. Every test builds its own blank item and fresh record
 * and sets only the fields it is about, so a change can come from nothing else. The expected
 * values sit on the boundaries: the day a subscription ends, the last storable date and the exact
 * credit limit.
 */
#include "sale/caller_upgrades.h"

#include <gtest/gtest.h>

#include "records/bbs_version.h"

namespace vdx {
namespace {

// Saturday, January 8, 1994; every "from today" date below counts from here, so 30 days give
// 02-07-94.
const DateTime kToday{1994, 1, 8, 12, 0, 30, 0, 6};

TEST(CallerUpgrades, SubscriptionDates) {
  // Needed for the one case where a date in 1978 has not yet lapsed. Were 78 taken as 2078, the
  // result would be held at 12-31-77 instead of reaching 07-11-78.
  const DateTime in_1978{1978, 6, 1, 12, 0, 0, 0, 4};
  struct Case {
    std::string stored;
    int days;
    DateTime today;
    std::string expected;
    bool held;
    bool lapsed;
  };
  // The table pairs neighbours on both sides of a rule: 1996 and 1997 for the leap day, and
  // yesterday, today and tomorrow for the lapse. Adding 65535 days to 1994 would lead well past
  // 2100, so it is held too.
  const Case cases[] = {
      {"12-31-95", 30, kToday, "01-30-96", false, false},   // extended from the stored date
      {"12/31/95", 30, kToday, "01-30-96", false, false},
      {"", 30, kToday, "02-07-94", false, false},           // no date: from today
      {"1-1-95", 30, kToday, "02-07-94", false, false},     // five digits are no date
      {"00-00-00", 30, kToday, "02-07-94", false, false},   // six digits but no real date
      {"AB-CD-EF", 30, kToday, "02-07-94", false, false},
      {"02-30-96", 30, kToday, "02-07-94", false, false},
      {"02-28-96", 1, kToday, "02-29-96", false, false},    // leap year
      {"02-28-00", 1, kToday, "02-29-00", false, false},    // 2000 is a leap year
      {"02-28-97", 1, kToday, "03-01-97", false, false},
      {"12-15-99", 30, kToday, "01-14-00", false, false},   // into 2000: year "00"
      {"01-01-77", 365, kToday, "12-31-77", true, false},   // 2078 does not fit two digits
      {"12-31-77", 0, kToday, "12-31-77", false, false},
      {"", 65535, kToday, "12-31-77", true, false},
      {"07-01-78", 10, in_1978, "07-11-78", false, false},  // 78 is 1978
      // A subscription that has run out is renewed from today, never into the past.
      {"07-01-78", 10, kToday, "01-18-94", false, true},
      {"12-08-93", 30, kToday, "02-07-94", false, true},
      {"01-07-94", 30, kToday, "02-07-94", false, true},    // ended yesterday
      {"01-08-94", 30, kToday, "02-07-94", false, false},   // ends today: from its end
      {"01-09-94", 30, kToday, "02-08-94", false, false},
  };
  for (const Case& c : cases) {
    // Names the stored date and the days in a failure message, since all cases share the same
    // checks.
    SCOPED_TRACE(c.stored + " + " + std::to_string(c.days));
    const ExtendedDate extended = ExtendedSubscriptionDate(c.stored, c.days, c.today);
    EXPECT_EQ(extended.date, c.expected);
    EXPECT_EQ(extended.held, c.held);
    EXPECT_EQ(extended.lapsed, c.lapsed);
  }
}

TEST(CallerUpgrades, AnOrderNeverLowersTheLevel) {
  struct Case {
    uint16_t caller;
    uint16_t item;
    uint16_t expected;
    bool kept;
  };
  // Above, equal, below and zero: only a level that is set and lower than the caller's counts as
  // kept.
  const Case cases[] = {
      {100, 200, 200, false},
      {200, 200, 200, false},
      {200, 150, 200, true},
      {200, 0, 200, false},  // 0 leaves the level alone
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.caller) + " buys " + std::to_string(c.item));
    ItemRecord item = ItemRecord::Blank();
    item.SecLevel = c.item;
    ExitInfoRecord record;
    record.SetSecurityLevel(c.caller);
    const UpgradeNotes notes = ApplyUpgrades(item, kToday, kRa200CreditLimit, &record);
    EXPECT_EQ(record.SecurityLevel(), c.expected);
    EXPECT_EQ(notes.level_kept, c.kept);
  }
}

TEST(CallerUpgrades, FlagsByTheTwoMasks) {
  ItemRecord item = ItemRecord::Blank();
  // Each flag is decided by its bit in both masks together: set in both turns it on, clear in both
  // turns it off, and set in just one leaves it.
  item.FlagsFirst = {0xFF, 0xFF, 0x00, 0x0F};
  item.FlagsSecond = {0x00, 0xFF, 0x00, 0x33};
  ExitInfoRecord record;
  // Each start value makes its outcome visible: a mixed pattern that must stay, an empty set to
  // fill and a full one to clear.
  record.SetFlags(0, 0x5A);
  record.SetFlags(1, 0x00);
  record.SetFlags(2, 0xFF);
  // 0xC4 has bits 2, 6 and 7 set. Bit 2 is left, bits 6 and 7 are cleared, and bits 0 and 1 come
  // on, which makes 0x07.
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
  // 0x20 is switched off and 0x10 on, while 0x01 belongs to neither action and must survive.
  record.SetAttribute1(0x20 | 0x01);
  // 0x80 goes with PostBill, 0x10 comes with PagePriority, and 0x08 must stay as it is.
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
  // Level and flags are not zero, so a blank item that cleared them would be noticed.
  untouched.SetFlags(0, 0x33);
  const std::string original = untouched.bytes();
  ApplyUpgrades(none, kToday, kRa200CreditLimit, &untouched);
  // Comparing all the bytes also catches a write to a field that has no check of its own.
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
    // Set to agree with converted_from, though NetmailCreditLimit looks only at the latter.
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
  // The sums are tried just past a limit, exactly on it and below zero. Twice 2147483647 is
  // 4294967294, which only a 64-bit sum can hold before it is cut to the limit.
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
    const UpgradeNotes notes = ApplyUpgrades(item, kToday, c.limit, &record);
    EXPECT_EQ(record.NetmailCredit(), c.expected) << c.credit << " + " << c.added;
    // Only the upper limit raises this note; a credit stopped at zero or at the old debt leaves it
    // false.
    EXPECT_EQ(notes.credit_saturated, c.saturated) << c.credit << " + " << c.added;
  }
}

}  // namespace
}  // namespace vdx
