#pragma once
// Names as the door shows them: code page 437 letters in capitals and small letters, and the
// proper case of a name.

#include <string>
#include <string_view>

namespace vdx {

// The capital of a code page 437 letter: a-z, ü é ä å ç æ ö ñ to their capitals, accented
// small letters without a capital in the code page (â à á ê ë è ï î ì í ô ò ó û ù ú ÿ) to the
// plain capital; every other character as it is.
unsigned char CapitalLetter(unsigned char c);
// The small letter of a code page 437 capital: A-Z and Ç Ä Å É Æ Ö Ü Ñ; every other character
// as it is.
unsigned char SmallLetter(unsigned char c);

// The text with the first letter and every letter after a blank or "-" in upper case and all
// other letters in lower case, by CapitalLetter and SmallLetter.
std::string ProperCase(std::string_view text);

}  // namespace vdx
