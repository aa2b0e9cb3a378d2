#include "platform/caller_line.h"

#include <errno.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <vector>

#include "platform/caller_key_filter.h"
#include "platform/cp437.h"
#include "platform/key_decoder.h"
#include "platform/telnet_filter.h"
#include "platform/terminal_type.h"

namespace vdx {
namespace {

constexpr size_t kReadChunk = 4096;
constexpr size_t kMaxHeldInput = 64 * 1024;  // a flooding caller is read no further ahead
constexpr size_t kSendChunk = 16 * 1024;     // CP437 bytes encoded per Send
constexpr int kFinalFlushMs = 2000;          // bounded wait for held output at the end

enum class Kind { kSocket, kTty, kStream };

int64_t NowMs() {
  timespec ts;
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return int64_t{ts.tv_sec} * 1000 + ts.tv_nsec / 1000000;
}

std::string Errno(const std::string& what) {
  return what + ": " + std::string(strerror(errno));
}

// A descriptor as it was handed over, to be given back that way.
struct SavedDescriptor {
  int fd = -1;
  int flags = 0;
  bool has_termios = false;
  termios tio = {};
};

bool Save(int fd, SavedDescriptor* saved) {
  saved->fd = fd;
  saved->flags = fcntl(fd, F_GETFL);
  if (saved->flags < 0) return false;
  saved->has_termios = tcgetattr(fd, &saved->tio) == 0;
  return true;
}

void Restore(const SavedDescriptor& saved) {
  if (saved.fd < 0) return;
  if (saved.has_termios) tcsetattr(saved.fd, TCSANOW, &saved.tio);
  fcntl(saved.fd, F_SETFL, saved.flags);
}

// A write to a pipe whose reader is gone must not kill the door.
void IgnoreSigpipe() {
  struct sigaction old = {};
  if (sigaction(SIGPIPE, nullptr, &old) == 0 && old.sa_handler == SIG_DFL) {
    signal(SIGPIPE, SIG_IGN);
  }
}

// Raw bytes both ways. A serial port we opened ourselves is also set to 8N1 with carrier
// watching and, unless flow_control is off, hardware flow control; an inherited tty keeps its
// speed and control settings.
bool MakeRaw(int fd, const termios& original, bool serial_port, bool flow_control) {
  termios t = original;
  cfmakeraw(&t);
  if (serial_port) {
    t.c_cflag &= ~(CSTOPB | CLOCAL);
    t.c_cflag |= CREAD;  // HUPCL stays as the sysop set it
    if (flow_control) {
      t.c_cflag |= CRTSCTS;
    } else {
      t.c_cflag &= ~CRTSCTS;
    }
  }
  t.c_cc[VMIN] = 1;
  t.c_cc[VTIME] = 0;
  return tcsetattr(fd, TCSANOW, &t) == 0;
}

const std::array<std::string, 256>& Utf8Table() {
  static const std::array<std::string, 256> table = [] {
    std::array<std::string, 256> t;
    for (int b = 0; b < 256; ++b) {
      const char c = static_cast<char>(b);
      t[b] = Utf8FromCp437(std::string_view(&c, 1), /*keep_controls=*/true);
    }
    return t;
  }();
  return table;
}

struct LineSetup {
  int in_fd = -1;
  int out_fd = -1;
  Kind kind = Kind::kStream;
  bool out_is_socket = false;
  bool telnet = false;
  bool utf8 = false;
  bool owns_fd = false;     // a device we opened: closed on Release
  bool dcd_carrier = false; // carrier is the DCD modem line
  bool modem_lines = false; // DTR can be switched
  std::vector<SavedDescriptor> saved;
};

class FdLine : public CallerLine {
 public:
  explicit FdLine(LineSetup setup) : s_(std::move(setup)) {}
  ~FdLine() override { Release(); }

  bool InputReady() override {
    if (in_pos_ < in_.size()) return true;
    ReadAvailable();
    if (in_pos_ == in_.size()) {
      std::string keys;
      keys_.Settle(NowMs(), &keys);
      Deliver(keys);
    }
    return in_pos_ < in_.size();
  }

  int HeldInputDueMs() const override { return keys_.MsUntilDue(NowMs()); }

