#pragma once
// The 16 PC text colours and the colour of a piece of text: a background, a foreground and
// a blink flag. Colour numbers: 0 black, 1 blue, 2 green, 3 cyan, 4 red, 5 magenta, 6 brown,
// 7 light grey, 8-15 the bright forms (dark grey, light blue, ... white). Texts name a colour
// change as two hexadecimal digits, background first; a background digit above 7 means
// blink.

namespace vdx {

namespace pc {
constexpr int kBlack = 0;
constexpr int kBlue = 1;
constexpr int kGreen = 2;
constexpr int kCyan = 3;
constexpr int kRed = 4;
constexpr int kMagenta = 5;
constexpr int kBrown = 6;
constexpr int kLightGrey = 7;
constexpr int kDarkGrey = 8;
constexpr int kLightBlue = 9;
constexpr int kLightGreen = 10;
constexpr int kLightCyan = 11;
constexpr int kLightRed = 12;
constexpr int kLightMagenta = 13;
constexpr int kYellow = 14;
constexpr int kWhite = 15;
}  // namespace pc

struct PcColour {
  int background = pc::kBlack;
  int foreground = pc::kWhite;
  bool blink = false;

  bool operator==(const PcColour&) const = default;
};

// A foreground on black, not blinking: the colour most of the door's texts use.
constexpr PcColour OnBlack(int foreground) { return PcColour{pc::kBlack, foreground, false}; }

// The value of one hexadecimal digit of a colour code, "0"-"9", "A"-"F" or "a"-"f"; any
// other character counts as 0.
constexpr int ColourDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return 0;
}

// The colour two code digits name: background digit above 7 blinks (and counts minus 8).
constexpr PcColour ColourFromCode(char background_digit, char foreground_digit) {
  const int background = ColourDigit(background_digit);
  return PcColour{background & 7, ColourDigit(foreground_digit), background > 7};
}

}  // namespace vdx
