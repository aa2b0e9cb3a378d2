#include "messages/jam_base_writer.h"

#include "messages/message_base.h"

namespace vdx {
namespace {

constexpr std::string_view kPidPrefix = "PID:";

// The text without blanks at either end.
std::string_view Trimmed(std::string_view text) {
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  return text;
}

// A kludge line's text: without its chr(1), its CR and the blanks around it.
std::string_view KludgeText(std::string_view line) {
  if (!line.empty() && line.front() == '\x01') line.remove_prefix(1);
  if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
  return Trimmed(line);
}

// Two digits of text at offset as a number; -1 when they are not digits.
int TwoDigits(std::string_view text, size_t offset) {
  if (offset + 2 > text.size()) return -1;
  const char a = text[offset], b = text[offset + 1];
  if (a < '0' || a > '9' || b < '0' || b > '9') return -1;
  return (a - '0') * 10 + (b - '0');
}

uint32_t DateWritten(const MsgHdrRecord& header) {
  const int month = TwoDigits(header.PostDate, 0), day = TwoDigits(header.PostDate, 3);
  const int year = TwoDigits(header.PostDate, 6);
  const int hour = TwoDigits(header.PostTime, 0), minute = TwoDigits(header.PostTime, 3);
  if (month < 1 || day < 1 || year < 0 || hour < 0 || minute < 0) return 0;
  return JamDate({year >= 80 ? 1900 + year : 2000 + year, month, day, hour, minute, 0});
}

}  // namespace

JamMessage JamMessageOf(const MsgHdrRecord& header, std::string_view text) {
  JamMessage m;
  m.sender = header.WhoFrom;
  m.receiver = header.WhoTo;
  m.subject = header.Subject;
  while (!text.empty() && text.front() == '\x01') {
    const size_t end = text.find('\r');
    const std::string_view kludge = KludgeText(text.substr(0, end));
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    if (kludge.starts_with(kPidPrefix)) {
      m.pid = std::string(Trimmed(kludge.substr(kPidPrefix.size())));
    } else if (!kludge.empty()) {
      m.kludges.emplace_back(kludge);
    }
  }
  m.text = std::string(text);
  m.attribute = kJamTypeLocal | (header.MsgAttr & MsgHdrRecord::kLocalBit ? kJamLocal : 0) |
                (header.MsgAttr & MsgHdrRecord::kPrivateBit ? kJamPrivate : 0);
  m.date_written = DateWritten(header);
  return m;
}

namespace {

// A post's Status for the JAM base's outcome: as PostMsg's, a locked base kPostLocked (the
// result says it), any other failure kPostRefused with the base's reason (a failing file
// counts as a write error: the reason names the file and the step, the base keeps no number).
Status Posted(const JamPostResult& outcome) {
  switch (outcome.code) {
    case JamPostCode::kPosted: return Status::Ok();
    case JamPostCode::kLocked: return Status::IoFailure(kIoLockViolation, {}).WithDetail(kPostLocked);
    case JamPostCode::kNotFound: return Status::NotFound(outcome.reason).WithDetail(kPostRefused);
    case JamPostCode::kDamaged:
    case JamPostCode::kFull: return Status::Damaged(outcome.reason).WithDetail(kPostRefused);
    case JamPostCode::kIoError: break;
  }
  return Status::IoFailure(kIoWriteError, outcome.reason).WithDetail(kPostRefused);
}

}  // namespace

Status JamBaseWriter::Lock(bool, const LockWait& wait) { return Posted(base_.Lock(wait)); }

Status JamBaseWriter::Post(MsgHdrRecord& header, std::string_view text) {
  return Posted(base_.Post(JamMessageOf(header, text)));
}

bool JamBaseWriter::Holds(uint64_t record, uint32_t number, std::string_view marker) {
  return base_.Holds(record, number, KludgeText(marker));
}

}  // namespace vdx
