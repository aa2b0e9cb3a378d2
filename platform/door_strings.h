#pragma once
// Small string helpers for the door's screens. Texts are CP437 byte strings.

#include <cstdint>
#include <string>
#include <string_view>

namespace vdx {

// The character that starts an embedded colour code: chr(11) "[" + background digit +
// foreground digit (hexadecimal, "0"-"9", "A"-"F").
constexpr char kColourCodeMark = 11;

// (width - visible length) div 2 blanks, then the text; embedded colour codes are not counted
// and stay in the text. Nothing is added after the text; no blanks when it is wider.
std::string Centre(std::string_view text, int width);
// count copies of ch; empty for 0 or less.
std::string Replicate(int count, char ch);
// The first width characters, or blanks in front up to width.
std::string PadLeft(std::string_view text, int width);
// The first width characters, or blanks after the text up to width.
std::string PadRight(std::string_view text, int width);
// The number in decimal, no padding.
std::string NumberText(int64_t number);
// The same for an unsigned count or offset.
std::string UnsignedText(uint64_t number);
// The first n blank-separated words joined by single blanks.
std::string FirstWords(std::string_view text, int n);
// The path with "\" appended when it is not empty and does not end in a separator
// (WithTrailingSeparator of platform/files.h).
std::string AddBackslash(std::string_view path);
// The separator a directory path uses: "/" for a Unix path (one with "/" and no "\"), "\"
// otherwise.
char SeparatorOf(std::string_view path);
// The path with its own separator appended when it is not empty and does not end in one.
std::string WithOwnSeparator(std::string_view path);
// The visible length of a text: its length without the embedded colour codes.
int VisibleLength(std::string_view text);

// a-z to A-Z; every other byte as it is.
unsigned char UpCase(unsigned char ch);
// The text with a-z upper-cased.
std::string UpperCase(std::string_view text);
// The text with leading and trailing blanks removed.
std::string Trim(std::string_view text);

}  // namespace vdx
