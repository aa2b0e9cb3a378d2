#pragma once
// The way out of the configuration program: offers to make changed settings permanent.

#include "platform/status.h"
#include "vdxcfg/config_context.h"

namespace vdx {

// Whether the working copy differs from the baseline in a field the settings forms edit,
// other than the card flags and names (which the card form marks itself).
bool SettingsDiffer(const ConfigRecord& working, const ConfigRecord& baseline);

// Whether leaving now without the exit path would lose changed settings.
bool UnsavedChanges(const ConfigContext& ctx);

// The exit path. Sets ChangesMade when SettingsDiffer; when it is set, asks
// "Save Changes (Y,n) " (Y or Enter saves, N does not; Esc does not answer) and on yes
// replaces VENDAX.CFG whole with the working copy. Leaves the closing line on the cleared
// screen. A failed write (a read-only VENDAX.CFG included) is returned at once, the screen
// left as it was; the program then ends with its run-time error.
Status SaveOnExit(ConfigContext& ctx);

// The line the program leaves on the screen (CP437).
std::string ClosingLine();

}  // namespace vdx
