#pragma once
// The items the sale's tests sell: a membership that raises the level (with a mark-up) and
// one that ships, or eleven plain items (the eleventh alone on page 2); and a card.

#include <cstdint>
#include <string>
#include <vector>

#include "records/item_record.h"
#include "session/order.h"

namespace vdx::testing {

// A blank item with a name and an amount.
ItemRecord ShopItem(std::string name, int64_t cents);
// "Full Membership" $25.00, level 200, 30 days, 10% mark-up; "Gold Membership" $50.00,
// shipped for $4.50.
std::vector<ItemRecord> TwoMemberships();
// The card details the caller completed: ALEX MORGAN's VISA 4111 1111 1111 1111, expiring
// 12/29, contact phone 555 0101, nothing shipped.
CardDetails VisaCard();
// "Item number 1" $1.00 ... "Item number 11" $11.00.
std::vector<ItemRecord> ElevenItems();

}  // namespace vdx::testing
