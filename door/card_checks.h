#pragma once
// The checks on a card number: the Luhn check digit, the sysop's list of bad cards
// (BADCARDS.LST) and the masked form in which a number may appear in the logs.

#include <string>
#include <string_view>

namespace vdx {

inline constexpr char kBadCardsFileName[] = "BADCARDS.LST";

// The Luhn test over the digits among the first 20 characters (other characters skipped):
// the first digit character when the last digit is the expected check digit, otherwise '\0'
// (also when there are no digits).
char CheckCardNumber(std::string_view number);

// Whether the text of a bad-card list holds the number. One entry per line (at most 80
// characters; a CR before the LF and everything from a chr(26) on are taken off); lines
// starting with ";" are comments. "-", " ", "/" and "\" are taken out of a line and "-" and
// " " out of the number before comparing. A line holding "*" (and more than that one
// character) lists every number that begins with what stands before the "*"; any other
// line lists the number it spells. Lines left empty, and an empty number, never match.
bool BadCardListed(std::string_view list_text, std::string_view number);

// The number as it may be logged: of its digits only the first six and the last four are
// shown (only the last four, or fewer, when it has fewer than 13 digits, so at least half
// stay hidden), every other digit becomes "*"; blanks and other characters stay.
std::string MaskedCardNumber(std::string_view number);

}  // namespace vdx
