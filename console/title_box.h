#pragma once
// The screen pieces the purchase screens share: the title box at the top of the item list,
// the card screens and the sales voucher, the option lines that offer a key, the input
// fields of the card screens and the wait for one of a few answer keys.

#include <string>
#include <string_view>

#include "console/console.h"
#include "platform/pc_colour.h"

namespace vdx {

// Clears the screen and draws the header "-=|=- title -=|=-": in ANSI mode inside a
// double-lined box on rows 1 to 3 (the next output starts on row 5), otherwise between two
// rows of "=".
void TitleBox(Console& console, std::string_view title);

// An option line: indent blanks, "(" + the text's first character + ")", the rest of the
// text, a line end. The first character joins *keys.
void OptionLine(Console& console, int indent, std::string_view text, KeySet* keys);

// Reads keys, upper-cased, until one of answers arrives; returns it. Other keys are ignored
// without echo.
unsigned char ReadAnswer(Console& console, std::string_view answers);

// An input field of width characters: "(" + width "-" + ")" and a line end, one blank, then
// a line typed in capitals, at most width characters.
std::string InputField(Console& console, int width);

// Prints the text centred in 80 columns, with a line end (PrintLn) or without.
void PrintCentred(Console& console, int foreground, bool blink, std::string_view text,
                  bool line_end = true);

}  // namespace vdx
