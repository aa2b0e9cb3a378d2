#pragma once
// Item selection ("P" at the main menu): the items of VENDAX.DAT the caller may buy, a page
// of ten at a time, the caller's pick and its confirmation, then card entry. The chosen page
// and slot stay in the door's Order for the voucher and the order's processing.

#include <string>
#include <string_view>

#include "records/item_record.h"
#include "sale/card_entry.h"

namespace vdx {

class DoorContext;

// The item's text in the list: the name padded or cut to 57 characters, the currency symbol
// and the amount with 2 decimals right-aligned in 10, the whole cut to 80 characters.
std::string ItemText(const ItemRecord& item, std::string_view currency);

// The list line of slot 1-10: the slot number, a blank and the item text, cut to 80; slot 10
// drops its "1" so that it is keyed "0".
std::string ItemLine(int slot, const ItemRecord& item, std::string_view currency);

// The whole selection dialogue. True (the purchase flag) when the caller picked an item,
// confirmed it and completed the card details; otherwise false, with the selected slot 0
// when the caller quit. post sends BADCARDS.MSG for a listed card number.
bool SelectItem(DoorContext& door, const TemplatePoster& post);

}  // namespace vdx
