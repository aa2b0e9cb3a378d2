#pragma once
// File -> Info: the program's name and version in a box until a key is pressed, and whether
// the door seals card numbers.

#include <optional>

#include "sealing/key_files.h"
#include "tui/toolkit.h"

namespace vdx {

// The version of a DESQview-like multitasker the program runs under. None exists on this
// system, so the real program passes nothing; the box then is the shorter one.
struct DesqviewVersion {
  int major = 0;
  int minor = 0;
};

// What the Info box says of card numbers with the sealing key in that state.
std::string CardSealingText(SealingKey::State state);

// Shows the Info box over the screen (saved in slot 4 and put back after one key); sealing
// is the state of the door directory's sealing key.
void ShowInfo(tui::Toolkit& tk, SealingKey::State sealing,
              std::optional<DesqviewVersion> desqview = std::nullopt);

}  // namespace vdx
