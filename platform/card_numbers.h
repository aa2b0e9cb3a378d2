#pragma once
// Card numbers as the door may show them outside VENDAX.TRA: the Luhn check digit test, the
// masked form of a number (its digits without the blanks or hyphens between them, all but
// the first six and last four hidden), and that masking applied to every card number that
// free text holds, as the activity log and the debug log apply it to each line.

#include <string>
#include <string_view>

namespace vdx {

// Whether the digits (only "0"-"9", at least one) end in the Luhn check digit of the rest.
bool LuhnValid(std::string_view digits);

// The number as messages and logs show it: its digits, with the blanks and hyphens between
// them dropped, of which only the first six and the last four are shown when it has 13 or
// more (only the last four, or fewer, when it has fewer, so at least half stay hidden), every
// other digit "*"; every other character stays. "4111 1111 1111 1111 - *FAILED*" becomes
// "411111******1111 - *FAILED*".
std::string MaskedCardNumber(std::string_view number);

// The text with every card number in it masked as MaskedCardNumber masks one: a card number
// is 13 to 19 digits, in groups that blanks or hyphens may part, that pass the Luhn test.
// Of a longer run of groups the longest card numbers are taken from the left.
std::string MaskCardNumbers(std::string_view text);

}  // namespace vdx