  // Asks a telnet client for its terminal type and waits (in poll) at most limit_ms for the
  // answer; a Unix terminal's name switches the line to UTF-8. Keys typed meanwhile are kept.
  void AskTerminalType(int limit_ms) {
    const int64_t deadline = NowMs() + limit_ms;
    WriteSome(kDoTerminalType);
    bool asked_name = false;
    while (!gone_ && !input_ended_ && !telnet_.terminal_type()) {
      const TelnetInputFilter::Answer answer = telnet_.terminal_type_answer();
      if (answer == TelnetInputFilter::Answer::kWont) break;
      if (answer == TelnetInputFilter::Answer::kWill && !asked_name) {
        WriteSome(std::string_view(kSendTerminalType, sizeof kSendTerminalType - 1));
        asked_name = true;
      }
      const int64_t left = deadline - NowMs();
      if (left <= 0) break;
      pollfd p = {s_.in_fd, POLLIN, 0};
      if (poll(&p, 1, static_cast<int>(left)) < 0 && errno != EINTR) break;
      ReadAvailable();
    }
    const std::optional<std::string>& type = telnet_.terminal_type();
    if (!type || EncodingForTerminalType(*type) != LineEncoding::kUtf8) return;
    // The keys read so far were taken as CP437; from now on, and for them, UTF-8.
    const std::string raw = in_.substr(in_pos_);
    in_.clear();
    in_pos_ = 0;
    s_.utf8 = true;
    Deliver(raw);
  }

  unsigned char ReadChar() override {
    if (in_pos_ >= in_.size() && !InputReady()) return 0;
    const auto c = static_cast<unsigned char>(in_[in_pos_++]);
    if (in_pos_ == in_.size()) {
      in_.clear();
      in_pos_ = 0;
    }
    return c;
  }

  size_t Send(std::string_view bytes) override {
    if (gone_ || released_) return bytes.size();  // nobody to send to: taken and dropped
    if (bytes.empty()) return 0;
    FlushHeld();
    if (gone_) return bytes.size();
    if (!held_.empty()) return 0;

    const size_t asked = bytes.size();
    size_t plain_taken = 0;
    if (!s_.utf8) {
      // Nothing to encode up to the first 0xFF (which a telnet line doubles): the bytes go out
      // as they are, in as few writes as the system takes, each one taken as it leaves.
      const size_t plain = s_.telnet ? std::min(bytes.find('\xFF'), bytes.size()) : bytes.size();
      if (plain > 0) {
        const size_t written = WriteSome(bytes.substr(0, plain));
        if (gone_) return asked;
        if (written < plain || plain == bytes.size()) return written;
        plain_taken = plain;
        bytes.remove_prefix(plain);
      }
    }
    const size_t take = std::min(bytes.size(), kSendChunk);
    std::string encoded;
    encoded.reserve(take * (s_.utf8 ? 3 : 1));
    ends_.resize(take);
    for (size_t i = 0; i < take; ++i) {
      const auto c = static_cast<unsigned char>(bytes[i]);
      if (s_.utf8) {
        encoded += Utf8Table()[c];
      } else {
        encoded += static_cast<char>(c);
        if (s_.telnet && c == 0xFF) encoded += static_cast<char>(c);
      }
      ends_[i] = encoded.size();
    }
    const size_t written = WriteSome(encoded);
    if (gone_) return asked;
    if (written == 0) return plain_taken;
    // Every byte whose encoding has begun to leave is taken; the rest of the last one is
    // held and goes first next time, so a character is never split or lost.
    const size_t taken =
        static_cast<size_t>(std::lower_bound(ends_.begin(), ends_.end(), written) - ends_.begin()) + 1;
    held_.assign(encoded, written, ends_[taken - 1] - written);
    return plain_taken + taken;
  }

  bool OutputEmpty() override {
    if (gone_ || released_) return true;
    FlushHeld();
    return held_.empty() || gone_;
  }

  // The caller is there until the output fails or the input has ended and all of it was
  // read: keys typed just before a hang-up (or a script piped to standard input) are read.
  bool Carrier() override {
    if (gone_ || released_) return false;
    // Keys that have come show the caller is there; only a line with nothing to read is
    // looked at for a hang-up.
    if (in_pos_ == in_.size()) ReadAvailable();
    if (in_pos_ == in_.size()) CheckHangup();
    if (gone_ || (input_ended_ && in_pos_ == in_.size())) return false;
    if (s_.dcd_carrier) {
      int status = 0;
      if (ioctl(s_.in_fd, TIOCMGET, &status) == 0 && !(status & TIOCM_CAR)) return false;
    }
    return true;
  }

