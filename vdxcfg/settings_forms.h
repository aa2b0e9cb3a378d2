#pragma once
// The five settings forms (Paths, Message Details, Misc Options, Active Options, Active
// C/Cards). Each is a table: window, title, pick-list labels, explanations, and for every
// label the field it edits, its editor, width, range, value area and normalisation. One loop
// runs them all; they change only the working configuration in memory.

#include <string>
#include <vector>

#include "vdxcfg/config_context.h"

namespace vdx {

// The settings a form can edit; card settings carry an index (0-based).
enum class Setting {
  kLogFile,
  kReceiptsPath,
  kMessageBase,
  kMsgArea,
  kAddressTo,
  kRefuseCC,
  kPhonePrompt,
  kMinPagingLevel,
  kCurrencySymbol,
  kCardActive,
  kCardName,
};

enum class SettingEditor {
  kUpperText,  // ReadUpperString
  kPath,       // ReadPathString: upper-cased unless it holds "/"
  kText,       // ReadString
  kInteger,    // ReadInteger (signed 16 bits)
  kWord,       // ReadWord (unsigned 16 bits)
  kYesNo,      // toggled by Enter, shown "Yes" / "No"
  kActive,     // toggled by Enter, shown "Active    " / "Not Active"
};

enum class AfterEdit {
  kNone,
  kRemoveSpaces,  // every space removed
  kDirectory,     // NormaliseDir, then the offer to create a missing directory
  // A JAM base (the path, trailing separators taken off, plus .JHR exists) is kept as that
  // path, spaces removed; anything else is a Hudson directory, handled as kDirectory. The
  // form says which kind it found.
  kMessageBase,
};
// The after-edit step runs however the editor ended, Esc included: a path left as it was is
// still checked.

struct SettingField {
  Setting setting;
  int index = 0;  // card number - 1 for the card settings
  int row = 0;    // the label's and the value's row
  SettingEditor editor = SettingEditor::kText;
  int width = 0;  // the editor's width
  int min = 0, max = 0;
  int clear_to = 0;  // the value area is value_column..clear_to
  AfterEdit after = AfterEdit::kNone;
};

struct FormNote {
  int column, row;
  std::string text;  // CP437, shown in 15/0
};

struct SettingsFormSpec {
  int x1, y1, x2, y2;  // the window
  std::string title;   // with a space each side, right-aligned on the top frame line
  std::string picks;   // the PickList string of the labels
  int pick_row;        // the first label's row (labels at column 7)
  int value_column;
  std::vector<FormNote> notes;
  std::vector<SettingField> fields;  // one per label, in label order
  // Misc Options: field settings once before the loop, Esc ends a field by itself, any Esc
  // closes the form, the cursor hidden while open.
  bool esc_closes = false;
  // Active C/Cards: a changed card name or card flag sets ChangesMade at once.
  bool marks_card_changes = false;
};

const SettingsFormSpec& PathsFormSpec();
const SettingsFormSpec& MessageDetailsFormSpec();
const SettingsFormSpec& MiscOptionsFormSpec();
const SettingsFormSpec& ActiveOptionsFormSpec();
const SettingsFormSpec& ActiveCardsFormSpec();

// The value of a setting as the form shows it (CP437).
std::string SettingShown(const ConfigRecord& c, const SettingField& field);

// Runs a form until the sysop leaves it with Esc.
void RunSettingsForm(ConfigContext& ctx, const SettingsFormSpec& form);

inline void PathsForm(ConfigContext& ctx) { RunSettingsForm(ctx, PathsFormSpec()); }
inline void MessageDetailsForm(ConfigContext& ctx) {
  RunSettingsForm(ctx, MessageDetailsFormSpec());
}
inline void MiscOptionsForm(ConfigContext& ctx) { RunSettingsForm(ctx, MiscOptionsFormSpec()); }
inline void ActiveOptionsForm(ConfigContext& ctx) { RunSettingsForm(ctx, ActiveOptionsFormSpec()); }
inline void ActiveCardsForm(ConfigContext& ctx) { RunSettingsForm(ctx, ActiveCardsFormSpec()); }

}  // namespace vdx
