#pragma once
// Card entry, after the caller confirmed an item: the card type, the holder, the number
// (checked against BADCARDS.LST and, for the five built-in types, by its check digit), the
// expiry date, then the delivery address and contact phone when the item or the settings
// ask for them. The details land in the door's Order.

#include <functional>
#include <string_view>

namespace vdx {

class DoorContext;

// Posts one of the sysop's message templates (file in the door's directory) to to_name from
// from_name. Empty: nothing is posted.
using TemplatePoster = std::function<void(DoorContext& door, std::string_view file_name,
                                          std::string_view to_name, std::string_view from_name)>;

// The whole dialogue; true when the caller completed the details and confirmed them. A
// listed number posts BADCARDS.MSG through post and ends the purchase.
bool EnterCardDetails(DoorContext& door, const TemplatePoster& post);

}  // namespace vdx
