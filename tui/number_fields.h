#pragma once
// The number field editors, editing in place like the text editors (see field_editors.h).
// Only digits, a leading "-" (and "." for reals) can be typed. On Enter a text that is not a
// number shows "Invalid number - press any key to resume" and a number outside min..max shows
// "Error value must be in the range <min> to <max> - press any key to resume" (reals with 2
// decimals), both on the message row in the message colour with a beep; after a key editing
// of the same field resumes with the text as typed. The number changes only when an accepted
// edit holds a valid number; an empty entry keeps it when the settings say so, and otherwise
// counts as not a number.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "tui/input_end.h"
#include "tui/toolkit.h"

namespace vdx::tui {

// Signed 16-bit number.
InputEnd ReadInteger(Toolkit& tk, int x, int y, int w, int16_t& n, int64_t min, int64_t max);
// Unsigned 16-bit number.
InputEnd ReadWord(Toolkit& tk, int x, int y, int w, uint16_t& n, int64_t min, int64_t max);
// Signed 32-bit number.
InputEnd ReadLongInt(Toolkit& tk, int x, int y, int w, int32_t& n, int64_t min, int64_t max);
// A money value (stored as a 6-byte real), shown and entered with 2 decimals.
InputEnd ReadReal(Toolkit& tk, int x, int y, int w, double& r, double min, double max);

// A value with exactly 2 decimals, "." as the point, no leading spaces ("60.00").
std::string FormatReal2(double r);
// The whole number in text (digits, an optional leading "-", surrounding blanks allowed);
// nullopt when it is not one or does not fit 64 bits.
std::optional<int64_t> ParseWhole(std::string_view text);
// The decimal number in text (digits with at most one "."; an optional leading "-"); nullopt
// when it is not one.
std::optional<double> ParseDecimal(std::string_view text);

}  // namespace vdx::tui
