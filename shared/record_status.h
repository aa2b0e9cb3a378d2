#pragma once
// The outcome of reading or writing one of the door's record files: ok, not found, damaged
// (too short, a record cut off) or another input/output failure, with a message for the sysop
// and the run-time error number the door ends with when it cannot carry on.

#include <string>
#include <utility>

#include "platform/files.h"

namespace vdx {

class RecordStatus {
 public:
  enum class Code { kOk, kNotFound, kDamaged, kIoError };

  RecordStatus() = default;  // ok

  static RecordStatus Ok() { return {}; }
  // The file does not exist (run-time error 2).
  static RecordStatus NotFound(std::string message) {
    return RecordStatus(Code::kNotFound, kIoFileNotFound, std::move(message));
  }
  // The file is shorter than its records need: reading would pass its end (error 100).
  static RecordStatus Damaged(std::string message) {
    return RecordStatus(Code::kDamaged, kIoReadPastEnd, std::move(message));
  }
  // Any other failure, with its run-time error number (3 path not found, 5 access denied, ...).
  // A "file not found" error becomes NotFound.
  static RecordStatus IoFailure(IoError error, std::string message) {
    if (error == kIoFileNotFound) return NotFound(std::move(message));
    if (error == kIoReadPastEnd) return Damaged(std::move(message));
    return RecordStatus(Code::kIoError, error, std::move(message));
  }

  bool ok() const { return code_ == Code::kOk; }
  bool IsNotFound() const { return code_ == Code::kNotFound; }
  bool IsDamaged() const { return code_ == Code::kDamaged; }
  Code code() const { return code_; }
  // The run-time error number to end the door with (0 when ok).
  IoError io_error() const { return io_error_; }
  // What went wrong, naming the file; empty when ok.
  const std::string& message() const { return message_; }

 private:
  RecordStatus(Code code, IoError error, std::string message)
      : code_(code), io_error_(error), message_(std::move(message)) {}

  Code code_ = Code::kOk;
  IoError io_error_ = kIoOk;
  std::string message_;
};

}  // namespace vdx
