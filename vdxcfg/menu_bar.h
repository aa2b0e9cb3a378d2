#pragma once
// The configuration program's frame: the background screen, the menu bar with its
// pull-downs, and the dimmed frame of the pull-down a pick came from, left behind the form.

#include <string>
#include <vector>

#include "platform/cell_screen.h"
#include "tui/pull_menu.h"

namespace vdx {

// The menu bar's headings (main picks) and their picks (sub picks), 1-based.
enum MainPick { kFileMenu = 1, kSystemMenu = 2, kOptionsMenu = 3, kItemMenu = 4 };
enum FilePick { kInfoPick = 1, kDosShellPick = 2, kExitPick = 3 };
enum SystemPick {
  kPathsPick = 1,
  kMessageDetailsPick = 2,
  kMiscOptionsPick = 3,
  kLanguagePick = 4
};
enum OptionsPick { kActiveOptionsPick = 1, kActiveCardsPick = 2 };
enum ItemPick { kTransactionEditorPick = 1 };

// The menu definition handed to the pull-down menu (headings begin with "\").
const std::vector<std::string>& MenuDefinition();
// Where the bar and the pull-downs stand and how they are coloured.
tui::MenuSettings MenuLayout();

// The background: cursor hidden, rows 3-23 filled with "░" in 7/0, "═" across row 2 and "─"
// across row 24 in 1/0, the program's name centred on row 10 in 0/7.
void DrawBackground(CellScreen& s);

// The frame of the pull-down of main_pick drawn again in style 99 (inside untouched) in 1/0.
void DrawDimmedFrame(CellScreen& s, int main_pick);

}  // namespace vdx
