#include "console/door_services.h"

#include <sys/utsname.h>

#include "platform/caching_file_system.h"
#include "platform/caller_line.h"
#include "platform/clock.h"
#include "platform/cp437.h"
#include "platform/door_strings.h"
#include "platform/file_system.h"
#include "platform/io_wait.h"
#include "platform/local_console.h"
#include "platform/signals.h"

namespace vdx {
namespace {

bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
  return text.size() >= prefix.size() && UpperCase(text.substr(0, prefix.size())) == prefix;
}

// The descriptor of a "/H<fd>" parameter, or -1 when the rest is not a number.
int DescriptorOf(std::string_view parameter) {
  std::string_view digits = parameter.substr(2);
  if (digits.empty() || digits.size() > 6) return -1;
  int fd = 0;
  for (char c : digits) {
    if (c < '0' || c > '9') return -1;
    fd = fd * 10 + (c - '0');
  }
  return fd;
}

std::string OsText() {
  struct utsname u;
  if (uname(&u) != 0) return "Unix";
  std::string text = std::string(u.sysname) + " " + u.release;
  return text.substr(0, 30);
}

}  // namespace

std::optional<std::string> NodeNumberFrom(std::string_view parameter) {
  const std::string_view rest = parameter.substr(std::min<size_t>(2, parameter.size()));
  if (rest.empty()) return std::nullopt;
  for (char c : rest) {
    if (c < '0' || c > '9') return std::nullopt;
  }
  const std::string digits(rest.substr(0, 3));
  return std::string(3 - digits.size(), '0') + digits;
}

std::string DebugLogPath(std::string_view directory, std::string_view this_node) {
  return std::string(directory) + "DEBUG" + std::string(this_node) + ".TKD";
}

std::string ErrorLogPath(std::string_view directory, std::string_view prefix,
                         std::string_view this_node) {
  return std::string(directory) + std::string(prefix) + std::string(this_node) + ".ERR";
}

DoorSwitches ParseSwitches(const std::vector<std::string>& args) {
  DoorSwitches sw;
  for (size_t i = kPositionalParameters; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (StartsWithNoCase(arg, "/N")) {
      if (const std::optional<std::string> node = NodeNumberFrom(arg)) {
        sw.this_node = *node;
        sw.node_given = true;
      } else {
        sw.bad_node = arg;
      }
    } else if (arg == "/debug" || arg == "/DEBUG") {
      sw.debug = true;
    } else if (UpperCase(arg) == "/STDIO") {
      sw.stdio = true;
    } else if (UpperCase(arg) == "/UTF8") {
      sw.utf8 = true;
      sw.cp437 = false;
    } else if (UpperCase(arg) == "/CP437") {
      sw.cp437 = true;
      sw.utf8 = false;
    } else if (StartsWithNoCase(arg, "/H")) {
      sw.handle_fd = DescriptorOf(arg);
    }
  }
  return sw;
}

OpenedLine OpenSwitchedLine(const DoorSwitches& switches, int port, FileSystem& files) {
  const LineEncoding encoding = switches.utf8    ? LineEncoding::kUtf8
                                : switches.cp437 ? LineEncoding::kCp437
                                                 : LineEncoding::kAuto;
  if (switches.handle_fd >= 0) return OpenDescriptorLine(switches.handle_fd, encoding);
  if (switches.stdio) return OpenStdioLine(encoding);
  return OpenSerialLine(port + 1, encoding, switches.hardware_flow_control,
                        [&files](std::string_view name) { return files.GetEnv(name); });
}

DoorServices::DoorServices(DoorPlatform platform)
    : platform_(std::move(platform)),
      drawing_clock_(*platform_.clock, *platform_.local),
      own_disk_(platform_.files ? nullptr : std::make_unique<RealFileSystem>()),
      own_files_(own_disk_ ? std::make_unique<CachingFileSystem>(*own_disk_) : nullptr),
      files_(platform_.files ? *platform_.files : *own_files_),
      clock_(drawing_clock_),
      local_(*platform_.local),
      debug_(clock_, files_),
      console_(std::make_unique<Console>(clock_, local_, debug_)) {
  console_->SetLineOpener([this](int port) {
    const bool unusable = !switches_.line_given() &&
                          platform_.drop_file_line.kind == DropFileLine::Kind::kUnusable;
    OpenedLine line = unusable ? OpenedLine(Status::IoFailure(kIoBadHandle,
                                                              platform_.drop_file_line.why))
                      : platform_.open_line ? platform_.open_line(switches_, port)
                                            : OpenSwitchedLine(switches_, port, files_);
    line_error_ = line.ok() ? std::string() : line.status().message();
    return line;
  });
  if (platform_.make_waiter) console_->SetWaiterFactory(platform_.make_waiter);
  if (platform_.hangup_received || platform_.break_received) {
    console_->SetSignalChecks(platform_.hangup_received, platform_.break_received);
  }
}

DoorServices::~DoorServices() = default;

std::optional<std::string> DoorServices::GetEnv(std::string_view name) const {
  return files_.GetEnv(name);
}

