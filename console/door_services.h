#pragma once
// The door services: the context every module of the door is handed. It owns the console, the
// debug log and the run's settings (node number, switches, program directory, start date and
// time), and runs a door session from the initialisation through the door's code to the exit
// procedure, whichever way the run ends.
//
// Command-line switches (anywhere after the door's own two parameters, which are taken by
// position only, so a drop-file directory /nodes/1 is never the /N switch):
//   /N<node>  node number, three digits ("/N7" gives "007"); names the debug and error logs
//   /DEBUG    debug log on (also environment TK_DEBUG=ON)
//   /H<fd>    the caller's line is the inherited descriptor fd (a socket or a tty)
//   /STDIO    the caller's line is standard input and output (no local terminal then)
//   /UTF8     the caller's terminal speaks UTF-8
//   /CP437    the caller's terminal speaks CP437
//             (neither: a telnet caller is asked its terminal type, other lines are CP437)
// Environment: TK_DEBUG, OUTBUFF (ON: no output drain wait), RASEM (semaphore directory).

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "console/console.h"
#include "console/drop_file_line.h"
#include "console/screen_memory.h"
#include "platform/debug_log.h"
#include "platform/local_console.h"
#include "platform/session_end.h"

namespace vdx {

class CallerLine;
class Clock;
class FileSystem;
class InputWaiter;
class LocalConsole;
enum class LineEncoding;

// The switches read from the command line.
struct DoorSwitches {
  std::string this_node = "001";  // /N
  bool node_given = false;        // a /N switch was there
  std::string bad_node;           // a /N switch without the node's digits, as given
  bool debug = false;             // /DEBUG
  int handle_fd = -1;             // /H<fd>; -1 when not given
  bool stdio = false;             // /STDIO
  bool utf8 = false;              // /UTF8
  bool cp437 = false;             // /CP437 (the later of the two wins)
  bool hardware_flow_control = true;  // CTS/RTS on a serial port; off with OUTBUFF=ON

  // Whether the command line names the caller's line (/H or /STDIO).
  bool line_given() const { return handle_fd >= 0 || stdio; }
};

// What the door services run on. The real program uses RealPlatform(); tests hand in fakes.
struct DoorPlatform {
  Clock* clock = nullptr;
  LocalConsole* local = nullptr;
  // Opens the caller's line as the switches ask (port: serial port number, 0 = COM1); a
  // failed Status when unusable. Empty: the real lines of platform/caller_line.h.
  std::function<OpenedLine(const DoorSwitches& switches, int port)> open_line;
  // Makes the waiter over the line (may be null) and the local console. Empty: the poll()
  // waiter.
  std::function<std::unique_ptr<InputWaiter>(CallerLine*, LocalConsole*)> make_waiter;
  // The files and the environment. Empty: the disk and the process environment, through a
  // CachingFileSystem.
  FileSystem* files = nullptr;
  // SIGHUP and SIGINT received. Empty: platform/signals.h.
  std::function<bool()> hangup_received;
  std::function<bool()> break_received;
  // The door's directory, where the debug and error logs go. Empty: the current directory,
  // where the door runs (and reads VENDAX.CFG).
  std::string door_directory;
  // The operating system's name and version for the banner. Empty: uname.
  std::string os_text;
  // Whether to pause after the banner and the debug notice (1 and 2 seconds on the clock).
  bool banner_pauses = true;
  // The caller's line a DOOR32.SYS leaves, taken when the command line names none.
  DropFileLine drop_file_line;
};

// Opens the real caller's line the switches name: /H<fd> an inherited descriptor, /STDIO
// standard I/O, otherwise serial port number port (0 = COM1), its device named in files'
// environment.
OpenedLine OpenSwitchedLine(const DoorSwitches& switches, int port, FileSystem& files);

// The number of leading parameters that are the door's own (the drop-file directory and the
// line number): never read as switches.
inline constexpr size_t kPositionalParameters = 2;

// The switches among the parameters after the positional ones (later ones win; other
// parameters are ignored).
DoorSwitches ParseSwitches(const std::vector<std::string>& args);

// The node number of a "/N" parameter: the characters after the first two, at most 3,
// padded on the left with "0". Nothing when they are not all digits (or there are none): the
// number names the node's log files, so "/N../" must never reach a file name.
std::optional<std::string> NodeNumberFrom(std::string_view parameter);

// The node's log files in a directory ("" or ending in a separator): the debug log
// "DEBUGnnn.TKD" and the error log prefix + "nnn.ERR".
std::string DebugLogPath(std::string_view directory, std::string_view this_node);
std::string ErrorLogPath(std::string_view directory, std::string_view prefix,
                         std::string_view this_node);

class DoorServices;

// The real program's run: signal handlers, the real clock, the local console on the terminal
// (none with /STDIO), then DoorServices::Run with argv[1..]. Returns the exit code.
int RunDoorProgram(int argc, char** argv, const std::function<void(DoorServices&)>& body);

class DoorServices {
 public:
  explicit DoorServices(DoorPlatform platform);
  ~DoorServices();
  DoorServices(const DoorServices&) = delete;
  DoorServices& operator=(const DoorServices&) = delete;

