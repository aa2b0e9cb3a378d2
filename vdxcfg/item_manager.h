#pragma once
// Item Manager -> Transaction Editor: the sysop's editor of the item catalogue VENDAX.DAT.
// One item is shown at a time; the sysop steps through them, searches by name, edits the
// current one, appends a blank one and deletes the current one. Every confirmed change is
// written to VENDAX.DAT at once.

#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/status.h"
#include "records/item_record.h"
#include "vdxcfg/config_context.h"

namespace vdx {

// The catalogue as the item manager holds it.
struct ItemList {
  std::vector<ItemRecord> items;  // at most 20
  size_t records_in_file = 0;     // whole records in VENDAX.DAT when it was read
  // Not 0: VENDAX.DAT holds this many bytes, too few for one item. The list then holds one
  // blank item that is not in the file, and the file is left as it is until an item is saved.
  uint64_t short_file_bytes = 0;
};

// Reads VENDAX.DAT (whole records from the start, at most 20). A missing or empty file is
// created with one blank item; a file too short for one item is not touched (see
// ItemList::short_file_bytes). A failure to read or create it is returned.
Status LoadItems(std::string_view path, ItemList* list);

// Runs the item manager until Esc. An I/O error on VENDAX.DAT ends it at once and is
// returned (what was written before stays written).
Status ItemManager(ConfigContext& ctx);

}  // namespace vdx
