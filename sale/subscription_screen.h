#pragma once
// The thank-you screen after an order: the item's own SUBn screen, else SUBSCR, else a
// built-in text, then the any-key prompt.

namespace vdx {

class DoorContext;

// slot 1-10 and page 0-1 name item page x 10 + slot of the catalogue.
void ShowSubscriptionScreen(DoorContext& door, int slot, int page);

}  // namespace vdx
