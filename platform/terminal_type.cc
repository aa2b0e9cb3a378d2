#include "platform/terminal_type.h"

#include <string>

namespace vdx {
namespace {

// Names starting with one of these are Unix terminals. "xterm" covers its kin that name
// themselves after it (xterm-256color, xterm-kitty, ...).
constexpr std::string_view kUnixPrefixes[] = {
    "xterm", "screen", "tmux", "linux", "rxvt", "vt", "putty",
    "alacritty", "kitty", "foot", "konsole", "gnome", "st-",
};

}  // namespace

LineEncoding EncodingForTerminalType(std::string_view type) {
  std::string name;
  for (char c : type) name += static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
  if (name == "st") return LineEncoding::kUtf8;
  for (std::string_view prefix : kUnixPrefixes) {
    if (name.starts_with(prefix)) return LineEncoding::kUtf8;
  }
  return LineEncoding::kCp437;
}

}  // namespace vdx
