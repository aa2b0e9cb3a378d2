#pragma once
// System -> Language Editor: the 30 texts of VENDAX.LAN in a scrolling list over the whole
// screen; Enter edits the highlighted text on the bottom row and writes that record back at
// once. The editor never creates VENDAX.LAN.

#include "config/config_context.h"
#include "shared/record_status.h"

namespace vdx {

// Runs the editor until Esc. A missing VENDAX.LAN is reported on screen and is no error; a
// file with fewer than 30 texts, or a failure to read or write it, is returned (the program
// ends with its run-time error).
RecordStatus LanguageEditor(ConfigContext& ctx);

}  // namespace vdx
