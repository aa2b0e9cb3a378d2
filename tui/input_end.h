#pragma once
// How a pick list, a field editor or a list ended: the toolkit's "last key".

#include "platform/pc_key.h"

namespace vdx::tui {

enum class EndKind {
  kEnter,  // Enter, or one of the extra ending keys of the field settings (see key)
  kEsc,    // Esc (or the right mouse button in a list)
  kMouse,  // a left mouse button press, at row/col
};

struct InputEnd {
  EndKind kind = EndKind::kEnter;
  PcKey key;        // the key that ended input; for kMouse none
  int row = 0;      // kMouse: where the button was pressed
  int col = 0;
  // Whether the edit was accepted (everything except Esc).
  bool accepted() const { return kind != EndKind::kEsc; }
  bool operator==(const InputEnd&) const = default;
};

}  // namespace vdx::tui
