#include "records/exit_info.h"

#include "platform/door_strings.h"
#include "platform/files.h"
#include "records/binary_fields.h"
#include "records/record_file.h"

namespace vdx {

ExitInfoRecord::ExitInfoRecord() : bytes_(kSize, '\0') {}

Status ExitInfoRecord::FromBytes(std::string_view bytes, ExitInfoRecord* out) {
  if (Status s = CheckRecordSize(bytes, kSize, "EXITINFO.BBS"); !s.ok()) return s;
  out->bytes_ = std::string(bytes.substr(0, kSize));
  return Status::Ok();
}

uint16_t ExitInfoRecord::BaudRate() const { return GetU16(bytes_, Offset::kBaudRate); }
void ExitInfoRecord::SetBaudRate(uint16_t value) { PutU16(bytes_, Offset::kBaudRate, value); }
int32_t ExitInfoRecord::SystemCalls() const { return GetI32(bytes_, Offset::kSystemCalls); }
void ExitInfoRecord::SetSystemCalls(int32_t value) { PutI32(bytes_, Offset::kSystemCalls, value); }
std::string ExitInfoRecord::UserName() const { return GetString(bytes_, Offset::kUserName, 35); }
void ExitInfoRecord::SetUserName(std::string_view text) {
  PutString(bytes_, Offset::kUserName, 35, text);
}
std::string ExitInfoRecord::Location() const { return GetString(bytes_, Offset::kLocation, 25); }
void ExitInfoRecord::SetLocation(std::string_view text) {
  PutString(bytes_, Offset::kLocation, 25, text);
}
std::string ExitInfoRecord::Address1() const { return GetString(bytes_, Offset::kAddress1, 50); }
void ExitInfoRecord::SetAddress1(std::string_view text) {
  PutString(bytes_, Offset::kAddress1, 50, text);
}
std::string ExitInfoRecord::Address2() const { return GetString(bytes_, Offset::kAddress2, 50); }
void ExitInfoRecord::SetAddress2(std::string_view text) {
  PutString(bytes_, Offset::kAddress2, 50, text);
}
std::string ExitInfoRecord::Address3() const { return GetString(bytes_, Offset::kAddress3, 50); }
void ExitInfoRecord::SetAddress3(std::string_view text) {
  PutString(bytes_, Offset::kAddress3, 50, text);
}
std::string ExitInfoRecord::Handle() const { return GetString(bytes_, Offset::kHandle, 35); }
void ExitInfoRecord::SetHandle(std::string_view text) {
  PutString(bytes_, Offset::kHandle, 35, text);
}
std::string ExitInfoRecord::DataPhone() const { return GetString(bytes_, Offset::kDataPhone, 15); }
void ExitInfoRecord::SetDataPhone(std::string_view text) {
  PutString(bytes_, Offset::kDataPhone, 15, text);
}
std::string ExitInfoRecord::VoicePhone() const {
  return GetString(bytes_, Offset::kVoicePhone, 15);
}
void ExitInfoRecord::SetVoicePhone(std::string_view text) {
  PutString(bytes_, Offset::kVoicePhone, 15, text);
}
std::string ExitInfoRecord::LastTime() const { return GetString(bytes_, Offset::kLastTime, 5); }
void ExitInfoRecord::SetLastTime(std::string_view text) {
  PutString(bytes_, Offset::kLastTime, 5, text);
}
std::string ExitInfoRecord::LastDate() const { return GetString(bytes_, Offset::kLastDate, 8); }
void ExitInfoRecord::SetLastDate(std::string_view text) {
  PutString(bytes_, Offset::kLastDate, 8, text);
}
uint8_t ExitInfoRecord::Attribute1() const { return GetU8(bytes_, Offset::kAttribute1); }
void ExitInfoRecord::SetAttribute1(uint8_t value) { PutU8(bytes_, Offset::kAttribute1, value); }
uint8_t ExitInfoRecord::Attribute2() const { return GetU8(bytes_, Offset::kAttribute2); }
void ExitInfoRecord::SetAttribute2(uint8_t value) { PutU8(bytes_, Offset::kAttribute2, value); }
int32_t ExitInfoRecord::NetmailCredit() const { return GetI32(bytes_, Offset::kNetmailCredit); }
void ExitInfoRecord::SetNetmailCredit(int32_t value) {
  PutI32(bytes_, Offset::kNetmailCredit, value);
}
uint16_t ExitInfoRecord::MsgsPosted() const { return GetU16(bytes_, Offset::kMsgsPosted); }
void ExitInfoRecord::SetMsgsPosted(uint16_t value) { PutU16(bytes_, Offset::kMsgsPosted, value); }
uint16_t ExitInfoRecord::SecurityLevel() const { return GetU16(bytes_, Offset::kSecurityLevel); }
void ExitInfoRecord::SetSecurityLevel(uint16_t value) {
  PutU16(bytes_, Offset::kSecurityLevel, value);
}
int32_t ExitInfoRecord::LastRead() const { return GetI32(bytes_, Offset::kLastRead); }
void ExitInfoRecord::SetLastRead(int32_t value) { PutI32(bytes_, Offset::kLastRead, value); }
int32_t ExitInfoRecord::NumCalls() const { return GetI32(bytes_, Offset::kNumCalls); }
void ExitInfoRecord::SetNumCalls(int32_t value) { PutI32(bytes_, Offset::kNumCalls, value); }
int32_t ExitInfoRecord::Uploads() const { return GetI32(bytes_, Offset::kUploads); }
void ExitInfoRecord::SetUploads(int32_t value) { PutI32(bytes_, Offset::kUploads, value); }
int32_t ExitInfoRecord::Downloads() const { return GetI32(bytes_, Offset::kDownloads); }
void ExitInfoRecord::SetDownloads(int32_t value) { PutI32(bytes_, Offset::kDownloads, value); }
int32_t ExitInfoRecord::UploadsK() const { return GetI32(bytes_, Offset::kUploadsK); }
void ExitInfoRecord::SetUploadsK(int32_t value) { PutI32(bytes_, Offset::kUploadsK, value); }
int32_t ExitInfoRecord::DownloadsK() const { return GetI32(bytes_, Offset::kDownloadsK); }
void ExitInfoRecord::SetDownloadsK(int32_t value) { PutI32(bytes_, Offset::kDownloadsK, value); }
int16_t ExitInfoRecord::Elapsed() const { return GetI16(bytes_, Offset::kElapsed); }
void ExitInfoRecord::SetElapsed(int16_t value) { PutI16(bytes_, Offset::kElapsed, value); }
uint16_t ExitInfoRecord::ScreenLength() const { return GetU16(bytes_, Offset::kScreenLength); }
void ExitInfoRecord::SetScreenLength(uint16_t value) {
  PutU16(bytes_, Offset::kScreenLength, value);
}
std::string ExitInfoRecord::FirstDate() const { return GetString(bytes_, Offset::kFirstDate, 8); }
void ExitInfoRecord::SetFirstDate(std::string_view text) {
  PutString(bytes_, Offset::kFirstDate, 8, text);
}
std::string ExitInfoRecord::BirthDate() const { return GetString(bytes_, Offset::kBirthDate, 8); }
void ExitInfoRecord::SetBirthDate(std::string_view text) {
  PutString(bytes_, Offset::kBirthDate, 8, text);
}
std::string ExitInfoRecord::SubscriptionDate() const {
  return GetString(bytes_, Offset::kSubscriptionDate, 8);
}
void ExitInfoRecord::SetSubscriptionDate(std::string_view text) {
  PutString(bytes_, Offset::kSubscriptionDate, 8, text);
}
uint8_t ExitInfoRecord::DateFormat() const { return GetU8(bytes_, Offset::kDateFormat); }
void ExitInfoRecord::SetDateFormat(uint8_t value) { PutU8(bytes_, Offset::kDateFormat, value); }
std::string ExitInfoRecord::ForwardTo() const { return GetString(bytes_, Offset::kForwardTo, 35); }
void ExitInfoRecord::SetForwardTo(std::string_view text) {
  PutString(bytes_, Offset::kForwardTo, 35, text);
}
uint16_t ExitInfoRecord::FileGroup() const { return GetU16(bytes_, Offset::kFileGroup); }
void ExitInfoRecord::SetFileGroup(uint16_t value) { PutU16(bytes_, Offset::kFileGroup, value); }
uint16_t ExitInfoRecord::MsgGroup() const { return GetU16(bytes_, Offset::kMsgGroup); }
void ExitInfoRecord::SetMsgGroup(uint16_t value) { PutU16(bytes_, Offset::kMsgGroup, value); }
uint16_t ExitInfoRecord::PagesThisCall() const { return GetU16(bytes_, Offset::kPagesThisCall); }
void ExitInfoRecord::SetPagesThisCall(uint16_t value) {
  PutU16(bytes_, Offset::kPagesThisCall, value);
}

uint8_t ExitInfoRecord::Flags(int set) const {
  return set >= 0 && set < 4 ? GetU8(bytes_, Offset::kFlagsA + set) : 0;
}
void ExitInfoRecord::SetFlags(int set, uint8_t value) {
  if (set >= 0 && set < 4) PutU8(bytes_, Offset::kFlagsA + set, value);
}
char ExitInfoRecord::DefaultProtocol() const {
  return static_cast<char>(GetU8(bytes_, Offset::kDefaultProtocol));
}
void ExitInfoRecord::SetDefaultProtocol(char value) {
  PutU8(bytes_, Offset::kDefaultProtocol, static_cast<uint8_t>(value));
}
bool ExitInfoRecord::WantChat() const { return GetU8(bytes_, Offset::kWantChat) != 0; }
void ExitInfoRecord::SetWantChat(bool value) { PutU8(bytes_, Offset::kWantChat, value ? 1 : 0); }

std::string ExitInfoRecord::FlagText(int set) const {
  const uint8_t flags = Flags(set);
  std::string text(8, '-');
  for (int bit = 0; bit < 8; ++bit) {
    if (flags & (1u << bit)) text[bit] = 'X';
  }
  return text;
}

bool IsValidRecordDate(std::string_view text) {
  int digits = 0;
  for (const char c : text) {
    if (c == ' ' || c == '-' || c == '/' || c == '\\') continue;
    if (c < '0' || c > '9') return false;
    ++digits;
  }
  return digits == 6;
}

std::string ExitInfoPathFor(std::string_view bbs_path) {
  return WithTrailingSeparator(bbs_path) + "exitinfo.bbs";
}

Status ReadExitInfo(FileSystem& files, std::string_view path, ExitInfoRecord* out) {
  std::string bytes;
  if (Status s = ReadRecordAt(files, path, 0, ExitInfoRecord::kSize, &bytes); !s.ok())
    return s;
  return ExitInfoRecord::FromBytes(bytes, out);
}

Status WriteExitInfo(FileSystem& files, std::string_view path, const ExitInfoRecord& record) {
  if (IoError e = files.ReplaceFile(path, record.bytes()); e != kIoOk) {
    return Status::IoFailure(e, "Cannot write " + std::string(path));
  }
  return Status::Ok();
}

std::optional<std::string> RecordFieldText(const ExitInfoRecord& r, char letter) {
  switch (letter) {
    case 'D': return r.DataPhone();
    case 'E': return r.VoicePhone();
    case 'F': return r.LastDate();
    case 'G': return r.LastTime();
    case 'M': return NumberText(r.MsgsPosted());
    case 'N': return NumberText(r.LastRead());
    case 'O': return NumberText(r.SecurityLevel());
    case 'P': return NumberText(r.NumCalls());
    case 'Q': return NumberText(r.Uploads());
    case 'R': return NumberText(r.UploadsK());
    case 'S': return NumberText(r.Downloads());
    case 'T': return NumberText(r.DownloadsK());
    case 'U': return NumberText(r.Elapsed());
    case 'V': return NumberText(r.ScreenLength());
    default: return std::nullopt;
  }
}

}  // namespace vdx