  void SetDtr(bool on) override {
    if (released_ || !s_.modem_lines) return;
    int bits = TIOCM_DTR;
    ioctl(s_.in_fd, on ? TIOCMBIS : TIOCMBIC, &bits);
  }

  void Disconnect() override {
    if (released_) return;
    if (!gone_) FlushHeldFor(kFinalFlushMs);
    if (s_.kind == Kind::kSocket) shutdown(s_.in_fd, SHUT_RDWR);
    if (s_.kind == Kind::kTty) SetDtr(false);
    gone_ = true;
  }

  void Release() override {
    if (released_) return;
    if (!gone_) FlushHeldFor(kFinalFlushMs);
    released_ = true;
    for (const SavedDescriptor& saved : s_.saved) Restore(saved);
    if (s_.owns_fd) close(s_.in_fd);
  }

  int PollFd() const override { return released_ || gone_ || input_ended_ ? -1 : s_.in_fd; }
  int OutputPollFd() const override { return released_ || gone_ ? -1 : s_.out_fd; }

 private:
  // Reads what has come. A read that comes short has taken all there was then, so the next
  // look is left to the next call, unless until_empty asks to read on to the end of the
  // input (after a hang-up, which the end of file confirms).
  void ReadAvailable(bool until_empty = false) {
    if (gone_ || released_ || input_ended_) return;
    char buf[kReadChunk];
    while (in_.size() - in_pos_ < kMaxHeldInput) {
      ssize_t n = s_.kind == Kind::kSocket ? recv(s_.in_fd, buf, sizeof buf, MSG_DONTWAIT)
                                           : read(s_.in_fd, buf, sizeof buf);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return;
      if (n <= 0) {  // end of file, or the connection or device failed (EIO after hang-up)
        input_ended_ = true;
        return;
      }
      std::string_view got(buf, static_cast<size_t>(n));
      std::string filtered;
      if (s_.telnet) {
        telnet_.Feed(got, &filtered);
        got = filtered;
      }
      std::string keys;
      keys_.Feed(got, NowMs(), &keys);
      Deliver(keys);
      if (static_cast<size_t>(n) < sizeof buf && !until_empty) return;
    }
  }

  // The caller's keys, as CP437 bytes, to be read.
  void Deliver(std::string_view keys) {
    if (s_.utf8) {
      utf8_.Feed(keys, &in_);
    } else {
      in_.append(keys);
    }
  }

  // The peer closed: the descriptor reports an error, or a hang-up (then what is left is
  // read, and the end of the input decides).
  void CheckHangup() {
    if (input_ended_) return;
    pollfd fds[2] = {{s_.in_fd, POLLIN, 0}, {s_.out_fd, 0, 0}};
    if (s_.kind == Kind::kSocket) fds[0].events |= POLLRDHUP;
    const nfds_t count = s_.out_fd != s_.in_fd ? 2 : 1;
    if (poll(fds, count, 0) <= 0) return;
    if (fds[0].revents & (POLLERR | POLLNVAL)) gone_ = true;
    if (count == 2 && (fds[1].revents & (POLLERR | POLLHUP | POLLNVAL))) gone_ = true;
    if (!gone_ && (fds[0].revents & (POLLHUP | POLLRDHUP))) ReadAvailable(true);
  }

  // Writes what the system takes now; marks the line gone when the peer has left.
  size_t WriteSome(std::string_view data) {
    size_t done = 0;
    while (done < data.size()) {
      const char* p = data.data() + done;
      const size_t left = data.size() - done;
      ssize_t n = s_.out_is_socket ? send(s_.out_fd, p, left, MSG_NOSIGNAL | MSG_DONTWAIT)
                                   : write(s_.out_fd, p, left);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) break;
      if (n <= 0) {  // EPIPE, ECONNRESET, EIO: the caller is gone
        gone_ = true;
        held_.clear();
        break;
      }
      done += static_cast<size_t>(n);
    }
    return done;
  }

