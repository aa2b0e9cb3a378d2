#pragma once
// The keys the toolkit and its forms look for, and small tests on them.

#include "platform/ascii.h"
#include "platform/pc_key.h"

namespace vdx::tui {

inline constexpr PcKey kEnterKey = CharKey(13);
inline constexpr PcKey kEscKey = CharKey(27);
inline constexpr PcKey kTabKey = CharKey(9);
inline constexpr PcKey kBackspaceKey = CharKey(8);
inline constexpr PcKey kSpaceKey = CharKey(' ');
inline constexpr PcKey kUpKey = ExtKey(scan::kUp);
inline constexpr PcKey kDownKey = ExtKey(scan::kDown);
inline constexpr PcKey kLeftKey = ExtKey(scan::kLeft);
inline constexpr PcKey kRightKey = ExtKey(scan::kRight);
inline constexpr PcKey kHomeKey = ExtKey(scan::kHome);
inline constexpr PcKey kEndKey = ExtKey(scan::kEnd);
inline constexpr PcKey kPgUpKey = ExtKey(scan::kPgUp);
inline constexpr PcKey kPgDnKey = ExtKey(scan::kPgDn);
inline constexpr PcKey kInsKey = ExtKey(scan::kIns);
inline constexpr PcKey kDelKey = ExtKey(scan::kDel);
inline constexpr PcKey kShiftTabKey = ExtKey(scan::kShiftTab);
inline constexpr PcKey kF2Key = ExtKey(scan::kF2);
inline constexpr PcKey kF10Key = ExtKey(scan::kF10);

// Ctrl-Enter: a line feed (code 10) or the Enter key's scan code with no character.
constexpr bool IsCtrlEnter(PcKey key) {
  return key == CharKey(10) || key == ExtKey(scan::kCtrlEnter);
}

// ASCII upper case of a key's character (UpCase: only a-z change); 0 for a two-byte key.
constexpr unsigned char UpperChar(PcKey key) {
  if (key.ch == 0) return 0;
  return AsciiUpper(static_cast<unsigned char>(key.ch));
}

}  // namespace vdx::tui
