#pragma once
// Converting EXITINFO.BBS between the layouts of older BBS versions and the RemoteAccess 2.00
// layout the door works on. At start-up the BBS's file is kept as a backup (EXITINFO.110,
// .275, .276, .280, .117) and replaced by a 2.00 record; at the end the 2.00 record is turned
// back into the BBS's layout, starting from the backup so that everything the 2.00 layout
// cannot carry survives, and the backup is removed.

#include <cstddef>
#include <string>
#include <string_view>

#include "platform/status.h"

namespace vdx {

class DebugLog;
class FileSystem;
struct BbsVersionFlags;

// The foreign layouts, in the order backups are converted back.
enum class ExitInfoLayout { kRa110, kQbbs275, kQbbs276, kQbbs280, kSbbs117 };

// What tells one layout from another.
struct ExitInfoLayoutInfo {
  ExitInfoLayout layout;
  size_t record_size;     // 1493, 644, 702, 903, 644
  const char* extension;  // "110", "275", "276", "280", "117": the backup's extension
  const char* log_name;   // "RA 1.10", "QBBS 2.75", ... as the debug log names it
};

// The description of a layout.
const ExitInfoLayoutInfo& LayoutInfo(ExitInfoLayout layout);

// The 2363-byte RemoteAccess 2.00 record built from an old-layout record: zero bytes with the
// mapped fields filled in. old_record must hold the layout's record size (shorter input reads
// as zeros past its end).
std::string ConvertToRa200(ExitInfoLayout layout, std::string_view old_record);

// The old-layout record: the backup (old_record) with the mapped fields taken back from the
// 2.00 record; every other byte stays as in the backup.
std::string ConvertFromRa200(ExitInfoLayout layout, std::string_view old_record,
                             std::string_view ra200_record);

// Start-up conversion of bbs_path + "EXITINFO.BBS" (bbs_path empty or ending in "\"): writes
// the backup, then replaces EXITINFO.BBS with the 2.00 record. On failure writes the debug-log
// line "Error <n> Trying To ..." and returns Status::End(5) with the line as its message.
Status ConvertForward(FileSystem& files, ExitInfoLayout layout, std::string_view bbs_path,
                      DebugLog& log);

// Turns EXITINFO.BBS back into the BBS's layout from every backup present in bbs_path, in the
// order .110, .275, .276, .280, .117 (the layout converted from at start-up, when the flags
// know it, first), deleting each backup once its layout is back; then clears ConvertedFlag.
// Never ends the run: a failure leaves that backup (and the 2.00 record) in place, and the
// status carries the message for the error log. Safe to call from every end of the run.
Status ConvertBack(FileSystem& files, std::string_view bbs_path, DebugLog& log,
                         BbsVersionFlags& flags);

// The exit procedure's step: ConvertBack when ConvertedFlag is set, otherwise nothing (ok).
Status ConvertBackIfConverted(FileSystem& files, std::string_view bbs_path, DebugLog& log,
                                    BbsVersionFlags& flags);

}  // namespace vdx
