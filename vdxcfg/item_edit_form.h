#pragma once
// The item manager's edit form: the sysop moves between the fourteen fields with the cursor
// keys, edits one with Enter, and on leaving is asked whether to keep the changes.

#include "records/item_record.h"
#include "tui/toolkit.h"

namespace vdx {

// Edits a copy of item on the item form already on screen (its values shown). When a field
// was changed and the sysop answers Y to "Save Changes? (Y/N) :", the copy replaces *item and
// the result is true; otherwise *item is untouched. Nothing is written to disk here.
bool EditItemForm(tui::Toolkit& tk, ItemRecord* item);

// The Options sub-form over the options column: Enter steps an attribute action or toggles
// a yes/no option of *edit, until Esc. Returns whether any option was changed.
bool ItemOptionsForm(tui::Toolkit& tk, ItemRecord* edit);

// The Flags sub-form of flag set (0 = A .. 3 = D): Enter on #n steps flag n, until Esc.
void ItemFlagsForm(tui::Toolkit& tk, ItemRecord* edit, int set);

}  // namespace vdx
