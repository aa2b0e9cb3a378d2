#pragma once
// The sales voucher: the card details and the boxed invoice of the selected item (amount,
// mark-up, shipping and total), positioned on an ANSI screen or drawn line by line, then the
// caller's confirmation.

#include <string>

#include "platform/clock.h"

namespace vdx {

class DoorContext;

// The voucher's date: DD-MM-YY.
std::string VoucherDate(const DateTime& when);

// Shows the voucher of the door's Order; true when the caller confirmed it ("Y"), false
// for "N" or "Q". Both are logged.
bool ShowVoucher(DoorContext& door);

}  // namespace vdx
