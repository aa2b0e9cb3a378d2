#pragma once
// The pull-down menu: a bar of headings on one row, each with a pull-down of picks.

#include <string>
#include <string_view>
#include <vector>

#include "tui/draw.h"
#include "tui/toolkit.h"

namespace vdx::tui {

// A menu definition parsed: each heading with its picks.
struct MenuHeading {
  std::string title;               // as shown on the bar (the text after the "\")
  std::vector<std::string> picks;  // as shown in the pull-down
};

// Parses a definition: a string beginning with "\" is a heading, the strings after it up to
// the next heading its picks, and "\\" ends the list (strings after it are ignored; without
// it the list ends with the vector). At most 60 strings of at most 30 characters are read
// (longer strings are cut); picks before the first heading and headings without picks are
// dropped.
std::vector<MenuHeading> ParseMenu(const std::vector<std::string>& definition);

// The hot key of a heading or pick: its first capital letter A-Z, or 0 when it has none.
unsigned char HotKeyOf(std::string_view text);

// Where the menu stands and how it looks.
struct MenuSettings {
  int bar_row = 1;
  int pull_top = 2;           // row of the pull-downs' top frame line
  int first_column = 9;       // column of the first heading on the bar
  int gap = 7;                // columns between one heading's end and the next
  std::vector<int> pull_left; // left frame column of each pull-down; missing entries:
                              // the heading's column - 3
  int frame_style = 4;
  int frame_fg = 11;
  int frame_bg = 0;
  unsigned char text_attr = Attr(7, 0);       // bar and pick texts
  unsigned char hotkey_attr = Attr(15, 0);    // the hot-key letter
  unsigned char highlight_attr = Attr(1, 7);  // the highlighted heading or pick
  bool remove_after = false;  // put back what the menu covered when it ends
};

// A frame rectangle, inclusive columns x1..x2 and rows y1..y2.
struct MenuRect {
  int x1 = 0, y1 = 0, x2 = 0, y2 = 0;
};

// The bar column of heading main (1-based).
int HeadingColumn(const std::vector<MenuHeading>& menu, const MenuSettings& settings, int main);
// The frame rectangle of heading main's pull-down: pick width + 4 columns wide, one row per
// pick plus the two frame rows, from settings.pull_top down.
MenuRect PullDownRect(const std::vector<MenuHeading>& menu, const MenuSettings& settings,
                      int main);

// Runs the menu. It opens with heading main_pick highlighted (1 when out of range) and, when
// sub_pick is not 0, that pull-down open on that pick. Left/Right move along the bar
// (wrapping, keeping a pull-down open), Up/Down within the pull-down (wrapping; Down or
// Enter on the bar opens it), Home/End go to the first/last entry, a letter goes to the next
// entry with that hot key (choosing it when no other entry of the same pull-down has that
// key; on the bar it opens that pull-down), Enter or a left click on a pick chooses it, a
// click on a heading opens it. Esc (or the right button) in a pull-down closes it; on the bar
// it ends the menu. Returns true with main_pick and sub_pick (both 1-based) set to the
// choice, or false with both 0 after Esc on the bar.
bool PullMenu(Toolkit& tk, const std::vector<std::string>& definition,
              const MenuSettings& settings, int& main_pick, int& sub_pick);

}  // namespace vdx::tui
