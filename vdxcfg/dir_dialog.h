#pragma once
// The offer to create a directory the sysop named that does not exist.

#include <string_view>

#include "tui/toolkit.h"

namespace vdx {

class FileSystem;

// Asks "Directory does not exist, Create? (Y/n) : " and waits for Y or N (either case; no
// other key, Enter included, answers). On Y makes the directory (one level: its parent must
// exist) and reports "New directory created" or "Cannot create directory", then waits for a
// key. The screen is put back afterwards (slot 1). Returns whether the directory was made.
bool AskCreateDir(tui::Toolkit& tk, FileSystem& files, std::string_view path);

}  // namespace vdx
