/*
 * Splits a DOOR32.SYS into lines and converts them in order into a local Door32Sys, copied out
 * only when every required line is valid. A bad required number ends the parse with its status; a
 * bad record number or node becomes 0.
 */
#include "records/door32_sys.h"

#include <vector>

#include "records/drop_file_text.h"

namespace vdx {
namespace {

constexpr size_t kLines = 11;
constexpr size_t kLineMax = 255;
// The 32-bit limit, spelled out because long may be wider. The lowest handle is written -kLongMax
// - 1.
constexpr long kLongMax = 2147483647L;

}  // namespace

Status ParseDoor32Sys(std::string_view name, std::string_view contents, Door32Sys* out) {
  std::vector<std::string> lines;
  if (Status s = DropFileLines(name, contents, kLines, kLineMax, &lines); !s.ok()) return s;
  // Labels count lines from 1, whereas the vector counts from 0.
  auto what = [&](int n, const char* field) {
    return std::string(name) + " line " + std::to_string(n) + " (" + field + ")";
  };
  Door32Sys v;
  long number = 0;
  if (Status s = ReadDropFileNumber(lines[0], 0, 255, what(1, "comm type"), &number); !s.ok()) {
    return s;
  }
  v.comm_type = static_cast<int>(number);
  if (Status s = ReadDropFileNumber(lines[1], -kLongMax - 1, kLongMax, what(2, "handle"),
                                    &v.handle);
      !s.ok()) {
    return s;
  }
  v.baud = lines[2];
  v.bbs_name = lines[3];
  // The label is empty because the failed status is dropped here.
  if (!ReadDropFileNumber(lines[4], 0, kLongMax, "", &v.user_record).ok()) v.user_record = 0;
  v.real_name = lines[5];
  v.alias = lines[6];
  if (Status s = ReadDropFileNumber(lines[7], 0, 65535, what(8, "security level"), &number);
      !s.ok()) {
    return s;
  }
  v.security = static_cast<uint16_t>(number);
  // Negative times are accepted, down to -32768.
  if (Status s = ReadDropFileNumber(lines[8], -32768, kLongMax, what(9, "time left"),
                                    &v.minutes_left);
      !s.ok()) {
    return s;
  }
  if (Status s = ReadDropFileNumber(lines[9], 0, 255, what(10, "emulation"), &number); !s.ok()) {
    return s;
  }
  v.emulation = static_cast<int>(number);
  if (!ReadDropFileNumber(lines[10], 0, kLongMax, "", &v.node).ok()) v.node = 0;
  *out = std::move(v);
  return Status::Ok();
}

}  // namespace vdx
