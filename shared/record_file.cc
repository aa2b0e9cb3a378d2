/*
 * Reads and writes fixed-length records by their position, opening the file anew in each call and
 * keeping nothing between calls. An index counts from 0 and is multiplied by the record size to
 * get the byte offset. Failures come back as a RecordStatus, where IoFailure sorts the error
 * number into not found, damaged or other. ReadRecordAt insists on a whole record, while
 * ReadRecordRange accepts whatever part of the range the file has.
 */
#include "shared/record_file.h"

#include <algorithm>

#include "platform/files.h"

namespace vdx {
namespace {

// Puts the path at the end of the message, as in "Cannot open VENDAX.DAT", so the status names its
// file.
std::string Describe(std::string_view what, std::string_view path) {
  std::string text(what);
  text += ' ';
  text += path;
  return text;
}

}  // namespace

// A missing file is reported as NotFound, not as a size of 0; use *size only when the status is
// ok.
RecordStatus RecordFileSize(std::string_view path, uint64_t* size) {
  File file;
  if (IoError e = file.Open(path, OpenMode::kRead); e != kIoOk) {
    return RecordStatus::IoFailure(e, Describe("Cannot open", path));
  }
  if (IoError e = file.Size(size); e != kIoOk) {
    return RecordStatus::IoFailure(e, Describe("Cannot read the size of", path));
  }
  return RecordStatus::Ok();
}

RecordStatus ReadRecordAt(std::string_view path, size_t index, size_t record_size,
                          std::string* out) {
  File file;
  if (IoError e = file.Open(path, OpenMode::kRead); e != kIoOk) {
    return RecordStatus::IoFailure(e, Describe("Cannot open", path));
  }
  uint64_t size = 0;
  if (IoError e = file.Size(&size); e != kIoOk) {
    return RecordStatus::IoFailure(e, Describe("Cannot read the size of", path));
  }
  const uint64_t offset = static_cast<uint64_t>(index) * record_size;
  // With records of 100 bytes, index 2 starts at 200 and needs 300 bytes, so a file of 299 is
  // damaged. The message counts from 1 and calls it record 3.
  if (size < offset + record_size) {
    return RecordStatus::Damaged(std::string(path) + " is too short: " + std::to_string(size) +
                                 " bytes, record " + std::to_string(index + 1) + " of " +
                                 std::to_string(record_size) + " bytes needs " +
                                 std::to_string(offset + record_size));
  }
  // Read into a local buffer first, so *out keeps its old content when the seek or the read fails.
  std::string bytes(record_size, '\0');
  IoError e = file.Seek(offset);
  if (e == kIoOk) e = file.ReadExact(bytes.data(), bytes.size());
  if (e != kIoOk) return RecordStatus::IoFailure(e, Describe("Cannot read", path));
  *out = std::move(bytes);
  return RecordStatus::Ok();
}

RecordStatus ReadRecordRange(std::string_view path, size_t first, size_t count, size_t record_size,
                             std::string* out, uint64_t* file_size) {
  out->clear();
  File file;
  if (IoError e = file.Open(path, OpenMode::kRead); e != kIoOk) {
    return RecordStatus::IoFailure(e, Describe("Cannot open", path));
  }
  if (IoError e = file.Size(file_size); e != kIoOk) {
    return RecordStatus::IoFailure(e, Describe("Cannot read the size of", path));
  }
  const uint64_t offset = static_cast<uint64_t>(first) * record_size;
  // A range that starts at or past the end is ok and leaves *out empty. This test must come before
  // the subtraction below, which is unsigned and would wrap round.
  if (*file_size <= offset) return RecordStatus::Ok();
  // The last record may be cut off: 10 records of 50 bytes from index 10 in a file of 730 bytes
  // give 230 bytes, four records and 30 bytes over. The caller has to check the length of *out.
  const uint64_t wanted = std::min<uint64_t>(*file_size - offset, uint64_t{count} * record_size);
  std::string bytes(static_cast<size_t>(wanted), '\0');
  IoError e = file.Seek(offset);
  if (e == kIoOk) e = file.ReadExact(bytes.data(), bytes.size());
  if (e != kIoOk) return RecordStatus::IoFailure(e, Describe("Cannot read", path));
  *out = std::move(bytes);
  return RecordStatus::Ok();
}

RecordStatus WriteRecordAt(std::string_view path, size_t index, std::string_view bytes) {
  File file;
  IoError e = file.Open(path, OpenMode::kReadWrite);
  // Creation is tried just for a missing file, so the other records of an existing one stay in
  // place; other errors, such as a missing directory, are returned.
  if (e == kIoFileNotFound) e = file.Open(path, OpenMode::kCreate);
  if (e != kIoOk) return RecordStatus::IoFailure(e, Describe("Cannot open", path));
  // The length of bytes serves as the record size, so pass a full record: 100 bytes at index 3 go
  // to offset 300, but 40 bytes would go to 120.
  e = file.Seek(static_cast<uint64_t>(index) * bytes.size());
  if (e == kIoOk) e = file.Write(bytes);
  if (e != kIoOk) return RecordStatus::IoFailure(e, Describe("Cannot write", path));
  return RecordStatus::Ok();
}

}  // namespace vdx
