#pragma once
// The purchase in progress: the item page the caller chose from, the selected slot and the
// card details. Item selection and card entry fill it, the sales voucher and the order's
// processing read it, and the template messages take the order's values from it. The main
// menu clears the card details on every pass.

#include <array>
#include <string>

#include "records/item_record.h"

namespace vdx {

// The card details of one purchase, all in capitals as typed.
struct CardDetails {
  std::string holder;                      // at most 25
  std::string number;                      // at most 30; may end in " - *FAILED*"
  std::string expiry;                      // at most 5
  std::string phone;                       // at most 25
  std::string previous_subscription_date;  // at most 8, set before the upgrade
  std::string type_name;                   // at most 25
  std::array<std::string, 3> ship_to;      // at most 25 each
};

struct Order {
  ItemPage page;          // the page of VENDAX.DAT in memory
  int page_number = 0;    // 0: items 1-10, 1: items 11-20
  int selected_slot = 0;  // 1-10, 0 = none
  CardDetails card;

  // The selected item, or nullptr when no slot is selected.
  const ItemRecord* SelectedItem() const {
    return selected_slot >= 1 && selected_slot <= static_cast<int>(page.slots.size())
               ? &page.slots[selected_slot - 1]
               : nullptr;
  }
};

}  // namespace vdx
