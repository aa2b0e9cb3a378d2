#pragma once
// The item manager's fixed form: the window with its labels, one item's values, the help
// line of each field and the manager's message box.

#include <string>
#include <string_view>

#include "records/item_record.h"
#include "tui/draw.h"
#include "tui/toolkit.h"

namespace vdx {

inline constexpr int kItemFieldCount = 14;
// Field numbers of the edit form (1-based), in label order.
enum ItemField {
  kNameField = 1,
  kAmountField,
  kMarkUpField,
  kShippingField,
  kSecLevelField,
  kMinSecLevelField,
  kNetCreditsField,
  kExpiryField,
  kOptionsField,
  kAFlagsField,
  kBFlagsField,
  kCFlagsField,
  kDFlagsField,
  kExternalField,
};

// The label of field n ("Name     :"), at column 8 on row 5 + n.
std::string_view ItemFieldLabel(int field);
inline int ItemFieldRow(int field) { return 5 + field; }
// The layout the view and the edit form share: labels from column 8 in light grey, values
// from column 19 in cyan.
inline constexpr int kItemLabelColumn = 8;
inline constexpr int kItemValueColumn = 19;
inline constexpr unsigned char kItemLabelAttr = tui::Attr(7, 0);
inline constexpr unsigned char kItemValueAttr = tui::Attr(3, 0);
// The help text of field n (CP437).
std::string_view ItemHelpText(int field);

// The window " Transaction Editor " with every label and no values.
void DrawItemWindow(CellScreen& s);
// Clears the value areas and writes the item's values in 3/0.
void ShowItem(CellScreen& s, const ItemRecord& item);
// The nine option values at column 63, rows 8 to 16.
void ShowItemOptions(CellScreen& s, const ItemRecord& item);
// The flag characters of set (0 = A .. 3 = D) on its row, columns 19 to 26.
void ShowItemFlags(CellScreen& s, const ItemRecord& item, int set);
// The key legend of the list view on row 25.
void ShowItemLegend(CellScreen& s);
// Clears row 25 and writes the help text of field n centred on it in 7/0.
void ShowItemHelp(CellScreen& s, int field);

// The message box: text centred in a " Message " box (and more on the row under it),
// "Press [any key] to continue..." on row 25, one key; the screen is put back afterwards
// (slot 3).
void ShowItemMessage(tui::Toolkit& tk, std::string_view text, std::string_view more = {});

// The value of a money field as shown: 2 decimals ("60.00").
std::string MoneyShown(const Real48& value);

}  // namespace vdx
