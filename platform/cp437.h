#pragma once
// Code page 437, the character set of everything Vendax reads, stores, shows and sends.
// Strings inside the program are CP437 byte strings; texts written in the source with box or
// block characters are converted once with Cp437FromUtf8.

#include <string>
#include <string_view>

namespace vdx {

// The Unicode character that the PC shows for a CP437 byte. Bytes 1-31 and 127 give the PC's
// glyphs (☺, ♥, ...); 0 gives a blank.
char32_t Cp437ToUnicode(unsigned char byte);

// CP437 text as UTF-8, every byte through Cp437ToUnicode except that, when keep_controls is
// set, bytes below 32 and 127 pass through unchanged (CR, LF, ESC, BEL stay controls).
std::string Utf8FromCp437(std::string_view cp437, bool keep_controls = true);

// UTF-8 text as CP437. ASCII passes through; other characters map to their CP437 byte;
// characters CP437 lacks, and malformed UTF-8, become '?'.
std::string Cp437FromUtf8(std::string_view utf8);

// Appends the UTF-8 form of one Unicode character.
void AppendUtf8(std::string& out, char32_t c);

}  // namespace vdx
