#pragma once
// System -> Language Editor: the 30 texts of VENDAX.LAN in a scrolling list over the whole
// screen; Enter edits the highlighted text on the bottom row and writes that record back at
// once. The editor never creates VENDAX.LAN.

#include "platform/status.h"
#include "vdxcfg/config_context.h"

namespace vdx {

// Runs the editor until Esc. A missing VENDAX.LAN, or one with fewer than 30 texts, is
// reported in a box (naming where the shipped one is) and is no error: the editor returns to
// the menu, the file left as it is. A failure to read or write it otherwise is returned (the
// program ends with its run-time error).
Status LanguageEditor(ConfigContext& ctx);

}  // namespace vdx
