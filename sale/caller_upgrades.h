#pragma once
// What a bought item changes in the caller's record: the security level, the subscription
// date, the flags A to D, five user attributes and the netmail credit.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/clock.h"
#include "records/exit_info.h"
#include "records/item_record.h"

namespace vdx {

// The highest netmail credit each record layout holds: RemoteAccess 2.00 a 32-bit signed
// number, the older 16-bit layouts 65535, SuperBBS 1.17 32767.
inline constexpr int64_t kRa200CreditLimit = 2147483647;
inline constexpr int64_t kWordCreditLimit = 65535;
inline constexpr int64_t kSbbsCreditLimit = 32767;

struct BbsVersionFlags;

// The highest netmail credit the BBS's own record layout holds: the layout EXITINFO.BBS was
// converted from at start-up, else RemoteAccess 2.00.
int64_t NetmailCreditLimit(const BbsVersionFlags& flags);

// The date a stored "MM-DD-YY" (or "MM/DD/YY", ...) names: month, day and year from its
// first six digits once spaces, "-", "/" and "\" are gone, years 78-99 in the 1900s and 00-77
// in the 2000s. std::nullopt unless that is a real date.
std::optional<DateTime> StoredDate(std::string_view text);

// A subscription date moved on by an order.
struct ExtendedDate {
  std::string date;     // "MM-DD-YY"
  bool held = false;    // beyond 12-31-77 (2077, the last date two digits hold): held there
  bool lapsed = false;  // the stored date had passed: counted from today
};

// The subscription date days after the stored one, or after today when the stored one has
// passed or is no date: a subscription is never renewed into the past.
ExtendedDate ExtendedSubscriptionDate(std::string_view stored, int days, const DateTime& today);

// What the upgrade did besides the fields.
struct UpgradeNotes {
  bool level_kept = false;           // the item's level was below the caller's, which stays
  bool subscription_lapsed = false;  // the old subscription date had passed
  bool subscription_held = false;    // the new subscription date was held at 12-31-77
  bool credit_saturated = false;     // the netmail credit was held at credit_limit
};

// Applies the item's upgrades to the record. An order never lowers the security level.
// credit_limit: the highest netmail credit the BBS's own layout holds (the sum is taken in
// 64 bits and held there, and never below 0).
UpgradeNotes ApplyUpgrades(const ItemRecord& item, const DateTime& today, int64_t credit_limit,
                           ExitInfoRecord* record);

}  // namespace vdx
