/*
 * Turns the size of the drop file into one table entry, then acts on it in order: log what was
 * found, convert, set the flag. Recognise has no side effects; DetectBbsVersion does the file work
 * and changes the caller's path and flags. It sets flags but clears none, so values from an
 * earlier call remain unless the caller resets them.
 */
#include "records/bbs_version.h"

#include "platform/debug_log.h"
#include "records/record_file.h"

namespace vdx {
namespace {

// What a size of EXITINFO.BBS says.
struct Recognised {
  std::optional<ExitInfoLayout> convert_from;  // none: RA 2.00 or unknown
  // A pointer to member, so the table can name a flag without having the caller's object.
  bool BbsVersionFlags::*flag = nullptr;       // none: SuperBBS 1.17 or unknown
  const char* found_line = nullptr;            // none: unknown
  const char* flag_line = nullptr;
};

Recognised Recognise(uint64_t size, const BbsEnvironment& env) {
  switch (size) {
    case 1493:
      return {ExitInfoLayout::kRa110, &BbsVersionFlags::RemoteAccess11x,
              "RA V1.10 Exitinfo.bbs found - Converting to RA 2.00", nullptr};
    case 2363:
      return {std::nullopt, &BbsVersionFlags::RemoteAccess200,
              "RA V2.00 Exitinfo.bbs - No Change Required", "Setting RA200 to TRUE"};
    case 644:
      // Two programs share this size. QUICK is tested first and wins when both variables are set;
      // with neither set the record stays unknown.
      if (!env.quick.empty()) {
        return {ExitInfoLayout::kQbbs275, &BbsVersionFlags::QuickBbs275,
                "QBBS V2.75 Exitinfo.bbs found - Converting to RA 2.00", nullptr};
      }
      if (!env.sbbs.empty()) {
        return {ExitInfoLayout::kSbbs117, nullptr,
                "SuperBBS V1.17 Exitinfo.bbs found - Converting to RA 2.00", nullptr};
      }
      return {};
    case 702:
      return {ExitInfoLayout::kQbbs276, &BbsVersionFlags::QuickBbs276,
              "QBBS V2.76 Exitinfo.bbs found - Converting to RA 2.00", "QBBS276 := True;"};
    case 903:
      return {ExitInfoLayout::kQbbs280, &BbsVersionFlags::QuickBbs280,
              "QBBS V2.80 Exitinfo.bbs found - Converting to RA 2.00", "QBBS280 := True;"};
    default:
      return {};
  }
}

}  // namespace

// converted_from stays too, so the layout to convert back to is not lost.
void BbsVersionFlags::ClearVersions() {
  RemoteAccess11x = RemoteAccess200 = QuickBbs275 = QuickBbs276 = QuickBbs280 = false;
}

BbsEnvironment BbsEnvironment::From(FileSystem& files) {
  return {files.GetEnv("QUICK").value_or(""), files.GetEnv("SBBS").value_or("")};
}

Status DetectBbsVersion(FileSystem& files, std::string& bbs_path, const BbsEnvironment& env,
                        DebugLog& log, BbsVersionFlags& flags) {
  bbs_path = WithTrailingSeparator(bbs_path);
  const std::string path = bbs_path + "ExitInfo.BBS";
  log.Log("ExitInfo.BBS Conversion Routines");
  log.Log("Converting : " + path);
  if (!files.FileExists(path)) {
    log.Log(path + " Not Found!");
    return Status::End(5);
  }
  uint64_t size = 0;
  if (Status s = RecordFileSize(files, path, &size); !s.ok()) {
    log.Log("Error " + std::to_string(s.io_error()) + " Trying To Open " + bbs_path +
            "EXITINFO.BBS");
    return Status::End(5);
  }

  const Recognised found = Recognise(size, env);
  if (found.found_line != nullptr) log.Log(found.found_line);
  if (found.convert_from) {
    // A failure returns before any flag is set, so this call sets ConvertedFlag only after a
    // conversion that succeeded.
    if (Status s = ConvertForward(files, *found.convert_from, bbs_path, log); !s.ok()) return s;
    flags.ConvertedFlag = true;
    flags.converted_from = found.convert_from;
  }
  if (found.flag != nullptr) flags.*found.flag = true;
  if (found.flag_line != nullptr) log.Log(found.flag_line);
  // Tells which BBS was found, not the layout now on disk: size 1493 is converted to RA 2.00 but
  // sets only RemoteAccess11x.
  log.Log(flags.RemoteAccess200 ? "RA200 is true" : "RA200 is NOT true... hmmm");
  return Status::Ok();
}

}  // namespace vdx
