#pragma once
// How the item manager shows and steps the actions an item applies to the caller's record:
// the user attribute actions ("-" leave, "X" on, "O" off), the yes/no options and the flag
// actions of one flag set.

#include <cstdint>
#include <string>

#include "records/item_record.h"

namespace vdx {

// "-", "X" or "O" for a stored attribute action; a value above 2 shows as "-".
char AttributeShown(uint8_t action);
// The next attribute action: "-" -> "X" -> "O" -> "-"; a value above 2 counts as "-".
uint8_t StepAttribute(uint8_t action);

// "Yes" or "No " (three characters, so one overwrites the other).
std::string YesNoShown(bool value);

// The eight flag characters of flag set (0 = A .. 3 = D), flag #1 first: "X" on, "O" off,
// "-" leave.
std::string FlagSetShown(const ItemRecord& item, int set);

}  // namespace vdx
