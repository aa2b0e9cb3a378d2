#include "records/door_sys.h"

#include <vector>

#include "platform/door_strings.h"
#include "platform/text_lines.h"
#include "records/drop_file_text.h"

namespace vdx {
namespace {

constexpr size_t kShortForm = 31;
constexpr size_t kLongForm = 52;
constexpr size_t kLineMax = 255;
constexpr long kLongMax = 2147483647L;
constexpr size_t kPasswordLine = 14;

long NumberOr0(std::string_view text, long high) {
  long value = 0;
  return ReadDropFileNumber(text, 0, high, "", &value).ok() ? value : 0;
}

}  // namespace

bool DoorSysGraphicsIsAnsi(std::string_view code) {
  const std::string upper = UpperCase(code);
  return upper != "NG" && upper != "7E";
}

Status ParseDoorSys(std::string_view name, std::string_view contents, DoorSys* out) {
  // The long form when the file has it, else the short one; a short file is reported by the
  // lines the short form needs.
  const size_t count = TextLines(contents).size() >= kLongForm ? kLongForm : kShortForm;
  std::vector<std::string> lines;
  if (Status s = DropFileLines(name, contents, count, kLineMax, &lines); !s.ok()) return s;
  // Line 14, the caller's password when the BBS writes it, is never read.
  lines[kPasswordLine - 1].clear();

  auto what = [&](int n, const char* field) {
    return std::string(name) + " line " + std::to_string(n) + " (" + field + ")";
  };
  DoorSys v;
  v.com_port = lines[0];
  // "COM0:" anywhere is local; otherwise COMn names serial port n (the colon may be missing).
  if (UpperCase(v.com_port).find("COM0") == std::string::npos) {
    std::string number = v.com_port.size() > 3 ? v.com_port.substr(3) : "";
    if (!number.empty() && number.back() == ':') number.pop_back();
    long port = 0;
    if (Status s = ReadDropFileNumber(Trim(number), 1, 255, what(1, "COM port"), &port); !s.ok()) {
      return s;
    }
    v.local = false;
    v.port = static_cast<int>(port) - 1;
  }
  v.baud = lines[1];
  v.node = NumberOr0(lines[3], kLongMax);
  v.name = lines[9];
  v.city = lines[10];
  long number = 0;
  if (Status s = ReadDropFileNumber(lines[14], 0, 65535, what(15, "security level"), &number);
      !s.ok()) {
    return s;
  }
  v.security = static_cast<uint16_t>(number);
  if (Status s = ReadDropFileNumber(lines[18], -32768, kLongMax, what(19, "time left"),
                                    &v.minutes_left);
      !s.ok()) {
    return s;
  }
  v.graphics = lines[19];
  v.screen_length = static_cast<int>(NumberOr0(lines[20], 255));
  v.expiry_date = lines[24];
  v.user_record = NumberOr0(lines[25], kLongMax);
  if (lines.size() >= kLongForm) {
    v.sysop_name = lines[34];
    v.alias = lines[35];
  }
  *out = std::move(v);
  return Status::Ok();
}

}  // namespace vdx