  void FlushHeld() {
    if (held_.empty()) return;
    const size_t n = WriteSome(held_);
    held_.erase(0, n);
  }

  // At the end: waits (in poll) a bounded time for held output to leave.
  void FlushHeldFor(int ms) {
    const int64_t deadline = NowMs() + ms;
    FlushHeld();
    while (!held_.empty() && !gone_) {
      const int64_t left = deadline - NowMs();
      if (left <= 0) break;
      pollfd p = {s_.out_fd, POLLOUT, 0};
      if (poll(&p, 1, static_cast<int>(left)) < 0 && errno != EINTR) break;
      if (p.revents & (POLLERR | POLLHUP | POLLNVAL)) break;
      FlushHeld();
    }
  }

  LineSetup s_;
  TelnetInputFilter telnet_;
  CallerKeyFilter keys_;
  Utf8InputDecoder utf8_;
  std::string in_;      // CP437 bytes received, not yet read
  size_t in_pos_ = 0;
  std::string held_;    // encoded bytes taken by Send that the system has not yet accepted
  std::vector<size_t> ends_;
  bool gone_ = false;   // output failed, or the caller was hung up on
  bool input_ended_ = false;  // end of file (or an error) reading the caller's input
  bool released_ = false;
};

// A descriptor that cannot be the caller's line (error 6, invalid handle).
Status BadDescriptor(std::string message) {
  return Status::IoFailure(kIoBadHandle, std::move(message));
}

// What kind of descriptor fd is; fails when it cannot carry a caller.
Status Classify(int fd, Kind* kind, bool* tcp) {
  struct stat st;
  if (fstat(fd, &st) != 0) {
    return BadDescriptor("Descriptor " + std::to_string(fd) + " is not open");
  }
  *tcp = false;
  if (S_ISSOCK(st.st_mode)) {
    int type = 0;
    socklen_t len = sizeof type;
    if (getsockopt(fd, SOL_SOCKET, SO_TYPE, &type, &len) != 0 || type != SOCK_STREAM) {
      return BadDescriptor("Descriptor " + std::to_string(fd) + " is not a stream socket");
    }
    sockaddr_storage addr = {};
    socklen_t alen = sizeof addr;
    if (getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &alen) == 0) {
      *tcp = addr.ss_family == AF_INET || addr.ss_family == AF_INET6;
    }
    *kind = Kind::kSocket;
    return Status::Ok();
  }
  *kind = isatty(fd) ? Kind::kTty : Kind::kStream;
  return Status::Ok();
}

// Takes the input descriptor over: non-blocking, raw when it is a tty. Records what it
// changes in setup->saved.
Status TakeOver(int fd, bool serial_port, LineSetup* setup, bool flow_control = true) {
  SavedDescriptor saved;
  if (!Save(fd, &saved)) return BadDescriptor(Errno("Descriptor " + std::to_string(fd)));
  if (saved.has_termios && !MakeRaw(fd, saved.tio, serial_port, flow_control)) {
    return BadDescriptor(Errno("Cannot set up the terminal line"));
  }
  setup->saved.push_back(saved);
  if (fcntl(fd, F_SETFL, saved.flags | O_NONBLOCK) != 0) {
    Status failed = BadDescriptor(Errno("Descriptor " + std::to_string(fd)));
    Restore(saved);
    return failed;
  }
  if (saved.has_termios) {
    int status = 0;
    setup->modem_lines = ioctl(fd, TIOCMGET, &status) == 0;
    termios now = {};
    tcgetattr(fd, &now);
    setup->dcd_carrier = setup->modem_lines && !(now.c_cflag & CLOCAL);
  }
  return Status::Ok();
}

// The line taken over; a telnet caller of a line whose character set is to be found is
// asked its terminal type first.
std::unique_ptr<CallerLine> Started(LineSetup setup, LineEncoding encoding) {
  const bool ask = setup.telnet && encoding == LineEncoding::kAuto;
  auto line = std::make_unique<FdLine>(std::move(setup));
  if (ask) line->AskTerminalType(kTerminalTypeWaitMs);
  return line;
}

}  // namespace

