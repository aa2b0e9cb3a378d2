/*
 * Loads the settings, then alternates between the menu and the operation picked there until the
 * user leaves or an operation fails. The forms edit ctx.working, while ctx.baseline keeps the
 * state at the start for the comparison on exit. Errors travel as a Status up to Dispatch or
 * RunConfigProgram, which turn them into a ProgramEnd for the caller.
 */
#include "vdxcfg/config_program.h"

#include "tui/draw.h"
#include "tui/field_settings.h"
#include "tui/pull_menu.h"
#include "vdxcfg/config_context.h"
#include "vdxcfg/glyph.h"
#include "vdxcfg/item_manager.h"
#include "vdxcfg/language_editor.h"
#include "vdxcfg/menu_bar.h"
#include "vdxcfg/save_on_exit.h"
#include "vdxcfg/settings_forms.h"

namespace vdx {

namespace {

enum class Step { kContinue, kEnd };

// Exit code 0 means a normal end, so an error that carries no I/O number is reported as
// kIoFileNotOpen.
ProgramEnd Fatal(const Status& s) {
  return ProgramEnd{s.io_error() != 0 ? s.io_error() : kIoFileNotOpen, s.message()};
}

// Runs the operation of one menu pick. kEnd when the program is to end (*end says how).
Step Dispatch(ConfigContext& ctx, const ConfigProgramOptions& options, int main_pick, int sub_pick,
              ProgramEnd* end) {
  tui::Toolkit& tk = ctx.tk;
  // Stays as constructed for the forms that return nothing, so the check after the switch lets
  // them go back to the menu.
  Status status;
  switch (main_pick) {
    case kFileMenu:
      switch (sub_pick) {
        case kInfoPick:
          ShowInfo(tk, ReadSealingKey(ctx.files, ctx.data_dir).state, options.desqview);
          break;
        case kDosShellPick: status = DosShell(ctx.files, tk, options.shell); break;
        case kExitPick:
          status = SaveOnExit(ctx);
          *end = status.ok() ? ProgramEnd{} : Fatal(status);
          // Returns directly because this pick ends the program after a good save too; the check
          // below ends it only on failure.
          return Step::kEnd;
      }
      break;
    case kSystemMenu:
      switch (sub_pick) {
        case kPathsPick: PathsForm(ctx); break;
        case kMessageDetailsPick: MessageDetailsForm(ctx); break;
        case kMiscOptionsPick: MiscOptionsForm(ctx); break;
        case kLanguagePick: status = LanguageEditor(ctx); break;
      }
      break;
    case kOptionsMenu:
      switch (sub_pick) {
        case kActiveOptionsPick: ActiveOptionsForm(ctx); break;
        case kActiveCardsPick: ActiveCardsForm(ctx); break;
      }
      break;
    case kItemMenu:
      if (sub_pick == kTransactionEditorPick) status = ItemManager(ctx);
      break;
  }
  if (!status.ok()) {
    *end = Fatal(status);
    return Step::kEnd;
  }
  return Step::kContinue;
}

}  // namespace

void SetUpToolkit(tui::Toolkit& tk) {
  tk.markers().before = std::string(1, Glyph("»"));
  tk.markers().after = std::string(1, Glyph("«"));
  tui::SetPickStyle(tk.fields());
}

ProgramEnd RunConfigProgram(tui::Toolkit& tk, const ConfigProgramOptions& options) {
  RealFileSystem disk;
  ConfigContext ctx(tk, options.files ? *options.files : disk, options.data_dir);
  ctx.shipped_dir = options.shipped_dir;
  CellScreen& s = tk.cells();
  s.Clear(tui::Attr(7, 0));
  SetUpToolkit(tk);

  bool created = false;
  if (Status st =
          LoadOrCreateConfig(ctx.files, ctx.DataPath(kConfigFileName), &ctx.working, &created);
      !st.ok()) {
    return Fatal(st);
  }
  // Copied before a form can run, so a later difference comes from the user's edits, even when the
  // file was created just now.
  ctx.baseline = ctx.working;
  // Tells whoever watches that the state is going when the run ends.
  struct Watch {
    const ConfigProgramOptions& options;
    // Runs at each return below. As ctx is declared earlier it is destroyed later, so the observer
    // is told to drop its pointer while the context still exists.
    ~Watch() {
      if (options.on_running) options.on_running(nullptr);
    }
  } watch{options};
  if (options.on_running) options.on_running(&ctx);

  const std::vector<std::string>& menu = MenuDefinition();
  const tui::MenuSettings layout = MenuLayout();
  int main_pick = 0;
  int sub_pick = 0;
  for (;;) {
    // 0 means that nothing is picked yet, so the first round goes straight to the menu. Later
    // rounds keep the last pick, on which the menu reopens.
    if (main_pick != 0) {
      DrawDimmedFrame(s, main_pick);
      ProgramEnd end;
      if (Dispatch(ctx, options, main_pick, sub_pick, &end) == Step::kEnd) return end;
    }
    DrawBackground(s);
    // Leaving the menu clears both picks, which the test below takes as the request to save and
    // end.
    if (!tui::PullMenu(tk, menu, layout, main_pick, sub_pick)) main_pick = sub_pick = 0;
    tui::ShowCursor(s);
    if (main_pick == 0) {
      const Status st = SaveOnExit(ctx);
      return st.ok() ? ProgramEnd{} : Fatal(st);
    }
  }
}

std::string RunTimeErrorReport(const ProgramEnd& end) {
  std::string report = "Runtime error " + std::to_string(end.exit_code);
  if (!end.error.empty()) report += ": " + end.error;
  return report;
}

}  // namespace vdx
