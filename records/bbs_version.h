#pragma once
// Recognising the BBS that started the door from the size of its EXITINFO.BBS, and having a
// foreign record converted to the RemoteAccess 2.00 layout the door works on.

#include <optional>
#include <string>

#include "records/exitinfo_convert.h"

namespace vdx {

class DebugLog;

// The BBS version flags and ConvertedFlag, owned by the door's run and handed to whoever
// reads them (drop files, message posting, the conversions).
struct BbsVersionFlags {
  bool RemoteAccess11x = false;
  bool RemoteAccess200 = false;
  bool QuickBbs275 = false;
  bool QuickBbs276 = false;
  bool QuickBbs280 = false;
  // Set when EXITINFO.BBS was converted at start-up; cleared after the conversion back.
  bool ConvertedFlag = false;
  // The layout converted from at start-up (also for SuperBBS 1.17, which has no flag).
  std::optional<ExitInfoLayout> converted_from;

  bool AnyRemoteAccess() const { return RemoteAccess11x || RemoteAccess200; }
  bool AnyQuickBbs() const { return QuickBbs275 || QuickBbs276 || QuickBbs280; }
  // Whether any of the five version flags is set (message posting needs one).
  bool Any() const { return AnyRemoteAccess() || AnyQuickBbs(); }
  // Clears the five version flags (ConvertedFlag stays).
  void ClearVersions();
};

// The environment variables that tell QuickBBS 2.75 from SuperBBS 1.17.
struct BbsEnvironment {
  std::string quick;  // QUICK
  std::string sbbs;   // SBBS
  // The values of the environment (empty when unset).
  static BbsEnvironment From(FileSystem& files);
};

// Start-up step: appends "\" to a non-empty bbs_path lacking one, finds its EXITINFO.BBS,
// sets the flags by the file's size (1493 RA 1.10, 2363 RA 2.00, 644 QuickBBS 2.75 when
// QUICK is set, else SuperBBS 1.17 when SBBS is set, 702 QuickBBS 2.76, 903 QuickBBS 2.80)
// and converts a foreign record forward, setting ConvertedFlag. Any other size is left
// alone with no flag. A missing file or a failed conversion returns Status::End(5) after its
// debug-log line.
Status DetectBbsVersion(FileSystem& files, std::string& bbs_path, const BbsEnvironment& env,
                        DebugLog& log, BbsVersionFlags& flags);

}  // namespace vdx
