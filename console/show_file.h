#pragma once
// Screen files: the sysop's screens as text files in an ANSI version (.ANS) and a plain one
// (.ASC), in the format RemoteAccess uses for its own: text with ANSI sequences and control
// codes that pause, clear the screen, switch paging and insert the caller's or the system's
// particulars. ShowFile picks the version for the caller, sends it line by line to both
// consoles, pages long files and stops at once when the caller presses an active hotkey.
//
// Control codes: chr(1) waits for Enter; chr(2), chr(3) nothing; chr(4) paging on; chr(5)
// non-stop; chr(12) clears the screen; chr(23) waits 2 seconds; chr(6) + letter a caller
// macro; chr(11) + letter a system macro (chr(11) "[" + two hex digits a colour change,
// chr(11) "]" + three digits an inter-node prompt); ESC "[" ... a sequence ended by one of
// "ABCDfHJKmus". chr(26) ends the file.

#include <optional>
#include <string>
#include <string_view>

#include "platform/files.h"
#include "platform/status.h"

namespace vdx {

class DoorServices;
class FileSystem;
struct SessionValues;

// Pause kinds.
constexpr int kPauseNone = 0;
constexpr int kPausePaused = 1;  // "---PAUSED---", any key
constexpr int kPauseMore = 2;    // "More? (Y,n) "

// Shows the screen file name (with or without extension) from directory ("" = current).
// text_colour (1-15) is set before the file and after every prompt; prompt_colour 0 turns
// pausing off; values out of range count as 0. Re-reads EXITINFO.BBS into session.exit_info
// (and its flag texts) first: a missing file returns an End status with reason 5. A missing screen file
// is reported to both consoles and the session goes on. Every line is shown as it stands: one
// longer than 255 characters in pieces of at most 255 (paged as one line), an escape sequence
// left unfinished at the end of a line as far as it goes. A file that cannot be read returns
// a status with its error number, after what was read before has been shown; the door decides what follows.
// While hotkeys are enabled a key from the set stops the display at the next character; the
// console's hotkey state tells whether one did, and the key is the next one GetKey returns
// (unless the hotkeys drop it). Two-byte local keys are never hotkeys. The screen leaves in
// large writes and has all left when ShowFile returns. A small screen whose file has settled
// is kept (DoorServices::screens) and shown from memory while the file stays as it was.
[[nodiscard]] Status ShowFile(DoorServices& services, SessionValues& session, int text_colour,
                               int pause_kind, int prompt_colour, std::string_view name,
                               std::string_view directory);

// The screen file ShowFile shows, and its stamp when it has settled (it may then be shown
// from memory while the stamp stays the same).
struct ScreenChoice {
  std::string path;
  std::optional<FileStamp> settled;
};

// The file ShowFile opens: name as given when it has an extension, else with ".ANS" (ANSI
// callers, when that file exists) or ".ASC"; behind directory; upper-cased.
ScreenChoice ChooseScreen(FileSystem& files, std::string_view name, std::string_view directory,
                          bool ansi);

}  // namespace vdx
