/*
 * Ends a session by comparing the working record with the baseline, asking about changes and, on
 * yes, writing the whole working record out. Screen slot 2 holds the picture from entry until it
 * is restored, or just disposed of when the save fails.
 */
#include "vdxcfg/save_on_exit.h"

#include "platform/cp437.h"
#include "tui/draw.h"
#include "tui/field_editors.h"
#include "tui/shadow_box.h"
#include "vdxcfg/write_check.h"

namespace vdx {

using tui::Attr;

bool SettingsDiffer(const ConfigRecord& w, const ConfigRecord& b) {
  return w.LogFile != b.LogFile || w.ReceiptsPath != b.ReceiptsPath ||
         w.MessageBase != b.MessageBase || w.MsgArea != b.MsgArea || w.AddressTo != b.AddressTo ||
         w.RefuseCC != b.RefuseCC || w.PhonePrompt != b.PhonePrompt ||
         w.MinPagingLevel != b.MinPagingLevel || w.CurrencySymbol != b.CurrencySymbol;
}

bool UnsavedChanges(const ConfigContext& ctx) {
  return ctx.changes_made || SettingsDiffer(ctx.working, ctx.baseline);
}

std::string ClosingLine() { return Cp437FromUtf8("■ Thanks for using the Vendax (Config) v1.10"); }

Status SaveOnExit(ConfigContext& ctx) {
  tui::Toolkit& tk = ctx.tk;
  CellScreen& s = tk.cells();
  tk.slots().SaveScreen(2);
  // The flag can already be set by the card form, whose edits SettingsDiffer does not compare, so
  // it is raised here but not lowered.
  if (UnsavedChanges(ctx)) ctx.changes_made = true;
  Status saved;
  if (ctx.changes_made) {
    tui::WriteCentred(s, 25, "Changes have been made, press 'Y' to make permanent", Attr(14, 0));
    tui::ShadowBox(s, 15, 9, 40, 13, 0, 7, 4);
    tui::FieldSettings& f = tk.fields();
    f.field_attr = Attr(0, 7);
    f.prompt_attr = Attr(0, 7);
    // The question must be answered: Esc is no way round it.
    f.end_on_esc = false;
    f.esc_special = false;
    // Preset to yes, so that Enter alone saves.
    bool answer = true;
    tui::ReadYesNo(tk, 18, 11, "Save Changes (Y,n) ", answer);
    if (answer) {
      const std::string path = ctx.DataPath(kConfigFileName);
      // A refusal here returns before SaveConfig has been called.
      saved = CheckWritable(ctx.files, path);
      if (saved.ok()) saved = SaveConfig(ctx.files, path, ctx.working);
      // A failed save ends the program at once, with the screen as it is.
      if (!saved.ok()) {
        tk.slots().DisposeScreen(2);
        return saved;
      }
    }
  }
  // Reached after no changes, a no or a good save; without a save the returned status is the
  // default-constructed one.
  tk.slots().RestoreScreen(2);
  tk.slots().DisposeScreen(2);
  s.Clear(Attr(15, 0));
  tui::WriteAt(s, 1, 1, ClosingLine(), Attr(15, 0));
  tui::GotoXY(s, 1, 3);
  return saved;
}

}  // namespace vdx
