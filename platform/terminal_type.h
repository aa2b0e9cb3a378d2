#pragma once
// The character set a caller's terminal wants, from the terminal type its telnet client
// names (TERMINAL-TYPE). Unix terminals and terminal emulators (xterm and its kin, screen,
// tmux, linux, rxvt, vt-anything, putty, ...) show UTF-8; BBS terminals (ansi, ansi-bbs,
// pc-ansi, syncterm, ...) and every name not known as a Unix one show CP437, as BBS callers
// have always expected.

#include <string_view>

#include "platform/caller_line.h"

namespace vdx {

// kUtf8 or kCp437 for the name, in any case.
LineEncoding EncodingForTerminalType(std::string_view type);

}  // namespace vdx
