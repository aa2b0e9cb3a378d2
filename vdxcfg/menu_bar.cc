/*
 * Holds the main menu as data and draws what surrounds it. MenuDefinition gives the headings and
 * their picks, MenuLayout the positions and colours; DrawDimmedFrame uses both to work out where a
 * pull-down stands and draws its frame there in colour 1 instead of the menu's 11.
 */
#include "vdxcfg/menu_bar.h"

#include "tui/draw.h"
#include "tui/shadow_box.h"
#include "vdxcfg/glyph.h"

namespace vdx {

using tui::Attr;

const std::vector<std::string>& MenuDefinition() {
  // One line per heading: the heading, then its picks.
  // clang-format off
  static const std::vector<std::string> definition = {
      "\\ File ",         "Info         ", "DOS Shell    ", "Exit         ",
      "\\ System ",       "Paths           ", "Message Details ", "Misc Options    ",
                          "Language Editor ",
      "\\ Options ",      "Active Options  ", "Active C/Cards  ",
      "\\ Item Manager ", "Transaction Editor",
      "\\\\",
  };
  // clang-format on
  return definition;
}

tui::MenuSettings MenuLayout() {
  tui::MenuSettings m;
  m.bar_row = 1;
  m.pull_top = 2;
  m.first_column = 9;
  m.gap = 7;
  // One left column for each heading, in the order of MenuDefinition, so a new heading needs an
  // entry here too.
  m.pull_left = {2, 19, 34, 50};
  m.frame_style = 4;
  m.frame_fg = 11;
  m.frame_bg = 0;
  m.text_attr = Attr(7, 0);
  m.hotkey_attr = Attr(15, 0);
  m.highlight_attr = Attr(1, 7);
  m.remove_after = false;
  return m;
}

void DrawBackground(CellScreen& s) {
  tui::HideCursor(s);
  tui::FillArea(s, 1, 3, 80, 23, Glyph("░"), Attr(7, 0));
  tui::RepeatChar(s, 1, 2, Glyph("═"), 80, Attr(1, 0));
  tui::RepeatChar(s, 1, 24, Glyph("─"), 80, Attr(1, 0));
  tui::WriteCentred(s, 10, "  Vendax; Config 1.10  ", Attr(0, 7));
}

void DrawDimmedFrame(CellScreen& s, int main_pick) {
  const std::vector<tui::MenuHeading> menu = tui::ParseMenu(MenuDefinition());
  // main_pick is 1-based; 0 or a number past the last heading draws nothing.
  if (main_pick < 1 || main_pick > static_cast<int>(menu.size())) return;
  const tui::MenuRect r = tui::PullDownRect(menu, MenuLayout(), main_pick);
  tui::ShadowBox(s, r.x1, r.y1, r.x2, r.y2, 1, 0, 99);
}

}  // namespace vdx
