/*
 * Finds a record by multiplying its index by the record size and moves exactly those bytes. The
 * three readers share one path that opens the file and gets its size; the two that fetch data
 * check that size first, one calling a short file damaged, the other returning what is there. Each
 * call opens its own file and keeps nothing afterwards.
 */
#include "records/record_file.h"

#include <algorithm>

namespace vdx {
namespace {

std::string Describe(std::string_view what, std::string_view path) {
  std::string text(what);
  text += ' ';
  text += path;
  return text;
}

// Opens the file for reading and reads its size.
Status OpenSized(FileSystem& files, std::string_view path, std::unique_ptr<OpenFile>* file,
                       uint64_t* size) {
  if (IoError e = files.Open(path, OpenMode::kRead, file); e != kIoOk) {
    return Status::IoFailure(e, Describe("Cannot open", path));
  }
  if (IoError e = (*file)->Size(size); e != kIoOk) {
    return Status::IoFailure(e, Describe("Cannot read the size of", path));
  }
  return Status::Ok();
}

}  // namespace

Status RecordFileSize(FileSystem& files, std::string_view path, uint64_t* size) {
  std::unique_ptr<OpenFile> file;
  return OpenSized(files, path, &file, size);
}

Status ReadRecordAt(FileSystem& files, std::string_view path, size_t index,
                          size_t record_size, std::string* out) {
  std::unique_ptr<OpenFile> file;
  uint64_t size = 0;
  if (Status s = OpenSized(files, path, &file, &size); !s.ok()) return s;
  // Widened before multiplying, so that a 32-bit size_t cannot cut the product short.
  const uint64_t offset = static_cast<uint64_t>(index) * record_size;
  // With 250 bytes and records of 100, index 2 starts at 200 but needs 300, so the 50 bytes
  // present are not returned.
  if (size < offset + record_size) {
    return Status::Damaged(std::string(path) + " is too short: " + std::to_string(size) +
                                 " bytes, record " + std::to_string(index + 1) + " of " +
                                 std::to_string(record_size) + " bytes needs " +
                                 std::to_string(offset + record_size));
  }
  std::string bytes(record_size, '\0');
  if (IoError e = file->ReadExactAt(offset, bytes.data(), bytes.size()); e != kIoOk) {
    return Status::IoFailure(e, Describe("Cannot read", path));
  }
  *out = std::move(bytes);
  return Status::Ok();
}

Status ReadRecordRange(FileSystem& files, std::string_view path, size_t first, size_t count,
                             size_t record_size, std::string* out, uint64_t* file_size) {
  // Cleared before anything can fail, so an error never leaves old bytes behind.
  out->clear();
  std::unique_ptr<OpenFile> file;
  if (Status s = OpenSized(files, path, &file, file_size); !s.ok()) return s;
  const uint64_t offset = static_cast<uint64_t>(first) * record_size;
  // Also keeps the unsigned subtraction below from wrapping round.
  if (*file_size <= offset) return Status::Ok();
  // The end may cut a record: 250 bytes, size 100, first 1 and count 5 give 150 bytes, one and a
  // half records.
  const uint64_t wanted = std::min<uint64_t>(*file_size - offset, uint64_t{count} * record_size);
  std::string bytes(static_cast<size_t>(wanted), '\0');
  if (IoError e = file->ReadExactAt(offset, bytes.data(), bytes.size()); e != kIoOk) {
    return Status::IoFailure(e, Describe("Cannot read", path));
  }
  *out = std::move(bytes);
  return Status::Ok();
}

Status WriteRecordAt(FileSystem& files, std::string_view path, size_t index,
                           std::string_view bytes) {
  std::unique_ptr<OpenFile> file;
  IoError e = files.Open(path, OpenMode::kReadWrite, &file);
  // Only a missing file is created; any other open error is reported.
  if (e == kIoFileNotFound) e = files.Open(path, OpenMode::kCreate, &file);
  if (e != kIoOk) return Status::IoFailure(e, Describe("Cannot open", path));
  e = file->WriteAt(static_cast<uint64_t>(index) * bytes.size(), bytes);
  // Closes even after a failed write, but the write's error takes precedence over the one from
  // closing.
  if (IoError c = file->Close(); e == kIoOk) e = c;
  if (e != kIoOk) return Status::IoFailure(e, Describe("Cannot write", path));
  return Status::Ok();
}

}  // namespace vdx
