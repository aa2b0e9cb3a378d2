#include "vdxcfg/item_manager.h"

#include <algorithm>
#include <string>

#include "records/record_file.h"
#include "tui/draw.h"
#include "tui/field_editors.h"
#include "tui/field_settings.h"
#include "tui/keys.h"
#include "tui/shadow_box.h"
#include "vdxcfg/glyph.h"
#include "vdxcfg/item_edit_form.h"
#include "vdxcfg/item_search.h"
#include "vdxcfg/item_view.h"
#include "vdxcfg/write_check.h"

namespace vdx {

using tui::Attr;

Status LoadItems(FileSystem& files, std::string_view path, ItemList* list) {
  list->items.clear();
  list->records_in_file = 0;
  list->short_file_bytes = 0;
  uint64_t size = 0;
  Status s = RecordFileSize(files, path, &size);
  if (!s.ok() && !s.IsNotFound()) return s;
  const size_t count = static_cast<size_t>(size / ItemRecord::kSize);
  if (s.ok() && size > 0 && count == 0) {
    // Damaged: whatever it holds stays until the sysop saves an item over it.
    list->items.push_back(ItemRecord::Blank());
    list->short_file_bytes = size;
    return Status::Ok();
  }
  if (s.IsNotFound() || count == 0) {
    // A new catalogue (or an empty file, which holds no item to show) starts with one blank
    // item, written at once.
    const ItemRecord blank = ItemRecord::Blank();
    if (Status w = CheckWritable(files, path); !w.ok()) return w;
    if (Status w = RewriteItems(files, path, {blank}); !w.ok()) return w;
    list->items.push_back(blank);
    list->records_in_file = 1;
    return Status::Ok();
  }
  list->records_in_file = count;
  // Only whole records are read, so a cut-off tail is never taken for an item.
  const size_t wanted = count < ItemRecord::kMaxItems ? count : ItemRecord::kMaxItems;
  return ReadItems(files, path, wanted, &list->items);
}

namespace {

constexpr unsigned char kTitleAttr = Attr(14, 1);
constexpr unsigned char kFrameAttr = Attr(11, 0);

bool AskDelete(tui::Toolkit& tk) {
  CellScreen& s = tk.cells();
  tk.slots().SaveScreen(3);
  tui::HideCursor(s);
  tui::ShadowBox(s, 9, 8, 70, 14, 11, 0, 4);
  tui::WriteAt(s, 61, 8, " Message ", kTitleAttr);
  tui::WriteCentred(s, 11, "Are you sure you wish to delete this entry (Y/N) ? ", Attr(7, 0));
  unsigned char answer = 0;
  while (answer != 'Y' && answer != 'N') answer = tui::UpperChar(tui::WaitKey(tk.screen()));
  tk.slots().RestoreScreen(3);
  tk.slots().DisposeScreen(3);
  return answer == 'Y';
}

// F2: asks for a part of a name and makes the next item holding it current.
void SearchItems(tui::Toolkit& tk, const ItemList& list, int* current) {
  CellScreen& s = tk.cells();
  tk.slots().SaveScreen(2);
  tui::SetFieldStyle(tk.fields());
  DrawItemWindow(s);
  tui::ClearRow(s, 25, Attr(7, 0));
  tui::WriteCentred(s, 25, "Please enter item name to find or part thereof", Attr(7, 0));
  std::string text;
  tk.fields().esc_special = true;
  const tui::InputEnd end = tui::ReadString(tk, 19, 6, 55, text);
  tk.fields().esc_special = false;
  if (end.accepted()) {
    std::vector<std::string> names;
    for (const ItemRecord& item : list.items) names.push_back(item.Name);
    *current = FindItem(names, *current, text);
  }
  tk.slots().RestoreScreen(2);
  tk.slots().DisposeScreen(2);
}

// The list view: the current item and the title with its number and the item count.
void ShowView(CellScreen& s, const ItemList& list, int current) {
  ShowItem(s, list.items[current - 1]);
  tui::WriteAt(s, 16, 4, std::string(3, Glyph("═")), kFrameAttr);
  tui::WriteAt(s, 6, 4,
               " View " + std::to_string(current) + "/" + std::to_string(list.items.size()) + " ",
               kTitleAttr);
}

bool IsListKey(PcKey key) {
  static constexpr PcKey keys[] = {tui::kEnterKey, tui::kEscKey,  tui::kF2Key,   tui::kHomeKey,
                                   tui::kEndKey,   tui::kUpKey,   tui::kDownKey, tui::kLeftKey,
                                   tui::kRightKey, tui::kPgUpKey, tui::kPgDnKey, tui::kInsKey,
                                   tui::kDelKey};
  for (PcKey k : keys) {
    if (k == key) return true;
  }
  return false;
}

}  // namespace

Status ItemManager(ConfigContext& ctx) {
  tui::Toolkit& tk = ctx.tk;
  CellScreen& s = tk.cells();
  const std::string path = ctx.DataPath(kItemFileName);
  ItemList list;
  if (Status st = LoadItems(ctx.files, path, &list); !st.ok()) return st;
  DrawItemWindow(s);
  int current = 1;
  ShowItemLegend(s);
  if (list.short_file_bytes > 0) {
    ShowItemMessage(tk,
                    "VENDAX.DAT is damaged: " + std::to_string(list.short_file_bytes) +
                        " bytes, too short for one item",
                    "It is left as it is until you save an item");
  }
  if (list.records_in_file > ItemRecord::kMaxItems) {
    ShowItemMessage(tk, "VENDAX.DAT holds " + std::to_string(list.records_in_file) +
                            " items, only the first 20 are kept");
  }

  for (;;) {
    const int count = static_cast<int>(list.items.size());
    ShowView(s, list, current);
    tui::HideCursor(s);
    PcKey key;
    do {
      key = tui::WaitKey(tk.screen());
    } while (!IsListKey(key));
    tui::ShowCursor(s);

    if (key == tui::kEscKey) break;
    if (key == tui::kUpKey || key == tui::kLeftKey || key == tui::kPgUpKey) {
      current = current == 1 ? count : current - 1;
    } else if (key == tui::kDownKey || key == tui::kRightKey || key == tui::kPgDnKey) {
      current = current == count ? 1 : current + 1;
    } else if (key == tui::kHomeKey) {
      current = 1;
    } else if (key == tui::kEndKey) {
      current = count;
    } else if (key == tui::kF2Key) {
      SearchItems(tk, list, &current);
    } else if (key == tui::kEnterKey) {
      tui::WriteAt(s, 6, 4, " Edit Item " + std::to_string(current) + " ", kTitleAttr);
      ItemRecord& item = list.items[current - 1];
      if (EditItemForm(tk, &item)) {
        // Over a file too short for one item, the whole of it is replaced.
        if (Status st = WriteItem(ctx.files, path, current - 1, item); !st.ok()) return st;
        list.short_file_bytes = 0;
      }
      tui::WriteAt(s, 6, 4, std::string(18, Glyph("═")), kFrameAttr);
      ShowItemLegend(s);
    } else if (key == tui::kInsKey) {
      if (count >= static_cast<int>(ItemRecord::kMaxItems)) {
        ShowItemMessage(tk, "Maximum number of transaction items reached (20)");
      } else {
        // A new item starts blank, messages and credits included: it takes nothing from the
        // item on display.
        list.items.push_back(ItemRecord::Blank());
        // Over a file too short for one item, the list is written whole: the item on display
        // is not in the file yet.
        const Status st = list.short_file_bytes > 0
                                    ? RewriteItems(ctx.files, path, list.items)
                                    : WriteItem(ctx.files, path, count, list.items.back());
        if (!st.ok()) return st;
        list.short_file_bytes = 0;
      }
    } else if (key == tui::kDelKey) {
      bool deleted = false;
      if (count == 1) {
        ShowItemMessage(tk, "Must leave at least one record in database");
      } else if (AskDelete(tk)) {
        std::vector<ItemRecord> kept = list.items;
        kept.erase(kept.begin() + (current - 1));
        if (Status st = CheckWritable(ctx.files, path); !st.ok()) return st;
        if (Status st = RewriteItems(ctx.files, path, kept); !st.ok()) return st;
        if (current != 1) --current;
        deleted = true;
      }
      if (Status st = LoadItems(ctx.files, path, &list); !st.ok()) return st;
      current = std::min(current, static_cast<int>(list.items.size()));
      if (deleted) {
        // The view behind the message shows the catalogue as it now is.
        ShowView(s, list, current);
        ShowItemMessage(tk, "Entry Successfully deleted!");
      }
    }
  }
  s.SetAttr(Attr(15, 0));
  tui::ClearRow(s, 25, Attr(15, 0));
  return Status::Ok();
}

}  // namespace vdx
