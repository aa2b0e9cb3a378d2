#pragma once
// The reviewable text source of a sample item catalogue VENDAX.DAT: items as blocks of
// "Field = value" lines, each block opened by a line "[item]"; "#" comment lines and empty
// lines are skipped. The build turns dist/vendax_dat.txt into the sample VENDAX.DAT with
// make_vendax_dat. Fields (any order, any case; a field not given keeps the blank item's
// value):
//
//   Name, External                    text (UTF-8, stored in code page 437)
//   Amount, MarkUp, Shipping          money: 25.00, 12.5
//   ShipTo, ThankMsg, SysopMsg,
//   ReceiptMsg                        yes or no
//   SecLevel, ExpiryDays, MinSecLevel whole numbers 0-65535
//   NetCredits                        a whole number 0-2147483647
//   FlagsA, FlagsB, FlagsC, FlagsD    eight characters, flag 1 first: X on, O off, - leave
//   NoKill, XferPriority, Hidden,
//   PagePriority, PostBill            X on, O off, - leave
//
// An "[item]" block with no Name is an unused slot (the door lists nothing there).

#include <string>
#include <string_view>
#include <vector>

#include "platform/status.h"
#include "records/item_record.h"

namespace vdx {

// Parses the source into at most 20 items. Fails as damaged input (error 11) with a message
// naming the line when a line is neither a block start nor "Field = value", names an unknown
// field, or holds a value the field cannot take (a name over 80 characters, a number out of
// range, a flag text that is not eight of X, O and -).
Status ParseItemSource(std::string_view utf8, std::vector<ItemRecord>* items);

}  // namespace vdx
