/*
 * Builds fixed items and a completed card for the sale's tests, starting each item from a blank
 * record and setting only what the test goods need.
 */
#include "tests/testkit/sale/test_shop.h"

namespace vdx::testing {

ItemRecord ShopItem(std::string name, int64_t cents) {
  ItemRecord item = ItemRecord::Blank();
  item.Name = std::move(name);
  item.Amount = Real48::FromCents(cents);
  return item;
}

std::vector<ItemRecord> TwoMemberships() {
  std::vector<ItemRecord> items = {ShopItem("Full Membership", 2500),
                                   ShopItem("Gold Membership", 5000)};
  items[0].SecLevel = 200;
  items[0].ExpiryDays = 30;
  // FromCents(1000) stores 10.00, here a percentage and not an amount of money.
  items[0].MarkUp = Real48::FromCents(1000);
  items[1].ShipTo = true;
  items[1].Shipping = Real48::FromCents(450);
  return items;
}

CardDetails VisaCard() {
  CardDetails card;
  card.holder = "ALEX MORGAN";
  card.number = "4111 1111 1111 1111";
  card.type_name = "VISA Card";
  card.expiry = "12/29";
  card.phone = "555 0101";
  return card;
}

std::vector<ItemRecord> ElevenItems() {
  std::vector<ItemRecord> items;
  // The price follows the number: item 11 costs 1100 cents.
  for (int i = 1; i <= 11; ++i) items.push_back(ShopItem("Item number " + std::to_string(i), 100 * i));
  return items;
}

}  // namespace vdx::testing
