/*
 * Paints the item form on the cell screen. DrawItemWindow lays down the frame and the labels, and
 * ShowItem then replaces only the values inside it, so the window has to be on the screen first.
 * Rows come from ItemFieldRow and columns from constants, which keeps labels and values in line.
 * Legend, help text and the message prompt share row 25.
 */
#include "vdxcfg/item_view.h"

#include <array>

#include "platform/cp437.h"
#include "tui/draw.h"
#include "tui/shadow_box.h"
#include "tui/tui_screen.h"
#include "vdxcfg/item_actions.h"

namespace vdx {

using tui::Attr;

namespace {

constexpr unsigned char kClearAttr = Attr(15, 0);
// Option labels start at column 52 and are 10 wide, so they end at 61; column 62 stays blank
// before the value.
constexpr int kOptionValueColumn = 63;

// In the order of ItemField, since field n is looked up as entry n - 1.
constexpr std::array<std::string_view, kItemFieldCount> kLabels = {
    "Name     :", "Amount   :", "MarkUp   :", "Shipping :", "Sec.Level:",
    "MinSecLev:", "N.Credits:", "ExpiryDay:", "Options  :", "A Flags  :",
    "B Flags  :", "C Flags  :", "D Flags  :", "External :",
};

// In the order ShowItemOptions writes the values: the five attributes, then the four yes/no
// options. Changing one order alone would put values beside the wrong labels.
constexpr std::array<std::string_view, 9> kOptionLabels = {
    "No Kill  :", "Xfer Prty:", "Hidden   :", "Page Prty:", "Post Bill:",
    "Ship To  :", "Thank Msg:", "Sysop Msg:", "Recpt Msg:",
};

// Built on the first call and kept from then on, so the view that ItemHelpText returns does not
// dangle.
const std::array<std::string, kItemFieldCount>& HelpTexts() {
  static const std::array<std::string, kItemFieldCount> texts = {
      "Name of this item, eg: \"Full Membership\"",
      "How much does this item cost?",
      "What sort of mark-up percentage to add to Amount?",
      "How much does it cost to ship this item?",
      "What to upgrade users security level to. (0=Leave Alone)",
      "Minimum Security level required to access this option?",
      "How many Netmail Credits to add to users Credit field?",
      "Add how many \"Days\" to the users Subscription Expiry Date",
      "Which User flags should I switch (X) ON / (O) OFF / (-) LEAVE ?",
      "Which \"A\" flags should I switch (X) ON / (O) OFF / (-) LEAVE ?",
      "Which \"B\" flags should I switch (X) ON / (O) OFF / (-) LEAVE ?",
      "Which \"C\" flags should I switch (X) ON / (O) OFF / (-) LEAVE ?",
      "Which \"D\" flags should I switch (X) ON / (O) OFF / (-) LEAVE ?",
      "PathName/Command for external program to run after this option.",
  };
  return texts;
}

// A text cut to what fits between from and to (inclusive).
std::string Fit(std::string_view text, int from, int to) {
  // Columns 19 to 51 leave 33 characters, 19 to 74 leave 56; a shorter text is returned whole.
  return std::string(text.substr(0, static_cast<size_t>(to - from + 1)));
}

}  // namespace

std::string_view ItemFieldLabel(int field) { return kLabels[field - 1]; }
std::string_view ItemHelpText(int field) { return HelpTexts()[field - 1]; }

std::string MoneyShown(const Real48& value) { return value.MoneyText(); }

void DrawItemWindow(CellScreen& s) {
  tui::ShadowBox(s, 5, 4, 75, 21, 11, 0, 4);
  // Written after the box because it lies on the box's top row.
  tui::WriteAt(s, 55, 4, " Transaction Editor ", Attr(14, 1));
  for (int field = 1; field <= kItemFieldCount; ++field) {
    tui::WriteAt(s, kItemLabelColumn, ItemFieldRow(field), ItemFieldLabel(field), kItemLabelAttr);
  }
  tui::WriteAt(s, 54, 7, "Options", Attr(15, 0));
  for (size_t n = 0; n < kOptionLabels.size(); ++n) {
    tui::WriteAt(s, 52, 8 + static_cast<int>(n), kOptionLabels[n], kItemLabelAttr);
  }
}

void ShowItemOptions(CellScreen& s, const ItemRecord& item) {
  const uint8_t attributes[] = {item.NoKill, item.XferPriority, item.Hidden, item.PagePriority,
                                item.PostBill};
  // row runs on through both loops: the attributes take rows 8 to 12, the yes/no options 13 to 16.
  int row = 8;
  for (uint8_t a : attributes) {
    tui::WriteAt(s, kOptionValueColumn, row++, std::string(1, AttributeShown(a)), kItemValueAttr);
  }
  for (bool b : {item.ShipTo, item.ThankMsg, item.SysopMsg, item.ReceiptMsg}) {
    tui::WriteAt(s, kOptionValueColumn, row++, YesNoShown(b), kItemValueAttr);
  }
}

void ShowItemFlags(CellScreen& s, const ItemRecord& item, int set) {
  // Counts on the four flag fields being consecutive: A is field 10 on row 15, so set 3 (D) lands
  // on row 18.
  tui::WriteAt(s, kItemValueColumn, ItemFieldRow(kAFlagsField) + set, FlagSetShown(item, set),
               kItemValueAttr);
}

void ShowItem(CellScreen& s, const ItemRecord& item) {
  // Without clearing, a shorter value would leave the tail of the previous item's. Rows 6 (name)
  // and 19 (external) are cleared to column 74, but rows 7 to 18 only to 51, because the option
  // labels start at 52.
  tui::ClearColumns(s, 6, 19, 74, kClearAttr);
  for (int row = 7; row <= 18; ++row) tui::ClearColumns(s, row, 19, 51, kClearAttr);
  tui::ClearColumns(s, 19, 19, 74, kClearAttr);
  auto value = [&](int field, const std::string& text, int last_column) {
    tui::WriteAt(s, kItemValueColumn, ItemFieldRow(field), Fit(text, kItemValueColumn, last_column),
                 kItemValueAttr);
  };
  value(kNameField, item.Name, 74);
  value(kAmountField, MoneyShown(item.Amount), 51);
  value(kMarkUpField, MoneyShown(item.MarkUp) + "%", 51);
  value(kShippingField, MoneyShown(item.Shipping), 51);
  value(kSecLevelField, std::to_string(item.SecLevel), 51);
  value(kMinSecLevelField, std::to_string(item.MinSecLevel), 51);
  value(kNetCreditsField, std::to_string(item.NetCredits), 51);
  value(kExpiryField, std::to_string(item.ExpiryDays), 51);
  // The options field has no value of its own at column 19; its nine values are written by
  // ShowItemOptions below.
  for (int set = 0; set < 4; ++set) ShowItemFlags(s, item, set);
  value(kExternalField, item.External, 74);
  ShowItemOptions(s, item);
}

void ShowItemLegend(CellScreen& s) {
  // The key names go first, as one string with gaps: its blanks would wipe out the words written
  // into those gaps afterwards. "Enter-" fills columns 1 to 6, so "Edit" starts at 7.
  tui::WriteAt(s, 1, 25, "Enter-        F2-          Ins-               Del-", Attr(14, 0));
  tui::WriteAt(s, 7, 25, "Edit", kItemLabelAttr);
  tui::WriteAt(s, 18, 25, "Search", kItemLabelAttr);
  tui::WriteAt(s, 32, 25, "Insert Item", kItemLabelAttr);
  tui::WriteAt(s, 51, 25, "Delete Item", kItemLabelAttr);
}

void ShowItemHelp(CellScreen& s, int field) {
  tui::ClearRow(s, 25, kItemLabelAttr);
  tui::WriteCentred(s, 25, ItemHelpText(field), kItemLabelAttr);
}

void ShowItemMessage(tui::Toolkit& tk, std::string_view text, std::string_view more) {
  CellScreen& s = tk.cells();
  // Saved before anything is drawn, so the restore brings back row 25 as well as what the box
  // covers.
  tk.slots().SaveScreen(3);
  tui::ShadowBox(s, 9, 8, 70, 15, 11, 0, 4);
  tui::WriteAt(s, 61, 8, " Message ", Attr(14, 1));
  tui::WriteCentred(s, 11, text, kItemLabelAttr);
  if (!more.empty()) tui::WriteCentred(s, 12, more, kItemLabelAttr);
  tui::HideCursor(s);
  tui::ClearRow(s, 25, kItemLabelAttr);
  tui::WriteCentred(s, 25, "Press [any key] to continue...", kItemLabelAttr);
  tui::WaitAnyKey(tk.screen());
  tk.slots().RestoreScreen(3);
  tk.slots().DisposeScreen(3);
}

}  // namespace vdx
