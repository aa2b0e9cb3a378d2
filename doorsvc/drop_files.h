#pragma once
// The drop files the BBS leaves for the door: DORINFO1.DEF, twelve lines of the caller's and
// the system's particulars, and EXITINFO.BBS, the RemoteAccess 2.00 session record. Reading
// them fills the session values that the rest of the door shows and uses, decides between a
// local and a remote session and checks the BBS's system directory.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "doorsvc/drop_file_find.h"
#include "doorsvc/exit_info.h"
#include "platform/status.h"

namespace vdx {

class Console;
class DoorServices;
struct BbsVersionFlags;

// The caller's and the system's particulars for the whole run.
struct SessionValues {
  std::string bbs_path;         // the drop-file directory with its trailing separator, or ""
  std::string bbs_name;         // DORINFO line 1, upper-cased
  std::string sysop_first;      // lines 2 and 3
  std::string sysop_last;
  std::string sysop_name;       // ProperCase of both, or of line 2 alone
  bool local_mode = true;       // line 4 "COM0"
  int port = 0;                 // line 4 "COMn": n - 1
  std::string baud_text;        // line 5 as it stands ("2400 BAUD,N,8,1")
  std::string caller_first;     // lines 7 and 8
  std::string caller_last;
  std::string caller_name;      // ProperCase as for the sysop
  std::string caller_location;  // line 9
  bool ansi = false;            // line 10 other than "0"
  uint16_t caller_security = 0; // line 11
  int16_t minutes_left = 0;     // line 12
  ExitInfoRecord exit_info;     // EXITINFO.BBS record 0
  std::string exit_info_path;   // where it was read from
  // The file's stamp when a screen last read it again (none: read it the next time).
  std::optional<FileStamp> exit_info_stamp;
  std::array<std::string, 4> flag_texts;  // FlagsA..FlagsD as "X-X-----"
  int page_length = 24;         // ScreenLength when above 0
  DropFileKind drop_file = DropFileKind::kDorinfo;  // the drop file the session started from
  std::string drop_file_path;   // its path
  long user_record = 0;         // the caller's record number the drop file gives; 0 none
  long node = 0;                // the node number the drop file gives; 0 none

  // Whether the caller's record goes back to the BBS in EXITINFO.BBS. Without it the door
  // keeps the record in memory only, and the sysop applies what an order changes.
  bool writes_bbs_record() const { return drop_file == DropFileKind::kDorinfo; }
};

// Copies the session's mode, port, ANSI mode and minutes into the console and redraws the
// status line.
void ApplySessionToConsole(const SessionValues& values, Console& console);

// The eight-character text of a bit set: character k is "X" when bit k - 1 is set, else "-".
std::string BitText(uint8_t bits);

// The capital of a code page 437 letter: a-z, ü é ä å ç æ ö ñ to their capitals, accented
// small letters without a capital in the code page (â à á ê ë è ï î ì í ô ò ó û ù ú ÿ) to the
// plain capital; every other character as it is.
unsigned char CapitalLetter(unsigned char c);
// The small letter of a code page 437 capital: A-Z and Ç Ä Å É Æ Ö Ü Ñ; every other character
// as it is.
unsigned char SmallLetter(unsigned char c);

// The text with the first letter and every letter after a blank or "-" in upper case and all
// other letters in lower case, by CapitalLetter and SmallLetter.
std::string ProperCase(std::string_view text);

// Into *checked the path with one trailing separator ("\", or "/" for a path written with
// "/"), after proving that the directory exists. When it does not: "A Directory Change error
// has occured trying to locate" and the path to both consoles, a 2-second wait, the debug-log
// line, and an End status with reason 6. An empty path is the current directory and stays
// empty; the root ("\" or "/") is given as it is.
[[nodiscard]] Status DirCheck(std::string_view path, DoorServices& services, std::string* checked);

// Into *sys_dir the BBS system directory (RA for RemoteAccess, QUICK for QuickBBS) through
// DirCheck. When the BBS's variable is not set: the local warning, the version flags cleared,
// ".\".
[[nodiscard]] Status GetSysDir(DoorServices& services, BbsVersionFlags& flags,
                               std::string* sys_dir);

// Reads "dorinfo" + the first two characters of line_number + ".def" and EXITINFO.BBS from
// bbs_path into *values, copies the session's mode, port, ANSI mode and minutes into the
// console and checks the system directory. A missing drop file gives an End status with
// reason 4, a missing EXITINFO.BBS with reason 5, a bad directory with 6; damaged files (a
// short record, missing lines, numbers that are not numbers or do not fit, lines over 255
// characters) give their run-time error and say what was wrong.
[[nodiscard]] Status GetDorinfo(std::string_view line_number, std::string_view bbs_path, DoorServices& services,
                BbsVersionFlags& flags, SessionValues* values);

// Reads EXITINFO.BBS into the record: a missing file gives an End status with reason 5, a
// damaged one its run-time error. Used at start-up and before every screen display.
[[nodiscard]] Status ReadSessionRecord(std::string_view path, ExitInfoRecord* record, DoorServices& services);

}  // namespace vdx
