#pragma once
// The checks on a card number: the Luhn check digit with the card family it names, and the
// sysop's list of bad cards (BADCARDS.LST). The masked form for logs and messages is in
// platform/card_numbers.h.

#include <string>
#include <string_view>

#include "platform/clock.h"

namespace vdx {

inline constexpr char kBadCardsFileName[] = "BADCARDS.LST";

// The Luhn test over the digits among the first 20 characters (other characters skipped):
// when the last digit is the expected check digit, the first digit character ('3' American
// Express and Diners Club, '4' VISA, '5' BankCard and MasterCard, ...), but '5' for a number
// beginning 2221 to 2720 (MasterCard's second range); otherwise '\0' (also when there are
// no digits).
char CheckCardNumber(std::string_view number);

// Whether the text of a bad-card list holds the number. One entry per line (at most 80
// characters; a CR before the LF and everything from a chr(26) on are taken off); lines
// starting with ";" are comments. "-", " ", "/" and "\" are taken out of a line and "-" and
// " " out of the number before comparing. A line holding "*" (and more than that one
// character) lists every number that begins with what stands before the "*"; any other
// line lists the number it spells. Lines left empty, and an empty number, never match.
bool BadCardListed(std::string_view list_text, std::string_view number);

// Whether an expiry date is a month MM (01-12) and a two-digit year YY written "MM/YY" or
// "MM-YY", no earlier than today's month. YY names the year of those last two digits that
// lies within 50 years of today's.
bool ExpiryDateValid(std::string_view expiry, const DateTime& today);

}  // namespace vdx