  // The whole run: Initialise(args), then body, then the exit procedure. Every end, a
  // SessionEnd from anywhere or body returning (exit code 0), leaves through the exit
  // procedure; returns the exit code. The line is released last.
  int Run(const std::vector<std::string>& args, const std::function<void(DoorServices&)>& body);

  // The initialisation: start values, switches, environment, the banner. Stops with
  // Status::End(6) for a bad RASEM directory; Run ends the run with it.
  Status Initialise(const std::vector<std::string>& args);
  // The exit procedure: CloseComm unless the port is kept, local colours light grey on
  // black, the exit hook. Run calls it once.
  void ExitProcedure();

  Console& console() { return *console_; }
  Clock& clock() { return clock_; }
  LocalConsole& local() { return local_; }
  DebugLog& debug_log() { return debug_; }
  FileSystem& files() { return files_; }
  // The screens shown lately (ShowFile keeps them there while their files stay the same).
  ScreenMemory& screens() { return screens_; }
  // Appends one line to the debug log when debugging is on.
  void Debug(std::string_view text) { debug_.Log(text); }
  ConsoleHooks& hooks() { return console_->hooks(); }

  // The command line as given (the door takes parameters 1 and 2 from it by position).
  const std::vector<std::string>& args() const { return args_; }
  // The command line's switches, with the line a DOOR32.SYS leaves when they name none.
  const DoorSwitches& switches() const { return switches_; }
  // The node number as three digits, "001" unless /N says otherwise.
  const std::string& ThisNode() const { return switches_.this_node; }
  bool debug_on() const { return debug_.enabled(); }
  // The door's directory ("" for the current one, else with a trailing "/").
  const std::string& door_directory() const { return door_directory_; }
  // The node's debug log and error log there.
  std::string debug_log_path() const { return DebugLogPath(door_directory_, ThisNode()); }
  std::string error_log_path() const {
    return ErrorLogPath(door_directory_, error_log_prefix_, ThisNode());
  }
  // MM-DD-YY and hh:mm:ss at initialisation.
  const std::string& start_date() const { return start_date_; }
  const std::string& start_time() const { return start_time_; }
  // The RASEM directory with a trailing "\", or empty.
  const std::string& semaphore_directory() const { return semaphore_directory_; }
  // The banner's environment texts (the operating system's name and version first).
  const std::vector<std::string>& environment_texts() const { return environment_texts_; }
  // Reads an environment variable through the file system.
  std::optional<std::string> GetEnv(std::string_view name) const;
  // SHARE-style locking is always there.
  bool share_present() const { return true; }

  // Shown on the status line and in the error log's header; set by the door.
  const std::string& program_name() const { return program_name_; }
  void set_program_name(std::string name) { program_name_ = std::move(name); }
  // The first part of the error log's name ("ERROR" until the door sets its own).
  const std::string& error_log_prefix() const { return error_log_prefix_; }
  void set_error_log_prefix(std::string prefix) { error_log_prefix_ = std::move(prefix); }

  // How the run ended (valid in the exit hook and after Run).
  const SessionEnd& session_end() const { return end_; }
  // Why the caller's line could not be opened ("Descriptor 5 is not open"); empty when it
  // could.
  const std::string& line_error() const { return line_error_; }

 private:
  Status GetEnvironment();
  Status CheckSemaphoreDirectory(const std::string& rasem);
  void ShowBanner();

  DoorPlatform platform_;
  DrawingClock drawing_clock_;  // the platform's clock; every sleep draws the local screen
  // When the platform names no file system: the disk, remembering what its lookups found.
  std::unique_ptr<FileSystem> own_disk_;
  std::unique_ptr<FileSystem> own_files_;
  FileSystem& files_;
  Clock& clock_;
  LocalConsole& local_;
  DebugLog debug_;
  std::unique_ptr<Console> console_;
  ScreenMemory screens_;
  std::vector<std::string> args_;
  DoorSwitches switches_;
  std::string door_directory_;
  std::string start_date_;
  std::string start_time_;
  std::string semaphore_directory_;
  std::vector<std::string> environment_texts_;
  std::string program_name_;
  std::string error_log_prefix_ = "ERROR";
  SessionEnd end_;
  std::string line_error_;
  bool exit_done_ = false;
};

}  // namespace vdx
