#pragma once
// Upper-casing of ASCII letters, the one way the program folds case in names, paths, keys
// and settings, and lower-casing where a stored format asks for it. Every other byte
// (CP437's accented letters among them) stays as it is.

#include <string>
#include <string_view>

namespace vdx {

constexpr char AsciiUpper(char c) {
  return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}
constexpr unsigned char AsciiUpper(unsigned char c) {
  return static_cast<unsigned char>(AsciiUpper(static_cast<char>(c)));
}
constexpr char AsciiLower(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

inline void AsciiUpperInPlace(std::string& text) {
  for (char& c : text) c = AsciiUpper(c);
}

inline std::string AsciiUpperCase(std::string_view text) {
  std::string upper(text);
  AsciiUpperInPlace(upper);
  return upper;
}

}  // namespace vdx
