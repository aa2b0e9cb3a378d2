/*
 * Carries a bought item's upgrades into the caller's record. ApplyUpgrades handles level,
 * subscription date, flags, attributes and credit in turn, and a level, day count or credit of
 * zero skips its step. Dates go from stored text to a day count, where the days are added, and
 * back to text. Whatever was refused or capped is told in the returned notes; the credit limit is
 * passed in, and NetmailCreditLimit gives it for a record layout.
 */
#include "sale/caller_upgrades.h"

#include <algorithm>
#include <chrono>
#include <cstdio>

#include "records/bbs_version.h"

namespace vdx {
namespace {

constexpr int kLastYear = 2077;

// Does not check the date; StoredDate asks ok() of the result before using it.
std::chrono::year_month_day DayOf(const DateTime& when) {
  return std::chrono::year_month_day{std::chrono::year{when.year},
                                     std::chrono::month{static_cast<unsigned>(when.month)},
                                     std::chrono::day{static_cast<unsigned>(when.day)}};
}

std::string RecordDateText(const std::chrono::year_month_day& date) {
  char text[16];
  std::snprintf(text, sizeof text, "%02u-%02u-%02d", static_cast<unsigned>(date.month()),
                static_cast<unsigned>(date.day()), static_cast<int>(date.year()) % 100);
  return text;
}

// The attribute bit switched as the stored action says: 1 on, 2 off, anything else leaves.
uint8_t Switched(uint8_t bits, uint8_t bit, uint8_t stored_action) {
  switch (ToAttributeAction(stored_action)) {
    case AttributeAction::kOn:
      return bits | bit;
    case AttributeAction::kOff:
      // The complement is computed as an int, so the cast brings it back to eight bits: 0x20 gives
      // 0xDF.
      return bits & static_cast<uint8_t>(~bit);
    default:
      return bits;
  }
}

}  // namespace

int64_t NetmailCreditLimit(const BbsVersionFlags& flags) {
  if (!flags.converted_from) return kRa200CreditLimit;
  return *flags.converted_from == ExitInfoLayout::kSbbs117 ? kSbbsCreditLimit
                                                           : kWordCreditLimit;
}

std::optional<DateTime> StoredDate(std::string_view text) {
  std::string digits;
  for (char c : text) {
    if (c == ' ' || c == '-' || c == '/' || c == '\\') continue;
    digits += c;
  }
  // "1-1-95" leaves five digits and "12-31-1995" eight; both count as no date.
  if (digits.size() != 6) return std::nullopt;
  for (char c : digits) {
    if (c < '0' || c > '9') return std::nullopt;
  }
  auto two = [&](size_t at) { return (digits[at] - '0') * 10 + (digits[at + 1] - '0'); };
  DateTime when;
  when.month = two(0);
  when.day = two(2);
  const int year = two(4);
  when.year = year >= 78 ? 1900 + year : 2000 + year;
  // ok() knows the month lengths and leap years, so 02-30-96 is refused and 02-29-96 accepted.
  if (when.month < 1 || when.day < 1 || !DayOf(when).ok()) return std::nullopt;
  return when;
}

ExtendedDate ExtendedSubscriptionDate(std::string_view stored, int days, const DateTime& today) {
  using namespace std::chrono;
  ExtendedDate extended;
  sys_days from{DayOf(today)};
  if (const std::optional<DateTime> old = StoredDate(stored)) {
    const sys_days old_day{DayOf(*old)};
    // A subscription that ends today has not lapsed and is extended from its own end.
    extended.lapsed = old_day < from;
    if (!extended.lapsed) from = old_day;
  }
  const year_month_day last{year{kLastYear}, December, day{31}};
  year_month_day result{from + std::chrono::days{days}};
  // A date in 2078 would be stored as "78" and read back as 1978, so the next order would take it
  // for lapsed.
  if (sys_days{result} > sys_days{last}) {
    result = last;
    extended.held = true;
  }
  extended.date = RecordDateText(result);
  return extended;
}

UpgradeNotes ApplyUpgrades(const ItemRecord& item, const DateTime& today, int64_t credit_limit,
                           ExitInfoRecord* record) {
  UpgradeNotes notes;
  if (item.SecLevel != 0) {
    // An equal level is simply set again and leaves no note.
    if (item.SecLevel >= record->SecurityLevel()) {
      record->SetSecurityLevel(item.SecLevel);
    } else {
      notes.level_kept = true;
    }
  }
  if (item.ExpiryDays != 0) {
    const ExtendedDate extended =
        ExtendedSubscriptionDate(record->SubscriptionDate(), item.ExpiryDays, today);
    record->SetSubscriptionDate(extended.date);
    notes.subscription_lapsed = extended.lapsed;
    notes.subscription_held = extended.held;
  }
  for (int set = 0; set < 4; ++set) {
    uint8_t flags = record->Flags(set);
    for (int flag = 1; flag <= 8; ++flag) {
      // Flags count from 1 and bits from 0, so flag 8 is 0x80.
      const uint8_t bit = static_cast<uint8_t>(1u << (flag - 1));
      switch (item.GetFlagAction(set, flag)) {
        case FlagAction::kOn:
          flags |= bit;
          break;
        case FlagAction::kOff:
          flags &= static_cast<uint8_t>(~bit);
          break;
        case FlagAction::kLeave:
          break;
      }
    }
    record->SetFlags(set, flags);
  }
  uint8_t a1 = record->Attribute1();
  // Each call works on the result of the one before, and bits not named here are written back
  // unchanged.
  a1 = Switched(a1, ExitInfoRecord::kNoKillBit, item.NoKill);
  a1 = Switched(a1, ExitInfoRecord::kXferPriorityBit, item.XferPriority);
  record->SetAttribute1(a1);
  uint8_t a2 = record->Attribute2();
  a2 = Switched(a2, ExitInfoRecord::kHiddenBit, item.Hidden);
  a2 = Switched(a2, ExitInfoRecord::kPagePriorityBit, item.PagePriority);
  a2 = Switched(a2, ExitInfoRecord::kPostBillBit, item.PostBill);
  record->SetAttribute2(a2);
  if (item.NetCredits != 0) {
    // Summed in 64 bits, since two 32-bit numbers can exceed their own range.
    int64_t credit = int64_t{record->NetmailCredit()} + item.NetCredits;
    if (credit >= credit_limit) {
      // Landing exactly on the limit loses nothing and is not noted.
      notes.credit_saturated = credit > credit_limit;
      credit = credit_limit;
    }
    // A debt (a negative credit, which a signed layout can carry) keeps its true sum; the
    // credit never falls below zero, nor a debt below what it was.
    const int64_t lowest = std::min<int64_t>(record->NetmailCredit(), 0);
    if (credit < lowest) credit = lowest;
    record->SetNetmailCredit(static_cast<int32_t>(credit));
  }
  return notes;
}

}  // namespace vdx
