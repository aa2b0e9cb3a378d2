#include "platform/proper_case.h"

#include "platform/ascii.h"

namespace vdx {

unsigned char CapitalLetter(unsigned char c) {
  if (c >= 'a' && c <= 'z') return AsciiUpper(c);
  switch (c) {
    case 0x81: return 0x9A;  // ü Ü
    case 0x82: return 0x90;  // é É
    case 0x84: return 0x8E;  // ä Ä
    case 0x86: return 0x8F;  // å Å
    case 0x87: return 0x80;  // ç Ç
    case 0x91: return 0x92;  // æ Æ
    case 0x94: return 0x99;  // ö Ö
    case 0xA4: return 0xA5;  // ñ Ñ
    case 0x83: case 0x85: case 0xA0: return 'A';             // â à á
    case 0x88: case 0x89: case 0x8A: return 'E';             // ê ë è
    case 0x8B: case 0x8C: case 0x8D: case 0xA1: return 'I';  // ï î ì í
    case 0x93: case 0x95: case 0xA2: return 'O';             // ô ò ó
    case 0x96: case 0x97: case 0xA3: return 'U';             // û ù ú
    case 0x98: return 'Y';                                   // ÿ
    default: return c;
  }
}

unsigned char SmallLetter(unsigned char c) {
  if (c >= 'A' && c <= 'Z') return static_cast<unsigned char>(c - 'A' + 'a');
  switch (c) {
    case 0x80: return 0x87;  // Ç ç
    case 0x8E: return 0x84;  // Ä ä
    case 0x8F: return 0x86;  // Å å
    case 0x90: return 0x82;  // É é
    case 0x92: return 0x91;  // Æ æ
    case 0x99: return 0x94;  // Ö ö
    case 0x9A: return 0x81;  // Ü ü
    case 0xA5: return 0xA4;  // Ñ ñ
    default: return c;
  }
}

std::string ProperCase(std::string_view text) {
  std::string out(text);
  for (size_t i = 0; i < out.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(out[i]);
    const bool word_start = i == 0 || out[i - 1] == ' ' || out[i - 1] == '-';
    out[i] = static_cast<char>(word_start ? CapitalLetter(c) : SmallLetter(c));
  }
  return out;
}

}  // namespace vdx
