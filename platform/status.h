#pragma once
// The outcome of an operation, as one type for the whole program.
//
// The rule: below the features (sysop/, sale/, messages/) and door/, an operation that can
// fail returns a Status (or, for the plain file calls of platform/, the run-time error number
// a Status carries); it never ends the run itself. Only the features and the door turn a
// failed Status into a run-time error or a termination reason (EndRun in
// platform/session_end.h), between operations, so that no exception from a log line or a
// screen cuts an operation in half. A log's write (the debug log, the activity log) returns
// its Status like any other; the log also remembers its first failure, which the door
// reports at its next safe point. An operation that makes something returns a StatusOr: the
// thing, or the failed Status.
//
// The one exception is the end of the run itself: a forced end the console finds at any
// depth (carrier lost, time up, inactivity, output stalled, Ctrl-Break) is thrown from there
// as a SessionEnd (platform/session_end.h) to the top of the run, unless a HeldEnds section
// holds it until a group of writes that belong together is done.

#include <cassert>
#include <concepts>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>

#include "platform/files.h"

namespace vdx {

class Status {
 public:
  enum class Code {
    kOk,
    kNotFound,  // the file does not exist (run-time error 2)
    kDamaged,   // shorter than its records need, a record cut off (100), damaged input
    kIoError,   // another failure, with its run-time error number
    kEnd,       // the run must end with a termination reason's exit code (4, 5, 6 ...)
  };

  Status() = default;  // ok

  static Status Ok() { return {}; }
  static Status NotFound(std::string message) {
    return Status(Code::kNotFound, kIoFileNotFound, std::move(message));
  }
  // Reading would pass the end of the file (error 100), or error number for damaged input
  // (11 a damaged text file, 106 a number that is not one).
  static Status Damaged(std::string message, IoError error = kIoReadPastEnd) {
    return Status(Code::kDamaged, error, std::move(message));
  }
  // Any other failure with its run-time error number (3 path not found, 5 access denied, ...).
  // A "file not found" error becomes NotFound, "read past the end" Damaged.
  static Status IoFailure(IoError error, std::string message) {
    if (error == kIoFileNotFound) return NotFound(std::move(message));
    if (error == kIoReadPastEnd) return Damaged(std::move(message));
    return Status(Code::kIoError, error, std::move(message));
  }
  // The run is to end with the termination reason exit_code; message says why for the error
  // log (may be empty).
  static Status End(int exit_code, std::string message = {}) {
    Status s(Code::kEnd, kIoOk, std::move(message));
    s.exit_code_ = exit_code;
    return s;
  }

  bool ok() const { return code_ == Code::kOk; }
  bool IsNotFound() const { return code_ == Code::kNotFound; }
  bool IsDamaged() const { return code_ == Code::kDamaged; }
  bool IsEnd() const { return code_ == Code::kEnd; }
  Code code() const { return code_; }
  // The run-time error number to end the door with (0 when ok or a termination reason).
  IoError io_error() const { return io_error_; }
  // The termination reason's exit code of an End status (0 otherwise).
  int exit_code() const { return exit_code_; }
  // What went wrong, naming the file; empty when ok, and may be empty for a failure whose
  // kind, run-time error and detail say it all.
  const std::string& message() const { return message_; }

  // The failing operation's own result code, for callers that tell its failures apart by
  // number (a post's result, messages/message_base.h); 0 when ok or none was given.
  int detail() const { return detail_; }
  // This failure with its result code.
  Status WithDetail(int detail) && {
    assert(!ok());
    detail_ = detail;
    return std::move(*this);
  }

 private:
  Status(Code code, IoError error, std::string message)
      : code_(code), io_error_(error), message_(std::move(message)) {}

  Code code_ = Code::kOk;
  IoError io_error_ = kIoOk;
  int exit_code_ = 0;
  int detail_ = 0;
  std::string message_;
};

// A T, or the failed Status that says why there is none.
template <class T>
class StatusOr {
 public:
  // Anything a T is made from (a std::unique_ptr to a derived class, say) is the value.
  template <class U = T>
    requires(!std::same_as<std::remove_cvref_t<U>, Status> &&
             !std::same_as<std::remove_cvref_t<U>, StatusOr> && std::convertible_to<U, T>)
  StatusOr(U&& value) : value_(std::forward<U>(value)) {}
  // A failure; an ok status is no value and must not be given.
  StatusOr(Status status) : status_(std::move(status)) { assert(!status_.ok()); }

  bool ok() const { return value_.has_value(); }
  // Ok when there is a value.
  const Status& status() const { return status_; }

  // The value; only when ok().
  T& value() & { return *Checked(); }
  const T& value() const& { return *Checked(); }
  T&& value() && { return std::move(*Checked()); }
  T& operator*() & { return value(); }
  const T& operator*() const& { return value(); }
  T&& operator*() && { return std::move(*this).value(); }
  T* operator->() { return &value(); }
  const T* operator->() const { return &value(); }

 private:
  std::optional<T>& Checked() {
    assert(value_.has_value());
    return value_;
  }
  const std::optional<T>& Checked() const {
    assert(value_.has_value());
    return value_;
  }

  Status status_;
  std::optional<T> value_;
};

}  // namespace vdx
