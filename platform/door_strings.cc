/*
 * Measures, centres, pads and cuts the byte strings of the screens; every function returns a new
 * value and keeps no state. VisibleLength and Centre leave embedded colour codes out of the count,
 * while PadLeft and PadRight count every byte, so a text with a code in it comes out of them
 * visibly narrower than the width asked for.
 */
#include "platform/door_strings.h"

#include <algorithm>

#include "platform/ascii.h"
#include "platform/files.h"

namespace vdx {

int VisibleLength(std::string_view text) {
  int length = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == kColourCodeMark && i + 1 < text.size() && text[i + 1] == '[') {
      // The loop's own ++i takes the fourth byte of the code. A code cut short by the end of the
      // text moves i past the size, which just ends the loop.
      i += 3;  // the mark, "[" and the two digits
      continue;
    }
    ++length;
  }
  return length;
}

std::string Centre(std::string_view text, int width) {
  const int blanks = std::max(0, (width - VisibleLength(text)) / 2);
  std::string out(static_cast<size_t>(blanks), ' ');
  out.append(text);
  return out;
}

std::string Replicate(int count, char ch) {
  return count > 0 ? std::string(static_cast<size_t>(count), ch) : std::string();
}

std::string PadLeft(std::string_view text, int width) {
  if (width <= 0) return {};
  const size_t w = static_cast<size_t>(width);
  // A text that is too long loses its end, not its start, although the blanks go in front:
  // "abcdef" at width 3 gives "abc".
  if (text.size() >= w) return std::string(text.substr(0, w));
  return std::string(w - text.size(), ' ') + std::string(text);
}

std::string PadRight(std::string_view text, int width) {
  if (width <= 0) return {};
  const size_t w = static_cast<size_t>(width);
  if (text.size() >= w) return std::string(text.substr(0, w));
  return std::string(text) + std::string(w - text.size(), ' ');
}

std::string NumberText(int64_t number) { return std::to_string(number); }

std::string UnsignedText(uint64_t number) { return std::to_string(number); }

std::string FirstWords(std::string_view text, int n) {
  std::string out;
  int words = 0;
  size_t i = 0;
  while (words < n) {
    while (i < text.size() && text[i] == ' ') ++i;
    // Fewer than n words: what was found so far is the result, without a blank at its end.
    if (i >= text.size()) break;
    size_t end = text.find(' ', i);
    if (end == std::string_view::npos) end = text.size();
    if (!out.empty()) out += ' ';
    out.append(text.substr(i, end - i));
    ++words;
    i = end;
  }
  return out;
}

std::string AddBackslash(std::string_view path) {
  return WithTrailingSeparator(path);
}

// A path with neither separator, or with both, counts as a DOS path: "RA" and "C:\RA/X" both give
// "\".
char SeparatorOf(std::string_view path) {
  return path.find('/') != std::string_view::npos && path.find('\\') == std::string_view::npos
             ? '/'
             : '\\';
}

std::string WithOwnSeparator(std::string_view path) {
  std::string out(path);
  if (!out.empty() && out.back() != '\\' && out.back() != '/') out += SeparatorOf(path);
  return out;
}

unsigned char UpCase(unsigned char ch) { return AsciiUpper(ch); }

std::string UpperCase(std::string_view text) { return AsciiUpperCase(text); }

std::string Trim(std::string_view text) {
  size_t b = text.find_first_not_of(' ');
  // A text of blanks alone stops here, so the search from the end below is sure to find a
  // character.
  if (b == std::string_view::npos) return {};
  size_t e = text.find_last_not_of(' ');
  return std::string(text.substr(b, e - b + 1));
}

}  // namespace vdx
