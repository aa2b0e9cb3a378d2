#pragma once
// The caller's line: the connection to the remote caller's terminal. It replaces the FOSSIL
// serial driver of DOS doors. A line is opened once at start and is one of:
//   - an inherited descriptor (/H<fd>): a TCP socket (spoken as telnet) or a tty;
//   - standard input and output (/STDIO);
//   - a serial device (/dev/ttyS<n-1>, or the device named by VENDAX_COM<n>), raw 8N1 with
//     DCD as carrier, DTR and CRTSCTS.
// A local session has no line at all.
//
// Bytes are CP437 both ways. A line opened for a UTF-8 caller translates output to UTF-8 and
// UTF-8 input back to CP437. A telnet line drops IAC commands, turns CR LF and CR NUL into
// one CR and doubles 0xFF on output. The line never produces two-byte PC keys: the escape
// sequences of the caller's function and cursor keys are dropped whole (CallerKeyFilter).

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

#include "platform/files.h"
#include "platform/status.h"

namespace vdx {

class CallerLine {
 public:
  virtual ~CallerLine() = default;

  // Whether a character from the caller is waiting; reads what the system has without
  // blocking.
  virtual bool InputReady() = 0;
  // The next character; only after InputReady said true.
  virtual unsigned char ReadChar() = 0;
  // Milliseconds until input held back (an Esc not yet told from the start of a key's
  // sequence) is decided without more input; -1 when nothing is held. Waits end then.
  virtual int HeldInputDueMs() const { return -1; }

  // Hands bytes to the line without blocking and returns how many it took (0 while the line
  // takes nothing). Never a zero-length system write; SIGPIPE never kills the door.
  virtual size_t Send(std::string_view bytes) = 0;
  // Whether everything handed to Send has left for the caller.
  virtual bool OutputEmpty() = 0;

  // False once the caller is gone: DCD dropped on a tty; end of file, POLLHUP or EPIPE on a
  // socket, pipe or standard I/O.
  virtual bool Carrier() = 0;
  // DTR on a tty; nothing elsewhere.
  virtual void SetDtr(bool on) = 0;
  // Hang-up: lowers DTR on a tty, shuts a socket down.
  virtual void Disconnect() = 0;
  // Gives the line back as it was handed over (blocking mode and terminal settings restored,
  // no shutdown), so the BBS can carry on with the caller. Called once at the end.
  virtual void Release() = 0;

  // The descriptor to poll for input and for room to write; -1 when there is none.
  virtual int PollFd() const = 0;
  // The descriptor to poll for room to write, when it is not PollFd (standard I/O).
  virtual int OutputPollFd() const { return PollFd(); }
};

// kAuto: a telnet caller is asked its terminal type (TERMINAL-TYPE) when the line is
// opened, waiting at most kTerminalTypeWaitMs for the answer, and gets UTF-8 when it names a
// Unix terminal (platform/terminal_type.h); CP437 when it names another or does not answer,
// and on every line that is not telnet (where nothing is asked and nothing waited for).
enum class LineEncoding { kCp437, kUtf8, kAuto };
inline constexpr int kTerminalTypeWaitMs = 1500;

// A line that cannot be opened is a failed Status saying why: error 6 (invalid handle) for
// a descriptor that is not open or cannot carry a caller, 152 (device not ready) for a port
// number out of range or a device that is no serial port, the system's error number for a
// device that cannot be opened (2 when it does not exist).
using OpenedLine = StatusOr<std::unique_ptr<CallerLine>>;

// Opens the line on an inherited descriptor. A TCP socket is spoken as telnet; any other
// socket or a tty carries plain bytes.
OpenedLine OpenDescriptorLine(int fd, LineEncoding encoding);

// How the bytes on a line are spoken: kAuto is telnet on a TCP socket, plain elsewhere.
enum class LineProtocol { kAuto, kPlain, kTelnet };
// As above, with the protocol chosen by the caller.
OpenedLine OpenDescriptorLine(int fd, LineEncoding encoding, LineProtocol protocol);
// Standard input and output as the line.
OpenedLine OpenStdioLine(LineEncoding encoding);
// Serial port n (1 = COM1): the device in VENDAX_COM<n> (looked up in env, empty: the
// process environment), else /dev/ttyS<n-1>. Hardware (CTS/RTS) flow control is switched on
// unless hardware_flow_control is false.
OpenedLine OpenSerialLine(int port_number, LineEncoding encoding,
                          bool hardware_flow_control = true, const EnvLookup& env = {});

}  // namespace vdx
