#include "console/drop_files.h"

#include <vector>

#include "console/console.h"
#include "console/door_services.h"
#include "platform/clock.h"
#include "platform/cp437.h"
#include "platform/door_strings.h"
#include "platform/files.h"
#include "platform/status.h"
#include "records/bbs_version.h"
#include "records/dorinfo_def.h"

namespace vdx {

Status DirCheck(std::string_view path, DoorServices& services, std::string* checked) {
  checked->clear();
  if (path.empty()) return Status::Ok();  // the current directory
  std::string dir(path);
  if (dir.back() == '\\' || dir.back() == '/') dir.pop_back();
  // A lone separator is the root, which always exists.
  if (dir.empty()) {
    *checked = std::string(path);
    return Status::Ok();
  }
  if (!services.files().DirectoryExists(dir)) {
    Console& console = services.console();
    console.PrintLn(0, 15, false, "A Directory Change error has occured trying to locate");
    console.PrintLn(0, 10, false, dir);
    services.clock().SleepMs(2000);
    services.Debug("Error Locating : " + dir);
    if (services.debug_on()) services.clock().SleepMs(2000);
    return Status::End(reason::kDirectoryError);
  }
  *checked = dir + SeparatorOf(path);
  return Status::Ok();
}

Status GetSysDir(DoorServices& services, BbsVersionFlags& flags, std::string* sys_dir) {
  const std::string ra = services.GetEnv("RA").value_or("");
  const std::string quick = services.GetEnv("QUICK").value_or("");
  std::string directory;
  if (flags.AnyRemoteAccess()) directory = ra;
  if (flags.AnyQuickBbs()) directory = quick;
  if (directory.empty()) {
    const bool quick_missing = flags.AnyQuickBbs() && quick.empty();
    const bool ra_missing = flags.AnyRemoteAccess() && ra.empty();
    if (quick_missing || ra_missing) {
      Console& console = services.console();
      console.LocalPrint(0, 15, false, Cp437FromUtf8("■ WARNING!  Environment Variable "));
      if (quick_missing) console.LocalPrint(0, 14, false, "QUICK ");
      if (ra_missing) console.LocalPrint(0, 14, false, "RA ");
      console.LocalPrintLn(0, 15, false, "is not set.");
      console.LocalPrintLn(0, 13, true,
                           Cp437FromUtf8("■ Multi-Node FUNCTIONs have been disabled!"));
      services.clock().SleepMs(2000);
    }
    flags.ClearVersions();
    directory = ".\\";
  }
  return DirCheck(directory, services, sys_dir);
}

void ApplySessionToConsole(const SessionValues& values, Console& console) {
  console.SetLocalMode(values.local_mode);
  console.SetPort(values.port);
  console.SetAnsiMode(values.ansi);
  console.SetMinutesLeft(values.minutes_left);
  // The status line shows the new values.
  console.RedrawStatus();
}

Status ReadSessionRecord(std::string_view path, ExitInfoRecord* record, DoorServices& services) {
  const Status status = ReadExitInfo(services.files(), path, record);
  if (status.ok()) return Status::Ok();
  if (status.IsNotFound()) {
    services.Debug("Could not find " + std::string(path));
    return Status::End(reason::kExitInfoMissing);
  }
  return Status::IoFailure(status.io_error(), status.message().empty()
                                                  ? std::string(path) + " cannot be read"
                                                  : status.message());
}

Status GetDorinfo(std::string_view line_number, std::string_view bbs_path, DoorServices& services,
                BbsVersionFlags& flags, SessionValues* values) {
  // The names: in the drop-file directory when one is given, else in the current one.
  std::string name = "dorinfo" + std::string(line_number.substr(0, 2)) + ".def";
  std::string exit_info_name = "exitinfo.bbs";
  values->bbs_path.clear();
  if (!bbs_path.empty()) {
    if (Status s = DirCheck(bbs_path, services, &values->bbs_path); !s.ok()) return s;
    name = values->bbs_path + name;
    exit_info_name = values->bbs_path + exit_info_name;
  }
  values->exit_info_path = exit_info_name;

  // DORINFO1.DEF's twelve lines; the values they give are taken once the session record is
  // read, so that a missing EXITINFO.BBS is reported before a damaged number.
  services.Debug("Searching For " + name);
  if (!services.files().FileExists(name)) {
    services.Debug("Could not find " + name);
    return Status::End(reason::kDorinfoMissing);
  }
  services.Debug("Reading Dorinfo");
  std::string contents;
  if (const IoError e = services.files().ReadWholeFile(name, &contents); e != kIoOk) {
    return Status::IoFailure(e, {});
  }
  std::vector<std::string> lines;
  if (Status s = DorinfoLines(name, contents, &lines); !s.ok()) return s;

  // The session record.
  services.Debug("Searching for " + exit_info_name);
  if (!services.files().FileExists(exit_info_name)) {
    services.Debug("Could not find " + exit_info_name);
    return Status::End(reason::kExitInfoMissing);
  }
  services.Debug("Reading EXITINFO.BBS");
  if (Status s = ReadSessionRecord(exit_info_name, &values->exit_info, services); !s.ok()) {
    return s;
  }

  // The flag texts, and the caller's screen length as the page length. The page length is a
  // byte: a screen length whose low byte is 0 (256, 512 ...) would pause after every line,
  // so it keeps the page length of 24 as 0 does.
  for (int set = 0; set < 4; ++set) {
    values->flag_texts[set] = BitText(values->exit_info.Flags(set));
  }
  if ((values->exit_info.ScreenLength() & 0xFF) != 0) {
    values->page_length = values->exit_info.ScreenLength() & 0xFF;
  }

  // The caller's and the system's particulars.
  if (Status s = DorinfoValues(name, lines, values); !s.ok()) return s;

  values->drop_file = DropFileKind::kDorinfo;
  values->drop_file_path = name;
  ApplySessionToConsole(*values, services.console());

  // The BBS system directory: a warning (and no message posting) when its variable is not
  // set, the end with reason 6 when it names no directory.
  services.Debug("Calling GetSysDir");
  std::string sys_dir;
  if (Status s = GetSysDir(services, flags, &sys_dir); !s.ok()) return s;
  services.Debug(flags.RemoteAccess200 ? "RA200 still true..." : "RA200 not true...");
  services.Debug("Back from GetSysDir");

  // Flow control is switched on when the line is opened (OpenComm), unless OUTBUFF=ON.
  services.Debug(values->local_mode ? std::string("Comm Port : LOCAL (0)")
                                    : "Comm Port : " + std::to_string(values->port + 1));
  services.Debug("GetDorinfo completed successfully!");
  return Status::Ok();
}

}  // namespace vdx
