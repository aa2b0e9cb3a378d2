/*
 * Converts the 1024-byte configuration record to and from ConfigRecord and loads, creates and
 * saves its file. Decode keeps the bytes it read in raw, and Encode lays the fields over a copy of
 * them, so bytes that no field covers survive a load and save. Both use the same offset table,
 * which has to match the stored layout.
 */
#include "records/config_record.h"

#include "platform/ascii.h"
#include "platform/files.h"
#include "records/binary_fields.h"
#include "records/record_file.h"

namespace vdx {
namespace {

// Each offset is the previous one plus that field's size, strings taking one extra byte for their
// length: 0 + 81 = 81, and 245 + 51 = 296.
constexpr size_t kLogFileAt = 0;
constexpr size_t kReceiptsPathAt = 81;
constexpr size_t kMessageBaseAt = 162;
constexpr size_t kMsgAreaAt = 243;
constexpr size_t kAddressToAt = 245;
constexpr size_t kRefuseCCAt = 296;
constexpr size_t kPhonePromptAt = 297;
constexpr size_t kCurrencySymbolAt = 298;
constexpr size_t kCardActiveAt = 302;
constexpr size_t kCardNamesAt = 307;
// A length byte and 40 characters. Ten names from 307 end at 717, where MinPagingLevel starts.
constexpr size_t kCardNameStride = 41;
constexpr size_t kMinPagingLevelAt = 717;

}  // namespace

ConfigRecord ConfigRecord::Defaults() {
  ConfigRecord c;
  c.MessageBase = "C:\\RA\\MSGBASE\\";
  c.RefuseCC = false;
  c.PhonePrompt = true;
  c.CurrencySymbol = "$";
  c.CardActive.fill(true);
  c.MinPagingLevel = 0;
  // Equality also compares raw, so it must hold the encoded defaults for a record read back from a
  // new file to equal this one.
  c.raw = c.Encode();
  return c;
}

Status ConfigRecord::Decode(std::string_view bytes, ConfigRecord* out) {
  if (Status s = CheckRecordSize(bytes, kSize, "VENDAX.CFG"); !s.ok()) return s;
  // Filled locally, so *out is left alone when the size check fails.
  ConfigRecord c;
  c.raw = std::string(bytes.substr(0, kSize));
  const std::string_view r = c.raw;
  c.LogFile = GetString(r, kLogFileAt, kPathMax);
  c.ReceiptsPath = GetString(r, kReceiptsPathAt, kPathMax);
  c.MessageBase = GetString(r, kMessageBaseAt, kPathMax);
  c.MsgArea = GetI16(r, kMsgAreaAt);
  c.AddressTo = GetString(r, kAddressToAt, kAddressToMax);
  c.RefuseCC = GetBool(r, kRefuseCCAt);
  c.PhonePrompt = GetBool(r, kPhonePromptAt);
  c.CurrencySymbol = GetString(r, kCurrencySymbolAt, kCurrencyMax);
  for (int i = 0; i < kBuiltInCards; ++i) c.CardActive[i] = GetBool(r, kCardActiveAt + i);
  for (int i = 0; i < kCardNameCount; ++i) {
    c.CardNames[i] = GetString(r, kCardNamesAt + kCardNameStride * i, kCardNameMax);
  }
  c.MinPagingLevel = GetU16(r, kMinPagingLevelAt);
  *out = std::move(c);
  return Status::Ok();
}

std::string ConfigRecord::Encode() const {
  std::string r = raw;
  // Gives the record its full size even if raw was altered, since the Put functions skip fields
  // that do not fit.
  r.resize(kSize, '\0');
  PutString(r, kLogFileAt, kPathMax, LogFile);
  PutString(r, kReceiptsPathAt, kPathMax, ReceiptsPath);
  PutString(r, kMessageBaseAt, kPathMax, MessageBase);
  PutI16(r, kMsgAreaAt, MsgArea);
  PutString(r, kAddressToAt, kAddressToMax, AddressTo);
  PutBool(r, kRefuseCCAt, RefuseCC);
  PutBool(r, kPhonePromptAt, PhonePrompt);
  PutString(r, kCurrencySymbolAt, kCurrencyMax, CurrencySymbol);
  for (int i = 0; i < kBuiltInCards; ++i) PutBool(r, kCardActiveAt + i, CardActive[i]);
  for (int i = 0; i < kCardNameCount; ++i) {
    PutString(r, kCardNamesAt + kCardNameStride * i, kCardNameMax, CardNames[i]);
  }
  PutU16(r, kMinPagingLevelAt, MinPagingLevel);
  return r;
}

Status LoadConfig(FileSystem& files, std::string_view path, ConfigRecord* out) {
  std::string bytes;
  if (Status s = ReadRecordAt(files, path, 0, ConfigRecord::kSize, &bytes); !s.ok()) return s;
  return ConfigRecord::Decode(bytes, out);
}

Status LoadOrCreateConfig(FileSystem& files, std::string_view path, ConfigRecord* out,
                                bool* created) {
  *created = false;
  Status s = LoadConfig(files, path, out);
  // Returns on success as well as on failure; only a missing file goes on to be created.
  if (!s.IsNotFound()) return s;
  ConfigRecord defaults = ConfigRecord::Defaults();
  // The caller's record and *created change only once the file has been written.
  if (Status w = SaveConfig(files, path, defaults); !w.ok()) return w;
  *out = std::move(defaults);
  *created = true;
  return Status::Ok();
}

Status SaveConfig(FileSystem& files, std::string_view path, const ConfigRecord& record) {
  if (IoError e = files.ReplaceFile(path, record.Encode()); e != kIoOk) {
    return Status::IoFailure(e, "Cannot write " + std::string(path));
  }
  return Status::Ok();
}

std::string ExpandedLogPath(std::string_view log_file, std::string_view line_number) {
  // Upper-casing first lets one search find both "*n" and "*N".
  std::string path = AsciiUpperCase(log_file);
  if (const size_t at = path.find("*N"); at != std::string::npos) {
    std::string line(line_number);
    // " 1 2 " becomes "12"; an empty line number simply removes the marker.
    std::erase(line, ' ');
    path.replace(at, 2, line);
  }
  return path;
}

}  // namespace vdx
