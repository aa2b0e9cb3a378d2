#pragma once
// File -> Info: the program's name and version in a box until a key is pressed.

#include <optional>

#include "platform/tui/toolkit.h"

namespace vdx {

// The version of a DESQview-like multitasker the program runs under. None exists on this
// system, so the real program passes nothing; the box then is the shorter one.
struct DesqviewVersion {
  int major = 0;
  int minor = 0;
};

// Shows the Info box over the screen (saved in slot 4 and put back after one key).
void ShowInfo(tui::Toolkit& tk, std::optional<DesqviewVersion> desqview = std::nullopt);

}  // namespace vdx
