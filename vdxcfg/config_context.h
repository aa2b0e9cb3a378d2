#pragma once
// What the configuration program's operations share: the toolkit (screen, slots, field
// settings), where the data files lie, the working configuration with the baseline it is
// compared with on exit, and the ChangesMade mark of the card form.

#include <string>
#include <string_view>
#include <utility>

#include "platform/file_system.h"
#include "records/config_record.h"
#include "tui/toolkit.h"

namespace vdx {

struct ConfigContext {
  ConfigContext(tui::Toolkit& toolkit, FileSystem& file_system, std::string directory = "")
      : tk(toolkit), files(file_system), data_dir(std::move(directory)) {}

  // The path of a data file (VENDAX.CFG, VENDAX.DAT, VENDAX.LAN) in the data directory.
  std::string DataPath(std::string_view name) const { return data_dir + std::string(name); }
  CellScreen& cells() { return tk.cells(); }

  tui::Toolkit& tk;
  FileSystem& files;          // every file the program reads and writes
  std::string data_dir;       // "" (the current directory) or a directory ending in "/"
  std::string shipped_dir;    // where the shipped VENDAX.LAN is to be had ("" unknown)
  ConfigRecord working;       // what the settings forms edit
  ConfigRecord baseline;      // VENDAX.CFG as found at start-up
  bool changes_made = false;  // set by the card form, and by the exit path's comparison
};

}  // namespace vdx
