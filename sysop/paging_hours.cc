#include "sysop/paging_hours.h"

#include <algorithm>

#include "platform/file_system.h"

namespace vdx {
namespace {

constexpr size_t kStartOffset = 595;
constexpr size_t kEndOffset = 637;
constexpr size_t kTimeSize = 6;  // a string of at most 5 characters
constexpr size_t kMaxPagesOffset = 1485;

std::string TimeAt(std::string_view record, size_t offset) {
  const size_t length = std::min<size_t>(static_cast<unsigned char>(record[offset]), 5);
  return std::string(record.substr(offset + 1, length));
}

// A number as the BBS's own programs read one: leading blanks, then digits only; anything
// else is 0.
int NumberOrZero(std::string_view text) {
  const size_t first = text.find_first_not_of(' ');
  if (first == std::string_view::npos) return 0;
  int value = 0;
  for (char c : text.substr(first)) {
    if (c < '0' || c > '9') return 0;
    value = value * 10 + (c - '0');
  }
  return value;
}

}  // namespace

PagingRules PagingRulesFrom(std::string_view record) {
  PagingRules rules;
  for (size_t day = 0; day < 7; ++day) {
    rules.start[day] = TimeAt(record, kStartOffset + kTimeSize * day);
    rules.end[day] = TimeAt(record, kEndOffset + kTimeSize * day);
  }
  rules.max_pages = static_cast<unsigned char>(record[kMaxPagesOffset]);
  return rules;
}

Status ReadPagingRules(FileSystem& files, std::string_view path, PagingRules* rules) {
  std::unique_ptr<OpenFile> file;
  const std::string name(path);
  if (const IoError error = files.Open(path, OpenMode::kRead, &file); error != kIoOk) {
    return Status::IoFailure(error, name + " cannot be opened");
  }
  std::string record(kConfigRaSize, '\0');
  if (const IoError error = file->ReadExactAt(0, record.data(), record.size()); error != kIoOk) {
    // A file shorter than its record reads past its end: damaged.
    return Status::IoFailure(
        error, name + " is not a CONFIG.RA record of " + std::to_string(kConfigRaSize) + " bytes");
  }
  *rules = PagingRulesFrom(record);
  return Status::Ok();
}

int ClockValue(std::string_view time) {
  const int hour = NumberOrZero(time.substr(0, 2));
  const int minute = time.size() > 3 ? NumberOrZero(time.substr(3, 2)) : 0;
  return hour * 100 + minute;
}

bool WithinPagingHours(const PagingRules& rules, const DateTime& now) {
  const size_t day = static_cast<size_t>(std::clamp(now.weekday, 0, 6));
  const int start = ClockValue(rules.start[day]);
  const int end = ClockValue(rules.end[day]);
  const int time = now.hour * 100 + now.minute;
  return start <= time && time <= end;
}

}  // namespace vdx
