#pragma once
// Keys as the PC keyboard gives them: an ordinary character, or a two-byte key (a 0 followed
// by the scan code) for function keys, cursor keys and Alt combinations. Only the local
// keyboard produces two-byte keys; the caller's line gives characters.

#include <cstdint>

namespace vdx {

struct PcKey {
  unsigned char ch = 0;    // the character; 0 for a two-byte key
  unsigned char scan = 0;  // the scan code of a two-byte key
  bool extended() const { return ch == 0; }
  bool operator==(const PcKey&) const = default;
};

constexpr PcKey CharKey(unsigned char c) { return PcKey{c, 0}; }
constexpr PcKey ExtKey(unsigned char scan) { return PcKey{0, scan}; }

// Scan codes of the two-byte keys.
namespace scan {
constexpr unsigned char kF1 = 59, kF2 = 60, kF3 = 61, kF4 = 62, kF5 = 63, kF6 = 64, kF7 = 65,
                        kF8 = 66, kF9 = 67, kF10 = 68;
constexpr unsigned char kHome = 71, kUp = 72, kPgUp = 73, kLeft = 75, kRight = 77, kEnd = 79,
                        kDown = 80, kPgDn = 81, kIns = 82, kDel = 83;
constexpr unsigned char kShiftTab = 15;
constexpr unsigned char kCtrlEnter = 28;  // reported as the Enter key's scan with ch 0
// Alt + letter: the scan code of the letter's key.
constexpr unsigned char kAltQ = 16, kAltW = 17, kAltE = 18, kAltR = 19, kAltT = 20, kAltY = 21,
                        kAltU = 22, kAltI = 23, kAltO = 24, kAltP = 25, kAltA = 30, kAltS = 31,
                        kAltD = 32, kAltF = 33, kAltG = 34, kAltH = 35, kAltJ = 36, kAltK = 37,
                        kAltL = 38, kAltZ = 44, kAltX = 45, kAltC = 46, kAltV = 47, kAltB = 48,
                        kAltN = 49, kAltM = 50;
// The scan code of Alt + an ASCII letter (either case), or 0 for anything else.
constexpr unsigned char AltScanFor(char letter) {
  constexpr unsigned char table[26] = {30, 48, 46, 32, 18, 33, 34, 35, 23, 36, 37, 38, 50,
                                       49, 24, 25, 16, 19, 31, 20, 22, 47, 17, 45, 21, 44};
  if (letter >= 'a' && letter <= 'z') return table[letter - 'a'];
  if (letter >= 'A' && letter <= 'Z') return table[letter - 'A'];
  return 0;
}
}  // namespace scan

// A key or a mouse action from the local terminal.
struct InputEvent {
  enum class Kind { kKey, kMouse, kResize };
  Kind kind = Kind::kKey;
  PcKey key;
  // Mouse: cell position (1-based) and buttons as a bit set (1 left, 2 right, 4 middle);
  // pressed tells a press from a release.
  int row = 0;
  int col = 0;
  int buttons = 0;
  bool pressed = false;
};

}  // namespace vdx
