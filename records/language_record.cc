/*
 * Reads and rewrites fixed-size text records, one at a time from a file held open or as a whole
 * table in one go. LanguageText::Open checks the file size once and keeps the handle that later
 * Read calls use, while LoadLanguageTexts and SaveLanguageText work from a path instead. Bytes
 * become text through LanguageRecord::Decode, which also keeps the raw record, so that a save
 * through Encode can lay the new text over the old bytes. Text numbers start at 1, record
 * positions at 0.
 */
#include "records/language_record.h"

#include "records/binary_fields.h"
#include "records/record_file.h"

namespace vdx {
namespace {

constexpr size_t kTextAt = 0;
// The text field takes 81 bytes, a length byte and up to 80 characters, so the padding runs from
// byte 81 to byte 99.
constexpr size_t kPaddingAt = LanguageRecord::kTextMax + 1;
constexpr uint64_t kFileSizeNeeded = uint64_t{LanguageRecord::kSize} * LanguageRecord::kTextCount;

// The integer division leaves out a partial record: 2999 bytes are reported as 29 whole texts.
Status TooShort(std::string_view path, uint64_t size) {
  return Status::Damaged(std::string(path) + " holds " +
                               std::to_string(size / LanguageRecord::kSize) + " whole texts, not " +
                               std::to_string(LanguageRecord::kTextCount));
}

}  // namespace

Status LanguageRecord::Decode(std::string_view bytes, LanguageRecord* out) {
  if (Status s = CheckRecordSize(bytes, kSize, "A text record of VENDAX.LAN"); !s.ok()) {
    return s;
  }
  LanguageRecord l;
  l.raw = std::string(bytes.substr(0, kSize));
  l.Text = GetString(l.raw, kTextAt, kTextMax);
  *out = std::move(l);
  return Status::Ok();
}

std::string LanguageRecord::Encode() const {
  std::string r = raw;
  // Brings raw to exactly 100 bytes whatever a caller left in it, since the replace below needs
  // kPaddingAt to lie inside the string.
  r.resize(kSize, '\0');
  PutString(r, kTextAt, kTextMax, Text);
  r.replace(kPaddingAt, kSize - kPaddingAt, kSize - kPaddingAt, '\0');
  return r;
}

Status LanguageText::Open(FileSystem& files, std::string_view path) {
  // Dropped first and set again only after the size check, so a failed Open leaves the object
  // closed even if a file was open before.
  file_.reset();
  std::unique_ptr<OpenFile> file;
  if (IoError e = files.Open(path, OpenMode::kRead, &file); e != kIoOk) {
    return Status::IoFailure(e, "Unable to open " + std::string(path));
  }
  uint64_t size = 0;
  if (IoError e = file->Size(&size); e != kIoOk) {
    return Status::IoFailure(e, "Unable to read " + std::string(path));
  }
  if (size < kFileSizeNeeded) return TooShort(path, size);
  file_ = std::move(file);
  return Status::Ok();
}

Status LanguageText::Read(int number, std::string* text) {
  text->clear();
  if (!file_) return Status::IoFailure(kIoFileNotOpen, "VENDAX.LAN is not open");
  if (number < 1 || number > LanguageRecord::kTextCount) {
    return Status::Damaged("There is no language text " + std::to_string(number));
  }
  std::string bytes(LanguageRecord::kSize, '\0');
  const uint64_t offset = uint64_t{LanguageRecord::kSize} * static_cast<uint64_t>(number - 1);
  if (IoError e = file_->ReadExactAt(offset, bytes.data(), bytes.size()); e != kIoOk) {
    return Status::IoFailure(e,
                                   "Cannot read text " + std::to_string(number) + " of VENDAX.LAN");
  }
  LanguageRecord record;
  if (Status s = LanguageRecord::Decode(bytes, &record); !s.ok()) return s;
  *text = std::move(record.Text);
  return Status::Ok();
}

Status LoadLanguageTexts(FileSystem& files, std::string_view path,
                               std::array<std::string, LanguageRecord::kTextCount>* texts) {
  std::string bytes;
  uint64_t size = 0;
  if (Status s = ReadRecordRange(files, path, 0, LanguageRecord::kTextCount,
                                       LanguageRecord::kSize, &bytes, &size);
      !s.ok()) {
    return s;
  }
  // Past this check each of the 30 slices below is a full 100 bytes, the least that Decode
  // accepts.
  if (bytes.size() < kFileSizeNeeded) return TooShort(path, size);
  for (int n = 0; n < LanguageRecord::kTextCount; ++n) {
    LanguageRecord record;
    const Status s = LanguageRecord::Decode(
        std::string_view(bytes).substr(n * LanguageRecord::kSize, LanguageRecord::kSize), &record);
    if (!s.ok()) return s;
    (*texts)[n] = std::move(record.Text);
  }
  return Status::Ok();
}

Status SaveLanguageText(FileSystem& files, std::string_view path, int number,
                              std::string_view text) {
  if (number < 1 || number > LanguageRecord::kTextCount) {
    return Status::Damaged("There is no language text " + std::to_string(number));
  }
  if (!files.FileExists(path)) return Status::NotFound("Cannot find " + std::string(path));
  const size_t index = static_cast<size_t>(number - 1);
  LanguageRecord record;
  std::string bytes;
  // A Damaged read is let through: record then keeps its default raw of 100 zero bytes, and the
  // text is stored in that blank record. Other read failures end the save before anything is
  // written.
  if (Status s = ReadRecordAt(files, path, index, LanguageRecord::kSize, &bytes); s.ok()) {
    if (s = LanguageRecord::Decode(bytes, &record); !s.ok()) return s;
  } else if (!s.IsDamaged()) {
    return s;
  }
  record.Text = std::string(text);
  return WriteRecordAt(files, path, index, record.Encode());
}

}  // namespace vdx
