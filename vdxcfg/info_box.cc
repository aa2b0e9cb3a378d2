/*
 * Draws the Info box over the saved screen, waits for a key and puts the screen back, with the
 * cursor hidden meanwhile. The sealing state picks one line of the text, and a DESQview version,
 * when given, calls for a taller box.
 */
#include "vdxcfg/info_box.h"

#include <string>

#include "platform/cp437.h"
#include "tui/draw.h"
#include "tui/shadow_box.h"

namespace vdx {

using tui::Attr;

std::string CardSealingText(SealingKey::State state) {
  switch (state) {
    case SealingKey::State::kOn: return "Card numbers: sealed to VENDAX.PUB";
    case SealingKey::State::kUnusable: return "VENDAX.PUB unusable: the door takes no order";
    // Leaves the switch for the return below, which also covers a value outside the enumerators.
    case SealingKey::State::kOff: break;
  }
  return "Card numbers: in clear in VENDAX.TRA";
}

void ShowInfo(tui::Toolkit& tk, SealingKey::State sealing,
              std::optional<DesqviewVersion> desqview) {
  CellScreen& s = tk.cells();
  tui::HideCursor(s);
  tk.slots().SaveScreen(4);
  if (desqview) {
    // The bottom is row 21 instead of 19, since the version line goes on row 19, the other box's
    // bottom edge.
    tui::ShadowBox(s, 15, 9, 65, 21, 11, 0, 4);
    tui::WriteCentred(
        s, 19,
        Cp437FromUtf8("■ Running Under DESQview version " + std::to_string(desqview->major) + "." +
                      std::to_string(desqview->minor) + " ■"),
        Attr(11, 0));
  } else {
    tui::ShadowBox(s, 15, 9, 65, 19, 11, 0, 4);
  }
  tui::WriteAt(s, 52, 9, " Information ", Attr(14, 1));
  tui::WriteCentred(s, 11, "Vendax Config;", Attr(15, 0));
  tui::WriteCentred(s, 12, "Version 1.10", Attr(15, 0));
  tui::WriteCentred(s, 15, CardSealingText(sealing), Attr(7, 0));
  tui::WriteCentred(s, 25, "Press [ any key ] To Continue...", Attr(10, 0));
  tui::WaitAnyKey(tk.screen());
  tk.slots().RestoreScreen(4);
  tk.slots().DisposeScreen(4);
  tui::ShowCursor(s);
}

}  // namespace vdx
