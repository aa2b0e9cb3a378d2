#pragma once
// A sample BBS node for trying the door without a BBS: a node directory with the drop files
// a RemoteAccess 2.00 BBS leaves (DORINFO1.DEF, EXITINFO.BBS), its CONFIG.RA and PAGE.RA and
// an empty message base (Hudson, or JAM as Mystic and the FidoNet tools keep it), and a door
// directory with VENDAX.CFG, VENDAX.LAN, the sample
// screens, the sample shop (VENDAX.DAT built from dist/vendax_dat.txt, the thank-you
// screens, the message templates and BADCARDS.LST).
//
// CONFIG.RA is 6331 bytes of which the door reads only three things, so only those are set
// and every other byte is zero: the paging start times at 595 + 6 x weekday and the end times
// at 637 + 6 x weekday (strings of at most 5, "00:00" and "23:59", so paging is open all day)
// and the maximum number of pages per call at 1485 (3).

#include <string>
#include <string_view>

#include "platform/file_system.h"
#include "platform/status.h"
#include "records/drop_file_find.h"

namespace vdx {

struct SampleNodeOptions {
  std::string directory;      // DIR: DIR/node and DIR/door are made in it
  std::string dist_directory; // where VENDAX.LAN, the screens and the shop's files come from
  bool remote = false;        // the drop file names a caller's line instead of a local session
  // The drop file the node has: DORINFO1.DEF with EXITINFO.BBS, or DOOR32.SYS or DOOR.SYS
  // alone (as a Linux BBS leaves them).
  DropFileKind drop = DropFileKind::kDorinfo;
  // The message base: an empty JAM base node/jam/general (its files named in lower case, as
  // the tools on Linux make them) instead of the Hudson base in node/MSGBASE.
  bool jam = false;
};

// The source of the sample catalogue in the dist directory.
inline constexpr char kSampleItemSource[] = "vendax_dat.txt";

// The sample caller and system.
inline constexpr char kSampleBbsName[] = "THE HARBOUR LIGHT BBS";
inline constexpr char kSampleCallerFirst[] = "ALEX";
inline constexpr char kSampleCallerLast[] = "MORGAN";
inline constexpr int kSampleSecurity = 100;

// The bytes of each sample file.
std::string SampleDorinfo(bool remote);
// DOOR32.SYS with the comm type (0 local, 2 telnet) and the handle given.
std::string SampleDoor32Sys(int comm_type, int handle);
// DOOR.SYS of 52 lines, or of 31 lines followed by 21 blank ones, with port ("COM0:" local).
// Line 14 holds kSamplePassword, as some BBS programs write it.
std::string SampleDoorSys(std::string_view port, bool short_form = false);
inline constexpr char kSamplePassword[] = "SECRET-PASSWORD";
std::string SampleExitInfo();
std::string SampleConfigRa();
std::string SamplePageRa();
// VENDAX.CFG: the defaults, MessageBase "../node/MSGBASE/" (or the JAM base
// "../node/jam/general"), MsgArea 1, LogFile "VENDAX.LOG".
std::string SampleVendaxCfg(bool jam = false);

// Makes both directories (missing ones are created, files in them replaced). A failure
// carries the run-time error number, its message names the file.
Status MakeSampleNode(FileSystem& files, const SampleNodeOptions& options);

}  // namespace vdx
