/*
 * Hands the sale, paging and chat actions to the free functions of the same names and empties the
 * order's fields in place; both sale steps that take the template poster share one.
 */
#include "door/vendax_actions.h"

#include "sale/item_selection.h"
#include "sale/sales_voucher.h"
#include "sale/transaction.h"
#include "sysop/page_sysop.h"
#include "sysop/sysop_chat.h"

namespace vdx {

// Empties the card fields only; the chosen slot and page stay until ResetSelection.
void VendaxActions::ClearOrder(DoorContext& door) {
  CardDetails& card = door.order().card;
  card.holder.clear();
  card.number.clear();
  card.expiry.clear();
  card.phone.clear();
  card.previous_subscription_date.clear();
}

void VendaxActions::ResetSelection(DoorContext& door) {
  door.order().selected_slot = 0;
  door.order().page_number = 0;
}

bool VendaxActions::SelectItem(DoorContext& door) { return vdx::SelectItem(door, template_poster_); }

bool VendaxActions::ShowVoucher(DoorContext& door) { return vdx::ShowVoucher(door); }

void VendaxActions::ProcessTransaction(DoorContext& door) {
  vdx::ProcessTransaction(door, template_poster_);
}

void VendaxActions::PageSysop(DoorContext& door) { vdx::PageSysop(door); }

void VendaxActions::SysopChat(DoorContext& door) { vdx::SysopChat(door.console(), door.status_line()); }

}  // namespace vdx
