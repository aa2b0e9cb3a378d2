#pragma once
// Door code run in-process for one fuzz input, all on the calling thread: a virtual clock, a
// local console nobody types on, a caller's line that delivers scripted bytes and then drops
// carrier, and a waiter that moves the clock instead of blocking, so every time-out of the
// door comes at once. Files live in a scratch directory that is emptied before every run.
//
// With VDX_FUZZ_ECHO set, what the caller saw is shown on standard error after each run.
//
// A door that keeps waiting while hours of virtual time pass is stuck: the run aborts, which
// the fuzzer reports like a crash.

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "console/door_services.h"

namespace vdx::fuzz {

struct FuzzSessionOptions {
  // A remote caller: before the body runs local mode is cleared and the line opened.
  bool remote = true;
  bool ansi = true;
  int minutes_left = 60;
  // What the caller types; once it is read and the door waits again, carrier drops.
  std::string caller_input;
  // The door's command line and the environment it sees (nothing of the process's).
  std::vector<std::string> args;
  std::map<std::string, std::string> env;
};

// How a run went.
struct FuzzRun {
  int exit_code = 0;
  std::string output;  // everything the caller received
};

class FuzzSession {
 public:
  // The scratch directory of this process, with a trailing "/": made on first use, removed
  // when the process ends.
  static const std::string& Directory();
  // Removes everything in the scratch directory.
  static void ClearDirectory();
  // Writes bytes to Directory() + name; returns the full path.
  static std::string Write(std::string_view name, std::string_view bytes);
  // The bytes of Directory() + name; empty when missing.
  static std::string Read(std::string_view name);
  // The disk and the process environment, for targets that read files themselves.
  static FileSystem& Files();

  // Runs body inside DoorServices::Run. Does not clear the directory: write the run's files
  // first.
  static FuzzRun Run(const FuzzSessionOptions& options,
                 const std::function<void(DoorServices&)>& body);
};

}  // namespace vdx::fuzz
