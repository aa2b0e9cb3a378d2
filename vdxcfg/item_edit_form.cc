/*
 * Lets the user change one item in memory on a form that is already drawn. EditItemForm moves a
 * highlight over the field labels and works on a copy of the record; EditField reads one value
 * into that copy and redraws it, handing options and flags to two boxes of their own. Only a Y to
 * the closing question puts the copy into the caller's item. The boxes borrow screen slot 1 and
 * the question slot 2, each restored and disposed before its function returns.
 */
#include "vdxcfg/item_edit_form.h"

#include <cmath>
#include <string>

#include "tui/draw.h"
#include "tui/field_editors.h"
#include "tui/field_settings.h"
#include "tui/keys.h"
#include "tui/number_fields.h"
#include "tui/pick_list.h"
#include "tui/shadow_box.h"
#include "vdxcfg/item_actions.h"
#include "vdxcfg/item_view.h"

namespace vdx {

using tui::Attr;

namespace {

constexpr unsigned char kHighlightAttr = Attr(1, 7);

void ShowLabel(CellScreen& s, int field, unsigned char attr) {
  tui::WriteAt(s, kItemLabelColumn, ItemFieldRow(field), ItemFieldLabel(field), attr);
}

// Edits a money field; the stored 6-byte real changes only when a different value was
// accepted, so an untouched odd value keeps its bytes.
void EditMoney(tui::Toolkit& tk, int row, int width, double max, Real48* value) {
  const double before = value->ToDouble();
  double r = before;
  tui::ReadReal(tk, kItemValueColumn, row, width, r, 0, max);
  // Rounds to whole cents, because a double product can land just below: 4.35 * 100 gives
  // 434.999..., which llround turns into 435 where a cast would give 434.
  if (r != before) *value = Real48::FromCents(std::llround(r * 100));
}

// Waits for Y or N (either case) and says which.
bool AskYes(tui::TuiScreen& screen) {
  for (;;) {
    const unsigned char c = tui::UpperChar(tui::WaitKey(screen));
    if (c == 'Y') return true;
    if (c == 'N') return false;
  }
}

// Edits the current field of *edit. Returns whether it now differs from the stored item (or,
// for the options, whether one was changed).
bool EditField(tui::Toolkit& tk, const ItemRecord& stored, ItemRecord* edit, int field) {
  CellScreen& s = tk.cells();
  const int row = ItemFieldRow(field);
  bool changed = false;
  // The readers write straight into *edit, and each result is a comparison with the stored item,
  // not with the value before this edit. Typing the stored value back therefore gives false.
  switch (field) {
    case kNameField:
      tui::ReadString(tk, kItemValueColumn, row, 55, edit->Name);
      changed = edit->Name != stored.Name;
      break;
    case kAmountField:
      EditMoney(tk, row, 10, 9999999.99, &edit->Amount);
      changed = edit->Amount != stored.Amount;
      break;
    case kMarkUpField:
      EditMoney(tk, row, 6, 100, &edit->MarkUp);
      changed = edit->MarkUp != stored.MarkUp;
      break;
    case kShippingField:
      EditMoney(tk, row, 10, 9999999.99, &edit->Shipping);
      changed = edit->Shipping != stored.Shipping;
      break;
    case kSecLevelField:
      tui::ReadWord(tk, kItemValueColumn, row, 5, edit->SecLevel, 0, 65535);
      changed = edit->SecLevel != stored.SecLevel;
      break;
    case kMinSecLevelField:
      tui::ReadWord(tk, kItemValueColumn, row, 5, edit->MinSecLevel, 0, 65535);
      changed = edit->MinSecLevel != stored.MinSecLevel;
      break;
    case kNetCreditsField:
      tui::ReadLongInt(tk, kItemValueColumn, row, 10, edit->NetCredits, 0, 2147483647);
      changed = edit->NetCredits != stored.NetCredits;
      break;
    case kExpiryField:
      tui::ReadWord(tk, kItemValueColumn, row, 5, edit->ExpiryDays, 0, 65535);
      changed = edit->ExpiryDays != stored.ExpiryDays;
      break;
    case kOptionsField: return ItemOptionsForm(tk, edit);
    case kAFlagsField:
    case kBFlagsField:
    case kCFlagsField:
    case kDFlagsField: {
      // Turns the field into a set index: kAFlagsField gives 0 and the D field 3, which needs the
      // four constants to stay consecutive.
      const int set = field - kAFlagsField;
      ItemFlagsForm(tk, edit, set);
      ShowItemFlags(s, *edit, set);
      return edit->FlagsFirst[set] != stored.FlagsFirst[set] ||
             edit->FlagsSecond[set] != stored.FlagsSecond[set];
    }
    case kExternalField: {
      tui::ReadString(tk, kItemValueColumn, row, 55, edit->External);
      const size_t first = edit->External.find_first_not_of(' ');
      // Drops leading blanks before the comparison: "  UPDATE /X" has first = 2 and becomes
      // "UPDATE /X". A text of blanks alone gives npos and is erased whole.
      edit->External.erase(0, first == std::string::npos ? edit->External.size() : first);
      changed = edit->External != stored.External;
      break;
    }
  }
  // The value area of the row, cleared and written again.
  const int last = (field == kNameField || field == kExternalField) ? 74 : 51;
  // The two text fields own the row up to column 74; the others stop at 51, because the options
  // column begins at 52. Clearing first removes the tail of a longer old value.
  tui::ClearColumns(s, row, kItemValueColumn, last, Attr(15, 0));
  std::string shown;
  switch (field) {
    case kNameField: shown = edit->Name; break;
    case kAmountField: shown = MoneyShown(edit->Amount); break;
    case kMarkUpField: shown = MoneyShown(edit->MarkUp) + "%"; break;
    case kShippingField: shown = MoneyShown(edit->Shipping); break;
    case kSecLevelField: shown = std::to_string(edit->SecLevel); break;
    case kMinSecLevelField: shown = std::to_string(edit->MinSecLevel); break;
    case kNetCreditsField: shown = std::to_string(edit->NetCredits); break;
    case kExpiryField: shown = std::to_string(edit->ExpiryDays); break;
    case kExternalField: shown = edit->External; break;
  }
  tui::WriteAt(s, kItemValueColumn, row,
               shown.substr(0, static_cast<size_t>(last - kItemValueColumn + 1)),
               kItemValueAttr);
  return changed;
}

}  // namespace

bool ItemOptionsForm(tui::Toolkit& tk, ItemRecord* edit) {
  CellScreen& s = tk.cells();
  tk.slots().SaveScreen(1);
  tui::ShadowBox(s, 50, 6, 66, 18, 11, 0, 4);
  tui::WriteAt(s, 59, 6, "Options", Attr(14, 1));
  ShowItemOptions(s, *edit);
  // Both arrays must keep the order of the words in the pick list: pick 2 steps attributes[1],
  // Xfer_Prty, and pick 7 flips yes_no[1], Thank_Msg.
  uint8_t* attributes[] = {&edit->NoKill, &edit->XferPriority, &edit->Hidden, &edit->PagePriority,
                           &edit->PostBill};
  bool* yes_no[] = {&edit->ShipTo, &edit->ThankMsg, &edit->SysopMsg, &edit->ReceiptMsg};
  bool changed = false;
  int pick = 1;
  for (;;) {
    const tui::InputEnd end = tui::PickList(
        tk, 52, 8, "",
        "^ No_Kill Xfer_Prty Hidden Page_Prty Post_Bill Ship_To Thank_Msg Sysop_Msg Recpt_Msg",
        pick);
    if (!end.accepted()) break;
    if (pick >= 1 && pick <= 5) {
      *attributes[pick - 1] = StepAttribute(*attributes[pick - 1]);
    } else if (pick >= 6 && pick <= 9) {
      *yes_no[pick - 6] = !*yes_no[pick - 6];
    } else {
      continue;
    }
    // Stays true even when later picks bring an option back to its first value.
    changed = true;
    ShowItemOptions(s, *edit);
  }
  tk.slots().RestoreScreen(1);
  tk.slots().DisposeScreen(1);
  // The restored cells show the options as they were before the box opened, so the column must be
  // drawn again after the restore.
  ShowItemOptions(s, *edit);
  return changed;
}

void ItemFlagsForm(tui::Toolkit& tk, ItemRecord* edit, int set) {
  CellScreen& s = tk.cells();
  tk.slots().SaveScreen(1);
  tui::ShadowBox(s, 60, 6, 67, 17, 11, 0, 4);
  tui::WriteAt(s, 62, 6, "Flags", Attr(14, 1));
  // The sub-form works on a copy of the set's two masks.
  ItemRecord flags;
  flags.FlagsFirst[set] = edit->FlagsFirst[set];
  flags.FlagsSecond[set] = edit->FlagsSecond[set];
  int pick = 1;
  for (;;) {
    const std::string shown = FlagSetShown(flags, set);
    // Character n of the string belongs to flag n + 1 and lands on row 8 + n, beside the list
    // entry it describes.
    for (int n = 0; n < 8; ++n) tui::WriteAt(s, 65, 8 + n, shown.substr(n, 1), kItemValueAttr);
    const tui::InputEnd end = tui::PickList(tk, 62, 8, "", "^ #1 #2 #3 #4 #5 #6 #7 #8", pick);
    if (!end.accepted()) break;
    if (pick >= 1 && pick <= 8) flags.CycleFlagAction(set, pick);
  }
  tk.slots().RestoreScreen(1);
  tk.slots().DisposeScreen(1);
  // Esc is the way out and also keeps the result: the masks go back unconditionally, and EditField
  // finds out by comparing whether they differ.
  edit->FlagsFirst[set] = flags.FlagsFirst[set];
  edit->FlagsSecond[set] = flags.FlagsSecond[set];
}

bool EditItemForm(tui::Toolkit& tk, ItemRecord* item) {
  CellScreen& s = tk.cells();
  ItemRecord edit = *item;
  bool edited = false;
  int field = kNameField;
  ShowLabel(s, field, kHighlightAttr);
  ShowItemHelp(s, field);
  for (;;) {
    // Set on each turn, because editing a field switches the same settings to the field style.
    tui::SetPickStyle(tk.fields());
    const PcKey key = tui::WaitKey(tk.screen());
    const int previous = field;
    bool leave = false;
    if (key == tui::kUpKey || key == tui::kLeftKey) {
      field = field == 1 ? kItemFieldCount : field - 1;
    } else if (key == tui::kDownKey || key == tui::kRightKey || key == tui::kSpaceKey) {
      field = field == kItemFieldCount ? 1 : field + 1;
    } else if (key == tui::kHomeKey) {
      field = 1;
    } else if (key == tui::kEndKey) {
      field = kItemFieldCount;
    } else if (key == tui::kEscKey || key == tui::kF10Key || tui::IsCtrlEnter(key)) {
      leave = true;
    } else if (key == tui::kEnterKey) {
      tui::SetFieldStyle(tk.fields());
      // Only ever set, so a value changed and then changed back still brings up the question.
      if (EditField(tk, *item, &edit, field)) edited = true;
    }
    if (leave) break;
    ShowItemHelp(s, field);
    // The old label is reset before the new one is lit. After Enter both are the same field, and
    // the other order would leave it without its highlight.
    ShowLabel(s, previous, kItemLabelAttr);
    ShowLabel(s, field, kHighlightAttr);
  }
  ShowLabel(s, field, kItemLabelAttr);
  bool saved = false;
  if (edited) {
    tk.slots().SaveScreen(2);
    tui::ShadowBox(s, 25, 9, 55, 13, 0, 7, 4);
    tui::WriteCentred(s, 11, "Save Changes? (Y/N) :", Attr(0, 7));
    saved = AskYes(tk.screen());
    tk.slots().RestoreScreen(2);
    tk.slots().DisposeScreen(2);
    if (saved) *item = edit;
  }
  tui::ClearRow(s, 25, Attr(7, 0));
  tui::ShowCursor(s);
  return saved;
}

}  // namespace vdx
