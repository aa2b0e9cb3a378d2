#pragma once
// Fixed-size records in a headerless file: record n lies at n * size.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/file_system.h"
#include "platform/status.h"

namespace vdx {

// The file's size in bytes. NotFound when it is missing.
Status RecordFileSize(FileSystem& files, std::string_view path, uint64_t* size);

// Reads record index of record_size bytes. NotFound when the file is missing, Damaged when
// the file ends before the record's last byte.
Status ReadRecordAt(FileSystem& files, std::string_view path, size_t index,
                          size_t record_size, std::string* out);

// Reads the bytes of up to count records from record first on (fewer at the end of the file;
// none when first lies beyond it) and the file's size. NotFound when the file is missing.
Status ReadRecordRange(FileSystem& files, std::string_view path, size_t first, size_t count,
                             size_t record_size, std::string* out, uint64_t* file_size);

// Writes the bytes as record index (at index * bytes.size()), creating the file when missing
// and leaving the other records as they are.
Status WriteRecordAt(FileSystem& files, std::string_view path, size_t index,
                           std::string_view bytes);

}  // namespace vdx
