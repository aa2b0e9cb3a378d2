/*
 * Turns a DOOR32.SYS or DOOR.SYS into the values of a session. GetDropFileSession reads and parses
 * the whole file before it copies a field; one of two mapping functions then fills the values and
 * hands the alias back separately, and the record in memory is made from the values already chosen
 * and cut. The console gets its copy last, so a missing or damaged file returns before that step.
 * Fields the code does not set keep what the caller passed in, so the defaults need a newly made
 * SessionValues.
 */
#include "door/drop_file_session.h"

#include <algorithm>

#include "console/console.h"
#include "console/door_services.h"
#include "console/drop_files.h"
#include "platform/door_strings.h"
#include "platform/file_system.h"
#include "records/door32_sys.h"
#include "records/door_sys.h"

namespace vdx {
namespace {

constexpr size_t kNameMax = 35;
constexpr size_t kTextMax = 255;
constexpr uint8_t kMonthDayYear = 1;

std::string Cut(std::string_view text, size_t max) { return std::string(text.substr(0, max)); }

// The first word and the rest of a name.
void SplitName(std::string_view name, std::string* first, std::string* last) {
  // Only the first blank divides: "One Two Three" gives "One" and "Two Three". With no blank the
  // last name is empty, and the npos test keeps blank + 1 from wrapping round to 0.
  const size_t blank = name.find(' ');
  *first = Cut(name.substr(0, blank), kNameMax);
  *last = blank == std::string_view::npos ? "" : Cut(Trim(name.substr(blank + 1)), kNameMax);
}

// The minimum is taken as a long, before the narrowing: 5400 becomes 1440, and 1440 stays as it
// is.
int16_t HeldMinutes(long minutes) {
  return static_cast<int16_t>(std::min<long>(minutes, kMostMinutesLeft));
}

void FromDoor32(const Door32Sys& f, SessionValues* v, std::string* alias) {
  v->local_mode = f.comm_type == 0;
  // Set to 0 whatever comm_type says, so a remote session from this file is logged as port 1.
  v->port = 0;
  v->baud_text = Cut(f.baud, kNameMax);
  v->bbs_name = UpperCase(Cut(f.bbs_name, kTextMax));
  v->caller_name = Cut(f.real_name.empty() ? f.alias : f.real_name, kNameMax);
  v->ansi = f.emulation != 0;
  v->caller_security = f.security;
  v->minutes_left = HeldMinutes(f.minutes_left);
  v->user_record = f.user_record;
  v->node = f.node;
  *alias = f.alias;
}

void FromDoorSys(const DoorSys& f, SessionValues* v, std::string* alias) {
  v->local_mode = f.local;
  v->port = f.port;
  v->baud_text = Cut(f.baud, kNameMax);
  v->bbs_name = kDoorSysBbsName;
  v->sysop_name = Cut(f.sysop_name, kNameMax);
  SplitName(v->sysop_name, &v->sysop_first, &v->sysop_last);
  v->caller_name = Cut(f.name.empty() ? f.alias : f.name, kNameMax);
  v->caller_location = Cut(f.city, kTextMax);
  v->ansi = DoorSysGraphicsIsAnsi(f.graphics);
  v->caller_security = f.security;
  v->minutes_left = HeldMinutes(f.minutes_left);
  if (f.screen_length > 0) v->page_length = f.screen_length;
  v->user_record = f.user_record;
  v->node = f.node;
  // This goes straight into the record, so the record must be reset before the mapping runs, not
  // after it.
  if (IsValidRecordDate(f.expiry_date)) v->exit_info.SetSubscriptionDate(f.expiry_date);
  *alias = f.alias;
}

}  // namespace

Status GetDropFileSession(const DropFile& drop, DoorServices& services, SessionValues* values) {
  if (Status s = DirCheck(drop.directory, services, &values->bbs_path); !s.ok()) return s;
  const std::string name = DropFileName(drop.kind);
  services.Debug("Searching For " + drop.path);
  std::string contents;
  if (const IoError e = services.files().ReadWholeFile(drop.path, &contents); e != kIoOk) {
    if (e != kIoFileNotFound) return Status::IoFailure(e, drop.path + " cannot be read");
    services.Debug("Could not find " + drop.path);
    return Status::End(reason::kDorinfoMissing, "Cannot find " + drop.path);
  }
  services.Debug("Reading " + name);

  values->exit_info = ExitInfoRecord();
  std::string alias;
  if (drop.kind == DropFileKind::kDoor32) {
    Door32Sys file;
    if (Status s = ParseDoor32Sys(drop.path, contents, &file); !s.ok()) return s;
    FromDoor32(file, values, &alias);
  } else {
    DoorSys file;
    if (Status s = ParseDoorSys(drop.path, contents, &file); !s.ok()) return s;
    FromDoorSys(file, values, &alias);
  }
  // Done after either mapping, since both may have put the alias in place of an empty name.
  SplitName(values->caller_name, &values->caller_first, &values->caller_last);

  // The caller's record as the door keeps it for the run.
  ExitInfoRecord& record = values->exit_info;
  record.SetUserName(values->caller_name);
  record.SetHandle(alias);
  record.SetLocation(values->caller_location);
  record.SetSecurityLevel(values->caller_security);
  record.SetScreenLength(static_cast<uint16_t>(values->page_length));
  record.SetDateFormat(kMonthDayYear);
  for (int set = 0; set < 4; ++set) values->flag_texts[set] = BitText(record.Flags(set));
  // No EXITINFO.BBS stands behind this record, so a path or stamp already in *values must not
  // survive.
  values->exit_info_path.clear();
  values->exit_info_stamp.reset();
  values->drop_file = drop.kind;
  values->drop_file_path = drop.path;

  ApplySessionToConsole(*values, services.console());
  // Ports count from 0 in the session and from 1 in the log: COM2: is port 1 and is logged as 2.
  services.Debug(values->local_mode ? std::string("Comm Port : LOCAL (0)")
                                    : "Comm Port : " + std::to_string(values->port + 1));
  services.Debug("No EXITINFO.BBS: the caller's record is kept in memory");
  services.Debug(name + " read successfully!");
  return Status::Ok();
}

}  // namespace vdx
