/*
 * Appends stamped lines, their text masked for card numbers, to a log file. Until Open has
 * succeeded, or while logging is off, Marked drops the text and returns Ok.
 */
#include "session/activity_log.h"

#include <cstdio>

#include "platform/card_numbers.h"
#include "platform/clock.h"

namespace vdx {

IoError ActivityLog::Open(std::string_view path, std::string short_id) {
  path_ = path;
  short_id_ = std::move(short_id);
  file_.reset();
  std::unique_ptr<OpenFile> file;
  if (IoError e = files_.Open(path, OpenMode::kAppend, &file); e != kIoOk) return e;
  if (IoError e = file->Append("\r\n"); e != kIoOk) return e;
  // Kept only once the line break is written, so after a failed Open, Marked finds no file.
  file_ = std::move(file);
  return kIoOk;
}

Status ActivityLog::Marked(char mark, std::string_view text) {
  if (!enabled_ || !file_) return Status::Ok();
  const IoError error =
      file_->Append(ActivityLogLine(mark, clock_.Now(), short_id_, text) + "\r\n");
  if (error == kIoOk) return Status::Ok();
  // The first failure stays; later ones show only in the returned status.
  if (failure_ == kIoOk) failure_ = error;
  return Status::IoFailure(error, "Cannot write the activity log " + path_);
}

std::string ActivityLogLine(char mark, const DateTime& when, std::string_view short_id,
                            std::string_view text) {
  static constexpr const char* kMonths[12] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                              "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  // A month outside 1 to 12 becomes Jan, which keeps month - 1 within the table.
  const int month = when.month >= 1 && when.month <= 12 ? when.month : 1;
  char stamp[40];
  std::snprintf(stamp, sizeof stamp, "%c %02d-%s %02d:%02d:%02d ", mark, when.day % 100,
                kMonths[month - 1], when.hour % 100, when.minute % 100, when.second % 100);
  std::string line = stamp;
  line.append(short_id);
  line += ' ';
  line.append(MaskCardNumbers(text));
  return line;
}

}  // namespace vdx