OpenedLine OpenDescriptorLine(int fd, LineEncoding encoding, LineProtocol protocol) {
  if (fd < 0) return BadDescriptor("No descriptor given");
  Kind kind;
  bool tcp;
  if (Status s = Classify(fd, &kind, &tcp); !s.ok()) return s;
  if (kind == Kind::kStream) {
    return BadDescriptor("Descriptor " + std::to_string(fd) +
                         " is neither a socket nor a terminal");
  }
  const int mode = fcntl(fd, F_GETFL) & O_ACCMODE;
  if (mode != O_RDWR) {
    return BadDescriptor("Descriptor " + std::to_string(fd) +
                         " is not open for reading and writing");
  }
  LineSetup setup;
  setup.in_fd = setup.out_fd = fd;
  setup.kind = kind;
  setup.out_is_socket = kind == Kind::kSocket;
  setup.telnet = protocol == LineProtocol::kTelnet || (protocol == LineProtocol::kAuto && tcp);
  setup.utf8 = encoding == LineEncoding::kUtf8;
  if (kind != Kind::kSocket) IgnoreSigpipe();
  if (Status s = TakeOver(fd, /*serial_port=*/false, &setup); !s.ok()) return s;
  return Started(std::move(setup), encoding);
}

OpenedLine OpenDescriptorLine(int fd, LineEncoding encoding) {
  return OpenDescriptorLine(fd, encoding, LineProtocol::kAuto);
}

OpenedLine OpenStdioLine(LineEncoding encoding) {
  Kind in_kind, out_kind;
  bool in_tcp, out_tcp;
  if (Status s = Classify(STDIN_FILENO, &in_kind, &in_tcp); !s.ok()) return s;
  if (Status s = Classify(STDOUT_FILENO, &out_kind, &out_tcp); !s.ok()) return s;
  LineSetup setup;
  setup.in_fd = STDIN_FILENO;
  setup.out_fd = STDOUT_FILENO;
  setup.kind = in_kind;
  setup.out_is_socket = out_kind == Kind::kSocket;
  setup.telnet = in_tcp;
  setup.utf8 = encoding == LineEncoding::kUtf8;
  IgnoreSigpipe();
  // Standard output is made non-blocking too. It may share its open file with standard
  // input, so both are saved before either changes, and each is restored as it was.
  SavedDescriptor out;
  if (!Save(STDOUT_FILENO, &out)) return BadDescriptor(Errno("Standard output"));
  out.has_termios = false;  // the terminal settings are restored through standard input
  setup.saved.push_back(out);
  if (Status s = TakeOver(STDIN_FILENO, false, &setup); !s.ok()) return s;
  fcntl(STDOUT_FILENO, F_SETFL, fcntl(STDOUT_FILENO, F_GETFL) | O_NONBLOCK);
  return Started(std::move(setup), encoding);
}

OpenedLine OpenSerialLine(int port_number, LineEncoding encoding, bool hardware_flow_control,
                          const EnvLookup& env) {
  if (port_number < 1 || port_number > 99) {
    return Status::IoFailure(kIoDriveNotReady, "No serial port COM" + std::to_string(port_number));
  }
  const std::string variable = "VENDAX_COM" + std::to_string(port_number);
  const std::optional<std::string> named = LookUpEnv(env, variable);
  const std::string device =
      named && !named->empty() ? *named : "/dev/ttyS" + std::to_string(port_number - 1);
  // Non-blocking, so the open does not wait for carrier; no controlling terminal. Not
  // close-on-exec: a program the door runs may use the line too.
  const int fd = open(device.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
  if (fd < 0) return Status::IoFailure(IoErrorFromErrno(errno), Errno(device));
  if (!isatty(fd)) {
    close(fd);
    return Status::IoFailure(kIoDriveNotReady, device + " is not a serial port");
  }
  LineSetup setup;
  setup.in_fd = setup.out_fd = fd;
  setup.kind = Kind::kTty;
  setup.utf8 = encoding == LineEncoding::kUtf8;
  setup.owns_fd = true;
  IgnoreSigpipe();
  if (Status s = TakeOver(fd, /*serial_port=*/true, &setup, hardware_flow_control); !s.ok()) {
    close(fd);
    return Status::IoFailure(s.io_error(), device + ": " + s.message());
  }
  return std::make_unique<FdLine>(std::move(setup));
}

}  // namespace vdx
