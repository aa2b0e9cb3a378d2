/*
 * Runs table-driven forms: a spec lists labels and fields, the pick list returns a 1-based label
 * number, and that number selects the field to edit. EditField changes ctx.working directly,
 * applies the field's after-edit step and redraws the value, so the screen shows what is stored
 * rather than what was typed. The baseline is read only for comparison, to decide whether a card
 * edit sets ctx.changes_made. Field and pick styles live in the shared toolkit, so the loop sets
 * the right one before each stage, except in a form with esc_closes, which sets the field style
 * once.
 */
#include "vdxcfg/settings_forms.h"

#include <algorithm>

#include "platform/cp437.h"
#include "records/message_base_kind.h"
#include "tui/draw.h"
#include "tui/field_editors.h"
#include "tui/field_settings.h"
#include "tui/number_fields.h"
#include "tui/pick_list.h"
#include "tui/shadow_box.h"
#include "vdxcfg/dir_check.h"
#include "vdxcfg/dir_dialog.h"

namespace vdx {

using tui::Attr;

namespace {

constexpr int kLabelColumn = 7;
constexpr unsigned char kValueAttr = Attr(3, 0);
constexpr unsigned char kClearAttr = Attr(15, 0);
// The Paths form's line that says which kind of message base the path names.
constexpr int kBaseKindColumn = 10;
constexpr int kBaseKindRow = 10;

// Argument order differs from the member order of SettingField. The trailing defaults suit a field
// with no after-edit step, range or card index; a card field has to pass them explicitly to reach
// index.
SettingField Field(Setting setting, int row, SettingEditor editor, int width, int clear_to,
                   AfterEdit after = AfterEdit::kNone, int min = 0, int max = 0, int index = 0) {
  SettingField f;
  f.setting = setting;
  f.index = index;
  f.row = row;
  f.editor = editor;
  f.width = width;
  f.min = min;
  f.max = max;
  f.clear_to = clear_to;
  f.after = after;
  return f;
}

// The text or yes/no member a field edits (nullptr for the others); for a const or a
// mutable record alike.
template <typename Record>
auto TextOf(Record& c, const SettingField& f) -> decltype(&c.LogFile) {
  switch (f.setting) {
    case Setting::kLogFile: return &c.LogFile;
    case Setting::kReceiptsPath: return &c.ReceiptsPath;
    case Setting::kMessageBase: return &c.MessageBase;
    case Setting::kAddressTo: return &c.AddressTo;
    case Setting::kCurrencySymbol: return &c.CurrencySymbol;
    case Setting::kCardName: return &c.CardNames[f.index];
    default: return nullptr;
  }
}

// The yes/no counterpart of TextOf. The decltype return gives a const bool* for a const record, so
// display code cannot change a setting through it. The index is not checked and must lie within
// CardActive.
template <typename Record>
auto FlagOf(Record& c, const SettingField& f) -> decltype(&c.RefuseCC) {
  switch (f.setting) {
    case Setting::kRefuseCC: return &c.RefuseCC;
    case Setting::kPhonePrompt: return &c.PhonePrompt;
    case Setting::kCardActive: return &c.CardActive[f.index];
    default: return nullptr;
  }
}

// Cuts the text to the value area, both end columns included: on the Paths form that is 72 - 26 +
// 1 = 47 columns. Shorter text is not padded, so old text has to be cleared before a redraw.
void ShowValue(CellScreen& s, const ConfigRecord& c, const SettingsFormSpec& form,
               const SettingField& f) {
  const int width = f.clear_to - form.value_column + 1;
  const std::string shown = SettingShown(c, f).substr(0, static_cast<size_t>(width));
  tui::WriteAt(s, form.value_column, f.row, shown, kValueAttr);
}

// Says on the Paths form which kind of message base the path names.
void ShowBaseKind(ConfigContext& ctx, const std::string& path) {
  // The JAM test comes first, so a path that matches both kinds is reported as JAM.
  const MessageBasePlace place = FindMessageBase(ctx.files, path);
  const char* said = place.kind == MessageBaseKind::kJam
                         ? "Found a JAM base (one area; Msg Area Nº 0 still posts nothing)"
                     : ctx.files.FileExists(WithTrailingSeparator(path) + "MSGINFO.BBS")
                         ? "Found a Hudson base"
                         : "No message base found there";
  // The messages differ in length, so the row is blanked up to column 74, just inside the frame at
  // 75.
  tui::ClearColumns(ctx.tk.cells(), kBaseKindRow, kBaseKindColumn, 74, kClearAttr);
  tui::WriteAt(ctx.tk.cells(), kBaseKindColumn, kBaseKindRow, Cp437FromUtf8(said), kClearAttr);
}

// Edits (or toggles) one field of the working copy in place and shows its new value; returns
// how the editor ended (a toggle counts as accepted).
tui::InputEnd EditField(ConfigContext& ctx, const SettingsFormSpec& form, const SettingField& f) {
  tui::Toolkit& tk = ctx.tk;
  ConfigRecord& c = ctx.working;
  const int x = form.value_column;
  tui::InputEnd end;
  switch (f.editor) {
    case SettingEditor::kUpperText:
      end = tui::ReadUpperString(tk, x, f.row, f.width, *TextOf(c, f));
      break;
    case SettingEditor::kPath:
      end = tui::ReadPathString(tk, x, f.row, f.width, *TextOf(c, f));
      break;
    case SettingEditor::kText: end = tui::ReadString(tk, x, f.row, f.width, *TextOf(c, f)); break;
    case SettingEditor::kInteger:
      end = tui::ReadInteger(tk, x, f.row, f.width, c.MsgArea, f.min, f.max);
      break;
    case SettingEditor::kWord:
      end = tui::ReadWord(tk, x, f.row, f.width, c.MinPagingLevel, f.min, f.max);
      break;
    case SettingEditor::kYesNo:
    case SettingEditor::kActive: {
      bool* flag = FlagOf(c, f);
      *flag = !*flag;
      break;
    }
  }
  // Null for the number and yes/no settings. Their fields must therefore keep AfterEdit::kNone,
  // since the other steps dereference this pointer.
  std::string* text = TextOf(c, f);
  switch (f.after) {
    case AfterEdit::kNone: break;
    case AfterEdit::kRemoveSpaces: std::erase(*text, ' '); break;
    case AfterEdit::kMessageBase:
      std::erase(*text, ' ');
      // Spaces go first, because the lookup has to see the path as it will be stored. For a JAM
      // base this break leaves the switch, so the path gets no directory treatment and no offer to
      // create a directory; otherwise control falls through to the directory step.
      if (const MessageBasePlace place = FindMessageBase(ctx.files, *text);
          place.kind == MessageBaseKind::kJam) {
        *text = place.path;
        break;
      }
      [[fallthrough]];
    case AfterEdit::kDirectory:
      NormaliseDir(*text);
      if (!DirExists(ctx.files, *text)) AskCreateDir(tk, ctx.files, *text);
      break;
  }
  // Comes after the step above, so a directory just created or a path just rewritten is what gets
  // looked up.
  if (f.after == AfterEdit::kMessageBase) ShowBaseKind(ctx, *text);
  // A card name counts as changed only when the editor was accepted and the text differs from the
  // baseline. Retyping the same name, or accepting an empty field that was empty before, leaves
  // the flag alone.
  if (end.accepted()) {
    if (form.marks_card_changes && f.setting == Setting::kCardName &&
        c.CardNames[f.index] != ctx.baseline.CardNames[f.index]) {
      ctx.changes_made = true;
    }
  }
  // Clears the whole value area, which is wider than the editor, so a shorter new value leaves no
  // tail of the old one or of the edit field.
  tui::ClearColumns(tk.cells(), f.row, x, f.clear_to, kClearAttr);
  ShowValue(tk.cells(), c, form, f);
  return end;
}

}  // namespace

// Chooses by editor, not by setting: a kInteger field shows MsgArea and a kWord field shows
// MinPagingLevel whatever its setting says, matching what EditField edits. A second integer or
// word setting would need changes in both places.
std::string SettingShown(const ConfigRecord& c, const SettingField& f) {
  switch (f.editor) {
    case SettingEditor::kUpperText:
    case SettingEditor::kPath:
    case SettingEditor::kText: return *TextOf(c, f);
    case SettingEditor::kInteger: return std::to_string(c.MsgArea);
    case SettingEditor::kWord: return std::to_string(c.MinPagingLevel);
    case SettingEditor::kYesNo: return *FlagOf(c, f) ? "Yes" : "No";
    case SettingEditor::kActive: return *FlagOf(c, f) ? "Active    " : "Not Active";
  }
  return "";
}

// The order of the fields must follow the labels in the picks string, and their rows must run on
// from pick_row: labels 1 to 3 stand on rows 7 to 9.
const SettingsFormSpec& PathsFormSpec() {
  static const SettingsFormSpec form = {
      5,
      5,
      75,
      14,
      " Paths ",
      "^ LogFile_Path/Name: Receipts_Path____: RA_Message_Base__:",
      7,
      26,
      {{10, 11, "Note that a Filename is only required for the LogFile and"},
       {10, 12, "not for the Receipt or Message Base paths."}},
      {Field(Setting::kLogFile, 7, SettingEditor::kPath, 45, 72, AfterEdit::kRemoveSpaces),
       Field(Setting::kReceiptsPath, 8, SettingEditor::kPath, 45, 72, AfterEdit::kDirectory),
       Field(Setting::kMessageBase, 9, SettingEditor::kPath, 45, 72, AfterEdit::kMessageBase)},
  };
  return form;
}

// The range 0 to 200 is passed to ReadInteger, while the three-column width leaves room for 200.
const SettingsFormSpec& MessageDetailsFormSpec() {
  static const SettingsFormSpec form = {
      5,
      5,
      75,
      15,
      " Message Details ",
      Cp437FromUtf8("^ Msg_Area_Nº_: Address_To__: "),
      7,
      23,
      {{10, 10, Cp437FromUtf8("Msg Area Nº is the message area to post message in")},
       {10, 11, "Must be a value between 0-200, set to 0 for NO message post"},
       {10, 12, "A JAM message base is one area: only 0 counts there"},
       {10, 13, "Address To is the name of the person to send message to"},
       {10, 14, "Left empty, they go to the sysop named in DORINFO1.DEF"}},
      {Field(Setting::kMsgArea, 7, SettingEditor::kInteger, 3, 63, AfterEdit::kNone, 0, 200),
       Field(Setting::kAddressTo, 8, SettingEditor::kText, 40, 63)},
  };
  return form;
}

// The value area is 35 - 26 + 1 = 10 columns, enough for the five digits of 65535.
const SettingsFormSpec& MiscOptionsFormSpec() {
  static const SettingsFormSpec form = {
      5,
      5,
      75,
      10,
      " Misc System Options ",
      "^ Min_Paging_Level_: Currency_Symbol__: ",
      7,
      26,
      {},
      {Field(Setting::kMinPagingLevel, 7, SettingEditor::kWord, 5, 35, AfterEdit::kNone, 0, 65535),
       Field(Setting::kCurrencySymbol, 8, SettingEditor::kText, 3, 35)},
      /*esc_closes=*/true,
  };
  return form;
}

// The fields have width 0 because a toggle opens no editor; Enter flips the flag directly.
const SettingsFormSpec& ActiveOptionsFormSpec() {
  static const SettingsFormSpec form = {
      5,
      5,
      75,
      16,
      " Active Options ",
      "^ Refuse_C/C___: Phone_Prompt_: ",
      7,
      23,
      {{10, 10, "Refuse C/C  : Refuse Credit-Cards that do not pass the "},
       {10, 11, "              internal validation routines?"},
       {10, 13, "Phone Prompt: Prompt the user for a contact phone number after"},
       {10, 14, "              they have entered their credit card details?"}},
      {Field(Setting::kRefuseCC, 7, SettingEditor::kYesNo, 0, 35),
       Field(Setting::kPhonePrompt, 8, SettingEditor::kYesNo, 0, 35)},
  };
  return form;
}

// Built by a lambda that runs once, on the first call. Flags come first and names after them, in
// label order: pick 1 is CardActive[0] on row 6, and pick 7 is CardNames[1] on row 12. Names start
// at the fixed row 11, so changing the number of built-in cards also means changing that row and
// the labels.
const SettingsFormSpec& ActiveCardsFormSpec() {
  static const SettingsFormSpec form = [] {
    SettingsFormSpec f{
        5,
        4,
        75,
        22,
        " Active C/Cards ",
        std::string("^ BankCard___: MasterCard_: Visa_______: Amex_______: Diners_Club:  ") +
            "Card_#1____: Card_#2____: Card_#3____: Card_#4____: Card_#5____: Card_#6____: "
            "Card_#7____: Card_#8____: " +
            "Card_#9____: Card_#10___:",
        6,
        20,
        {},
        {}};
    for (int n = 0; n < ConfigRecord::kBuiltInCards; ++n) {
      f.notes.push_back({37, 6 + n, "* Automatic Validation Present *"});
      f.fields.push_back(Field(Setting::kCardActive, 6 + n, SettingEditor::kActive, 0, 30,
                               AfterEdit::kNone, 0, 0, n));
    }
    for (int n = 0; n < ConfigRecord::kCardNameCount; ++n) {
      f.fields.push_back(Field(Setting::kCardName, 11 + n, SettingEditor::kText, 40, 65,
                               AfterEdit::kNone, 0, 0, n));
    }
    f.marks_card_changes = true;
    return f;
  }();
  return form;
}

void RunSettingsForm(ConfigContext& ctx, const SettingsFormSpec& form) {
  tui::Toolkit& tk = ctx.tk;
  CellScreen& s = tk.cells();
  tui::ShadowBox(s, form.x1, form.y1, form.x2, form.y2, 11, 0, 4);
  // Ends the title one column before the right frame edge: " Paths " has 7 characters, so it
  // starts at 75 - 7 = 68 and fills columns 68 to 74.
  tui::WriteAt(s, form.x2 - static_cast<int>(form.title.size()), form.y1, form.title, Attr(14, 1));
  for (const FormNote& note : form.notes)
    tui::WriteAt(s, note.column, note.row, note.text, kClearAttr);
  for (const SettingField& f : form.fields) {
    ShowValue(s, ctx.working, form, f);
    if (f.after == AfterEdit::kMessageBase) ShowBaseKind(ctx, *TextOf(ctx.working, f));
  }

  // Such a form keeps the field style for its pick list too, so the loop below skips both style
  // changes.
  if (form.esc_closes) {
    tui::SetFieldStyle(tk.fields());
    tk.fields().esc_special = true;
    tui::HideCursor(s);
  }
  // Kept outside the loop, so that after an edit the list opens again on the same label.
  int pick = 1;
  for (;;) {
    if (!form.esc_closes) tui::SetPickStyle(tk.fields());
    const tui::InputEnd chosen =
        tui::PickList(tk, kLabelColumn, form.pick_row, "", form.picks, pick);
    if (!chosen.accepted()) break;
    // Guards the vector access below; a number without a field just shows the list again.
    if (pick < 1 || pick > static_cast<int>(form.fields.size())) continue;
    const SettingField& field = form.fields[pick - 1];
    if (!form.esc_closes) tui::SetFieldStyle(tk.fields());
    const tui::InputEnd edited = EditField(ctx, form, field);
    // Elsewhere an Esc in an editor returns to the list, and a second one is needed to leave.
    if (form.esc_closes && !edited.accepted()) break;
    // Checked after each edit, so switching a card off sets the flag at once. Switching it back on
    // does not clear it, although the records are equal again.
    if (form.marks_card_changes && !ctx.changes_made &&
        ctx.working.CardActive != ctx.baseline.CardActive) {
      ctx.changes_made = true;
    }
  }
  // The toolkit outlives this form, so the next user must not inherit the special Esc handling.
  if (form.esc_closes) {
    tui::SetPickStyle(tk.fields());
    tk.fields().esc_special = false;
  }
}

}  // namespace vdx
