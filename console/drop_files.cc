#include "console/drop_files.h"

#include <vector>

#include "console/console.h"
#include "console/door_services.h"
#include "platform/clock.h"
#include "platform/cp437.h"
#include "platform/door_strings.h"
#include "platform/files.h"
#include "platform/proper_case.h"
#include "platform/status.h"
#include "platform/text_lines.h"
#include "records/bbs_version.h"
#include "records/drop_file_text.h"

namespace vdx {
namespace {

constexpr int kDorinfoLines = 12;
constexpr size_t kLineMax = 255;

}  // namespace

namespace {

std::string Cut(std::string_view text, size_t max) { return std::string(text.substr(0, max)); }

std::string NameOf(std::string_view first, std::string_view last) {
  if (last.empty()) return ProperCase(first);
  return ProperCase(std::string(first) + " " + std::string(last));
}

}  // namespace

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
  std::string name = "dorinfo" + Cut(line_number, 2) + ".def";
  std::string exit_info_name = "exitinfo.bbs";
  values->bbs_path.clear();
  if (!bbs_path.empty()) {
    if (Status s = DirCheck(bbs_path, services, &values->bbs_path); !s.ok()) return s;
    name = values->bbs_path + name;
    exit_info_name = values->bbs_path + exit_info_name;
  }
  values->exit_info_path = exit_info_name;

  // DORINFO1.DEF, its twelve lines stripped of blanks at both ends.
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
  std::vector<std::string> lines = TextLines(contents);
  if (lines.size() < kDorinfoLines) {
    return Status::Damaged(name + " holds " + std::to_string(lines.size()) + " of its 12 lines");
  }
  lines.resize(kDorinfoLines);
  for (size_t i = 0; i < lines.size(); ++i) {
    if (lines[i].size() > kLineMax) {
      return Status::Damaged(name + " line " + std::to_string(i + 1) + " is longer than " +
                                 std::to_string(kLineMax) + " characters",
                             kIoInvalidFormat);
    }
    lines[i] = Trim(lines[i]);
  }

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

  // The caller's and the system's particulars; line 6 is not used. Line 4 names the port:
  // "COM0" anywhere is a local session, else COMn is port n - 1.
  auto line_what = [&](int n) { return name + " line " + std::to_string(n); };
  values->bbs_name = UpperCase(lines[0]);
  values->sysop_first = Cut(lines[1], 35);
  values->sysop_last = Cut(lines[2], 35);
  values->sysop_name = Cut(NameOf(values->sysop_first, values->sysop_last), 35);
  if (lines[3].find("COM0") != std::string::npos) {
    values->local_mode = true;
    values->port = 0;
  } else {
    const std::string number = Trim(lines[3].size() > 3 ? lines[3].substr(3) : "");
    long port = 0;
    if (Status s = ReadDropFileNumber(number, 1, 255, line_what(4) + " (COM port)", &port);
        !s.ok()) {
      return s;
    }
    values->port = static_cast<int>(port) - 1;
    values->local_mode = false;
  }
  values->baud_text = Cut(lines[4], 35);
  values->caller_first = Cut(lines[6], 35);
  values->caller_last = Cut(lines[7], 35);
  values->caller_name = Cut(NameOf(values->caller_first, values->caller_last), 35);
  values->caller_location = lines[8];
  values->ansi = lines[9] != "0";
  long security = 0;
  if (Status s =
          ReadDropFileNumber(lines[10], 0, 65535, line_what(11) + " (security level)", &security);
      !s.ok()) {
    return s;
  }
  values->caller_security = static_cast<uint16_t>(security);
  long minutes = 0;
  if (Status s = ReadDropFileNumber(lines[11], -32768, 32767,
                                    line_what(12) + " (minutes left)", &minutes);
      !s.ok()) {
    return s;
  }
  values->minutes_left = static_cast<int16_t>(minutes);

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
