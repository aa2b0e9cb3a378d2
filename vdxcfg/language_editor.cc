/*
 * Shows the language texts in a scrolling list and edits the highlighted one on row 25.
 * LanguageEditor saves the screen in slot 1, loads all the texts, then gives the list a key hook
 * that edits a text, writes its record and steers the list by replacing the key. The hook changes
 * the list's own lines, so the list shows the new text. Slot 1 is disposed on each way out, but
 * restored only after the list has run.
 */
#include "vdxcfg/language_editor.h"

#include <array>
#include <string>
#include <vector>

#include "records/language_record.h"
#include "records/record_file.h"
#include "tui/draw.h"
#include "tui/field_editors.h"
#include "tui/field_settings.h"
#include "tui/keys.h"
#include "tui/scroll_list.h"
#include "tui/shadow_box.h"
#include "vdxcfg/glyph.h"

namespace vdx {

using tui::Attr;

namespace {

void DrawEditorScreen(CellScreen& s) {
  tui::HideCursor(s);
  s.SetAttr(Attr(15, 0));
  s.Clear(Attr(15, 0));
  tui::RepeatChar(s, 1, 2, Glyph("═"), 80, Attr(1, 0));
  tui::RepeatChar(s, 1, 24, Glyph("─"), 80, Attr(1, 0));
  tui::WriteCentred(s, 1, "VENDAX; Language Text Editor", Attr(11, 0));
}

void ShowLegend(CellScreen& s) {
  tui::WriteAt(s, 1, 25, "Enter-", Attr(14, 0));
  tui::WriteAt(s, 7, 25, "Edit", Attr(7, 0));
  tui::WriteAt(s, 13, 25, "ESC-", Attr(14, 0));
  tui::WriteAt(s, 17, 25, "Exit", Attr(7, 0));
}

// Says in a box that VENDAX.LAN is missing or damaged, and where the shipped one is; waits for
// a key and clears the screen.
void ReportUnusableFile(tui::Toolkit& tk, FileSystem& files, const std::string& path,
                        const Status& status, const std::string& shipped_dir) {
  CellScreen& s = tk.cells();
  tui::ShadowBox(s, 10, 10, 70, 16, 11, 0, 4);
  tui::WriteAt(s, 61, 10, " Message ", Attr(14, 1));
  if (status.IsNotFound()) {
    tui::WriteCentred(s, 13, "Error opening language file VENDAX.LAN", Attr(7, 0));
  } else {
    uint64_t size = 0;
    RecordFileSize(files, path, &size);
    tui::WriteCentred(s, 12, "Error reading language file VENDAX.LAN", Attr(7, 0));
    // The division drops an incomplete last record: with records of 100 bytes, 2950 bytes count as
    // 29 texts.
    tui::WriteCentred(s, 13,
                      "It holds " + std::to_string(size / LanguageRecord::kSize) + " texts, not " +
                          std::to_string(LanguageRecord::kTextCount) + "; it is left as it is",
                      Attr(7, 0));
  }
  if (!shipped_dir.empty()) {
    // The columns between the box's sides, 11 to 69.
    constexpr size_t kInside = 59;
    std::string shipped = "The shipped one: " + shipped_dir + "/VENDAX.LAN";
    // Cuts from the front so that the file name stays readable: of 99 characters the last 56 are
    // kept, which with the dots makes 59.
    if (shipped.size() > kInside) shipped = "..." + shipped.substr(shipped.size() - kInside + 3);
    tui::WriteCentred(s, 15, shipped, Attr(7, 0));
  }
  tui::WriteCentred(s, 25, "Press [any key] to continue...", Attr(10, 0));
  tui::WaitAnyKey(tk.screen());
  s.Clear(Attr(15, 0));
}

}  // namespace

Status LanguageEditor(ConfigContext& ctx) {
  tui::Toolkit& tk = ctx.tk;
  CellScreen& s = tk.cells();
  tui::SetFieldStyle(tk.fields());
  tk.slots().SaveScreen(1);
  DrawEditorScreen(s);

  const std::string path = ctx.DataPath(kLanguageFileName);
  std::array<std::string, LanguageRecord::kTextCount> texts;
  Status loaded = LoadLanguageTexts(ctx.files, path, &texts);
  if (loaded.IsNotFound() || loaded.IsDamaged()) {
    ReportUnusableFile(tk, ctx.files, path, loaded, ctx.shipped_dir);
    tk.slots().DisposeScreen(1);
    return Status::Ok();
  }
  if (!loaded.ok()) {
    tk.slots().DisposeScreen(1);
    return loaded;
  }

  std::vector<std::string> lines(texts.begin(), texts.end());
  ShowLegend(s);
  // The result of the latest save; a session without edits returns it as it starts.
  Status written;
  const tui::ListKeyHook on_key = [&](int line, PcKey& key) {
    // Other keys go back to the list unchanged.
    if (key != tui::kEnterKey) return;
    std::string& text = lines[line - 1];
    // Esc ends the field too, leaving the text as it was. Either way the record is written
    // back and the highlight moves on to the next text.
    tk.fields().esc_special = true;
    tui::ReadString(tk, 1, 25, 79, text);
    // The settings belong to the toolkit and outlast this field, so the flag must not stay set.
    tk.fields().esc_special = false;
    // The legend reaches only to column 20, while the edited text may have filled 79.
    tui::ClearRow(s, 25, Attr(7, 0));
    written = SaveLanguageText(ctx.files, path, line, text);
    if (!written.ok()) {
      key = tui::kEscKey;  // the program ends with the error
      return;
    }
    // On the last text the highlight has nowhere to go and stays.
    key = tui::kDownKey;
    ShowLegend(s);
  };
  tui::ScrollListLayout layout;  // the whole screen between rows 2 and 24, style 4, 1/0
  tui::ScrollList(tk, layout, lines, on_key, 1);

  tk.slots().RestoreScreen(1);
  tk.slots().DisposeScreen(1);
  return written;
}

}  // namespace vdx