Status DoorServices::Initialise(const std::vector<std::string>& args) {
  args_ = args;
  // Start values.
  door_directory_ = platform_.door_directory;
  if (!door_directory_.empty() && door_directory_.back() != '/' &&
      door_directory_.back() != '\\') {
    door_directory_ += '/';
  }
  environment_texts_.clear();

  // Command line: the node number, the debug switch and the line switches.
  switches_ = ParseSwitches(args);
  if (switches_.debug) debug_.Enable(debug_log_path());
  if (switches_.node_given) Debug("GetThisNode = " + switches_.this_node);
  if (!switches_.bad_node.empty()) Debug("Not a node number: " + switches_.bad_node);
  if (!switches_.line_given() && !platform_.drop_file_line.why.empty()) {
    Debug(platform_.drop_file_line.why);
    switches_ = WithDropFileLine(switches_, platform_.drop_file_line);
  }

  if (Status s = GetEnvironment(); !s.ok()) return s;

  Debug("InitVideo Begin");
  Debug("Color Video Detected");
  Debug("InitVideo End");

  const std::string os = platform_.os_text.empty() ? OsText() : platform_.os_text;
  environment_texts_.push_back(os);
  Debug("Detected " + os);

  // The console's start values.
  Debug("InitTarkle Begin");
  console_->Reset();
  error_log_prefix_ = "ERROR";
  const DateTime now = clock_.Now();
  start_date_ = DateText(now);
  start_time_ = TimeText(now);
  if (debug_.enabled()) {
    console_->LocalPrintLn(0, 15, false,
                           "Debugging Log enabled - " + DebugLogPath("", switches_.this_node));
    if (platform_.banner_pauses) clock_.SleepMs(2000);
  }
  Debug("InitTarkle End");

  ShowBanner();
  Debug("Tarkle Unit Initialization Complete");
  return Status::Ok();
}

Status DoorServices::GetEnvironment() {
  if (const auto tk = GetEnv("TK_DEBUG"); tk && UpperCase(*tk) == "ON" && !debug_.enabled()) {
    debug_.Enable(debug_log_path());
    switches_.debug = true;
  }
  Debug("GetEnvironment Begin");
  if (const auto out = GetEnv("OUTBUFF"); out && UpperCase(out->substr(0, 12)) == "ON") {
    console_->SetNoDrainWait(true);
    switches_.hardware_flow_control = false;
  }
  const auto rasem = GetEnv("RASEM");
  if (Status s = CheckSemaphoreDirectory(rasem ? rasem->substr(0, 45) : std::string());
      !s.ok()) {
    return s;
  }
  Debug("GetEnvironment End");
  return Status::Ok();
}

Status DoorServices::CheckSemaphoreDirectory(const std::string& rasem) {
  semaphore_directory_.clear();
  std::string path = rasem;
  if (!path.empty() && path.back() == '\\') path.pop_back();
  if (path.empty()) return Status::Ok();
  if (!files_.DirectoryExists(path)) {
    console_->PrintLn(0, 15, false, "A Directory Change error has occured trying to locate");
    console_->PrintLn(0, 10, false, path);
    clock_.SleepMs(2000);
    Debug("Error Locating : " + path);
    if (debug_.enabled()) clock_.SleepMs(2000);
    return Status::End(reason::kDirectoryError);
  }
  semaphore_directory_ = path + "\\";
  return Status::Ok();
}

void DoorServices::ShowBanner() {
  static const std::string kMark = Cp437FromUtf8("■");
  console_->ClearScreen();
  console_->NewLine();
  if (!program_name_.empty()) console_->LocalPrintLn(0, 15, false, kMark + ">>> " + program_name_);
  console_->LocalPrintLn(0, 15, false, kMark + ">>> Compiled Using Tarkle 4.1/bA Jan 8, 1994");
  for (const std::string& text : environment_texts_) {
    if (!text.empty()) console_->LocalPrintLn(0, 15, false, kMark + "    " + text);
  }
  if (platform_.banner_pauses) clock_.SleepMs(1000);
}

void DoorServices::ExitProcedure() {
  if (exit_done_) return;
  exit_done_ = true;
  if (!console_->keep_port_at_exit()) console_->CloseComm();
  local_.Screen().SetAttr(MakeAttr(0, 7));
  if (console_->hooks().exit) console_->hooks().exit();
}

int DoorServices::Run(const std::vector<std::string>& args,
                      const std::function<void(DoorServices&)>& body) {
  try {
    EndRun(Initialise(args));
    body(*this);
    end_ = SessionEnd{};
  } catch (const SessionEnd& end) {
    end_ = end;
  }
  try {
    // What the door printed last (a farewell screen, a line end) still reaches the caller.
    console_->FinalFlush();
    ExitProcedure();
  } catch (const SessionEnd& late) {
    // An end raised by the exit procedure itself (its log could not be written) does not
    // change how the run ended.
    (void)late;
  }
  local_.Refresh();
  console_->ReleaseLine();
  return end_.exit_code;
}

}  // namespace vdx
