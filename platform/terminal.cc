#include "platform/terminal.h"

#include <errno.h>
#include <langinfo.h>
#include <locale.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/cp437.h"
#include "platform/key_decoder.h"

// ncurses last: term.h defines macros with short common names.
#include <curses.h>
#include <term.h>

namespace vdx {
namespace {

int64_t NowMs() {
  timespec ts;
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return int64_t{ts.tv_sec} * 1000 + ts.tv_nsec / 1000000;
}

// Characters are classified by LC_CTYPE alone; numbers and everything else keep the "C"
// rules (money is written with a "." whatever the sysop's locale).
bool UseUtf8Characters() {
  setlocale(LC_CTYPE, "");
  if (std::strcmp(nl_langinfo(CODESET), "UTF-8") == 0) return true;
  if (setlocale(LC_CTYPE, "C.UTF-8") || setlocale(LC_CTYPE, "C.utf8")) {
    return std::strcmp(nl_langinfo(CODESET), "UTF-8") == 0;
  }
  return false;
}

void WakeOnly(int) {}

// A size change must wake a wait in poll(); ncurses normally catches SIGWINCH itself.
void EnsureResizeWakes() {
  struct sigaction old = {};
  if (sigaction(SIGWINCH, nullptr, &old) != 0) return;
  if (old.sa_handler != SIG_DFL && old.sa_handler != SIG_IGN) return;
  struct sigaction act = {};
  act.sa_handler = WakeOnly;
  sigemptyset(&act.sa_mask);
  sigaction(SIGWINCH, &act, nullptr);
}

bool WriteAll(int fd, std::string_view s) {
  while (!s.empty()) {
    ssize_t n = write(fd, s.data(), s.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    s.remove_prefix(static_cast<size_t>(n));
  }
  return true;
}

// PC colour (0-7) to the curses colour number.
constexpr short kCursesColour[8] = {COLOR_BLACK, COLOR_BLUE,    COLOR_GREEN,  COLOR_CYAN,
                                    COLOR_RED,   COLOR_MAGENTA, COLOR_YELLOW, COLOR_WHITE};

class CursesTerminal : public Terminal {
 public:
  CursesTerminal(int in_fd, int out_fd, SCREEN* screen, FILE* in, FILE* out, bool utf8)
      : in_fd_(in_fd), out_fd_(out_fd), screen_(screen), in_(in), out_(out),
        decoder_(Bindings(), utf8) {
    SetUpColours();
    CheckSize();
  }

  ~CursesTerminal() override {
    if (mouse_) WriteAll(out_fd_, kMouseOff);
    if (!suspended_) endwin();
    delscreen(screen_);
    std::fclose(in_);
    std::fclose(out_);
  }

  bool LargeEnough() const override {
    return rows_ >= CellScreen::kRows && cols_ >= CellScreen::kColumns;
  }

  void Draw(const CellScreen& screen) override {
    if (suspended_) return;
    if (CheckSize()) shown_valid_ = false;
    const auto& cells = screen.Cells();
    const int rows = std::min(rows_, CellScreen::kRows);
    const int cols = std::min(cols_, CellScreen::kColumns);
    for (int r = 0; r < rows; ++r) {
      for (int c = 0; c < cols; ++c) {
        const size_t i = static_cast<size_t>(r * CellScreen::kColumns + c);
        if (shown_valid_ && shown_[i] == cells[i]) continue;
        PutCell(r, c, cells[i]);
      }
    }
    shown_ = cells;
    shown_valid_ = true;
    const int row = screen.CursorRow() - 1, col = screen.CursorCol() - 1;
    const bool visible = screen.CursorVisible() && row < rows_ && col < cols_;
    if (visible) wmove(stdscr, row, col);
    if (visible != cursor_shown_ || !cursor_known_) {
      curs_set(visible ? 1 : 0);
      cursor_shown_ = visible;
      cursor_known_ = true;
    }
    wnoutrefresh(stdscr);
    doupdate();
  }

  std::optional<InputEvent> ReadEvent(int timeout_ms) override {
    if (suspended_) return std::nullopt;  // the keys belong to the program running meanwhile
    const int64_t start = NowMs();
    for (;;) {
      if (!suspended_ && CheckSize()) {
        shown_valid_ = false;
        InputEvent e;
        e.kind = InputEvent::Kind::kResize;
        return e;
      }
      ReadAvailable();
      const int64_t now = NowMs();
      if (auto e = decoder_.Next(now)) return e;
      if (gone_) return std::nullopt;
      int wait = -1;
      if (timeout_ms >= 0) {
        const int64_t left = start + timeout_ms - now;
        if (left <= 0) return std::nullopt;
        wait = static_cast<int>(left);
      }
      const int due = decoder_.MsUntilDue(now);
      if (due >= 0) wait = wait < 0 ? due : std::min(wait, due);
      pollfd p[2] = {{in_fd_, POLLIN, 0}, {wake_fd_, POLLIN, 0}};
      // A signal (a size change) ends it early: looked at above.
      if (poll(p, wake_fd_ >= 0 ? 2 : 1, wait) > 0 && wake_fd_ >= 0 && p[1].revents != 0) {
        return std::nullopt;
      }
    }
  }

  void Bell() override {
    if (!suspended_) beep();
  }

  void EnableMouse(bool on) override {
    if (on == mouse_) return;
    mouse_ = on;
    if (!suspended_) WriteAll(out_fd_, on ? kMouseOn : kMouseOff);
  }

  void WakeOn(int fd) override { wake_fd_ = fd; }

  void DiscardInput() override {
    ReadAvailable();
    // Far enough ahead that a held Esc is due too: everything comes out and is dropped.
    constexpr int64_t kLater = int64_t{1} << 60;
    while (decoder_.Next(kLater)) {
    }
    if (!gone_) tcflush(in_fd_, TCIFLUSH);
  }

  int InputFd() const override { return gone_ ? -1 : in_fd_; }
  int OutputFd() const override { return out_fd_; }

  int HeldInputDueMs() const override { return decoder_.MsUntilDue(NowMs()); }

  void Suspend() override {
    if (suspended_) return;
    if (mouse_) WriteAll(out_fd_, kMouseOff);
    endwin();
    suspended_ = true;
  }

  void Resume() override {
    if (!suspended_) return;
    suspended_ = false;
    reset_prog_mode();
    clearok(curscr, TRUE);
    shown_valid_ = false;
    cursor_known_ = false;
    CheckSize();
    wnoutrefresh(stdscr);
    doupdate();
    if (mouse_) WriteAll(out_fd_, kMouseOn);
  }

 private:
  // Button presses and releases, motion while a button is held, in the SGR form.
  static constexpr std::string_view kMouseOn = "\x1b[?1000h\x1b[?1002h\x1b[?1006h";
  static constexpr std::string_view kMouseOff = "\x1b[?1006l\x1b[?1002l\x1b[?1000l";

  static std::vector<KeyBinding> Bindings() {
    std::vector<KeyBinding> b = TerminfoKeyBindings([](const char* name) -> const char* {
      char* s = tigetstr(const_cast<char*>(name));
      return s == reinterpret_cast<char*>(-1) ? nullptr : s;
    });
    for (KeyBinding& f : FallbackKeyBindings()) b.push_back(std::move(f));
    return b;
  }

  // Colour pairs for every PC foreground on every background. Grey on black, the PC's
  // normal text, is pair 0, the terminal's own default pair (set to exactly that).
  void SetUpColours() {
    colours_ = has_colors();
    if (!colours_) return;
    start_color();
    assume_default_colors(COLOR_WHITE, COLOR_BLACK);
    fg_count_ = COLORS >= 16 && COLOR_PAIRS >= 128 ? 16 : 8;
    if (COLOR_PAIRS < 64) {
      colours_ = false;
      return;
    }
    for (int fg = 0; fg < fg_count_; ++fg) {
      for (int bg = 0; bg < 8; ++bg) {
        const int pair = PairFor(fg, bg);
        if (pair == 0) continue;
        const short fore = static_cast<short>(kCursesColour[fg & 7] + (fg >= 8 ? 8 : 0));
        init_pair(static_cast<short>(pair), fore, kCursesColour[bg]);
      }
    }
  }

  static int PairFor(int fg, int bg) { return (fg ^ 7) * 8 + bg; }

  void PutCell(int r, int c, Cell cell) {
    const int fg = cell.attr & 15, bg = (cell.attr >> 4) & 7;
    attr_t attrs = A_NORMAL;
    short pair = 0;
    if (colours_) {
      if (fg_count_ == 16) {
        pair = static_cast<short>(PairFor(fg, bg));
      } else {
        pair = static_cast<short>(PairFor(fg & 7, bg));
        if (fg >= 8) attrs |= A_BOLD;
      }
    } else {
      if (bg != 0) attrs |= A_REVERSE;
      if (fg >= 8) attrs |= A_BOLD;
    }
    if (cell.attr & 0x80) attrs |= A_BLINK;
    // Every byte as its Unicode character, never the terminal's line-drawing set.
    wchar_t text[2] = {static_cast<wchar_t>(Cp437ToUnicode(cell.ch)), 0};
    cchar_t cc;
    setcchar(&cc, text, attrs, pair, nullptr);
    mvwadd_wch(stdscr, r, c, &cc);  // the last cell of the window reports an error; drawn anyway
  }

  // Follows the terminal's size; true when it changed.
  bool CheckSize() {
    winsize ws = {};
    int rows = LINES, cols = COLS;
    if (ioctl(out_fd_, TIOCGWINSZ, &ws) == 0 && ws.ws_row > 0 && ws.ws_col > 0) {
      rows = ws.ws_row;
      cols = ws.ws_col;
    }
    if (rows == rows_ && cols == cols_) return false;
    const bool first = rows_ == 0;
    rows_ = rows;
    cols_ = cols;
    if (rows != LINES || cols != COLS) resize_term(rows, cols);
    if (!first) {
      clearok(curscr, TRUE);
      werase(stdscr);
    }
    return !first;
  }

  void ReadAvailable() {
    if (gone_) return;
    for (;;) {
      pollfd p = {in_fd_, POLLIN, 0};
      const int r = poll(&p, 1, 0);
      if (r < 0 && errno == EINTR) continue;
      if (r <= 0) return;
      if (p.revents & (POLLERR | POLLNVAL)) {
        gone_ = true;
        return;
      }
      if (!(p.revents & POLLIN)) {
        if (p.revents & POLLHUP) gone_ = true;
        return;
      }
      char buf[256];
      const ssize_t n = read(in_fd_, buf, sizeof buf);
      if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
      if (n <= 0) {  // end of file, or EIO after the terminal hung up
        gone_ = true;
        return;
      }
      decoder_.Feed(std::string_view(buf, static_cast<size_t>(n)), NowMs());
    }
  }

  int in_fd_, out_fd_;
  int wake_fd_ = -1;
  SCREEN* screen_;
  FILE* in_;
  FILE* out_;
  KeyDecoder decoder_;
  bool colours_ = false;
  int fg_count_ = 8;
  int rows_ = 0, cols_ = 0;
  CellScreen::Snapshot shown_;
  bool shown_valid_ = false;
  bool cursor_shown_ = true;
  bool cursor_known_ = false;
  bool mouse_ = false;
  bool suspended_ = false;
  bool gone_ = false;
};

}  // namespace

StatusOr<std::unique_ptr<Terminal>> Terminal::OpenOn(int in_fd, int out_fd,
                                                     const char* term_type) {
  if (!isatty(in_fd) || !isatty(out_fd)) {
    return Status::IoFailure(kIoDriveNotReady, "not a terminal");
  }
  const char* type = term_type ? term_type : std::getenv("TERM");
  if (!type || !*type) {
    return Status::IoFailure(kIoDriveNotReady,
                             "the terminal type is not known (TERM is not set)");
  }
  const bool utf8 = UseUtf8Characters();
  // ncurses gets its own handles on the descriptors, which stay open after it closes them.
  const int in_copy = dup(in_fd), out_copy = dup(out_fd);
  FILE* in = in_copy >= 0 ? fdopen(in_copy, "r") : nullptr;
  FILE* out = out_copy >= 0 ? fdopen(out_copy, "w") : nullptr;
  if (!in || !out) {
    const int err = errno;
    if (in) std::fclose(in); else if (in_copy >= 0) close(in_copy);
    if (out) std::fclose(out); else if (out_copy >= 0) close(out_copy);
    return Status::IoFailure(IoErrorFromErrno(err),
                             std::string("cannot open the terminal: ") + std::strerror(err));
  }
  SCREEN* screen = newterm(type, out, in);
  if (!screen) {
    std::fclose(in);
    std::fclose(out);
    return Status::IoFailure(kIoDriveNotReady,
                             std::string("the terminal type \"") + type + "\" is not known");
  }
  set_term(screen);
  cbreak();  // keys at once; Ctrl-C still raises SIGINT (the sysop's Ctrl-Break)
  noecho();
  nonl();    // Enter reads as CR, Ctrl-J as LF
  intrflush(stdscr, FALSE);
  keypad(stdscr, FALSE);  // key sequences are decoded here, not by ncurses
  meta(stdscr, TRUE);
  leaveok(stdscr, FALSE);
  scrollok(stdscr, FALSE);
  // Flow control and the quit and suspend characters off, so those keys reach the program.
  termios t;
  if (tcgetattr(in_fd, &t) == 0) {
    t.c_iflag &= ~(IXON | IXOFF | ICRNL | INLCR | IGNCR);
    t.c_cc[VQUIT] = _POSIX_VDISABLE;
    t.c_cc[VSUSP] = _POSIX_VDISABLE;
#ifdef VDSUSP
    t.c_cc[VDSUSP] = _POSIX_VDISABLE;
#endif
    t.c_cc[VLNEXT] = _POSIX_VDISABLE;
    tcsetattr(in_fd, TCSANOW, &t);
  }
  def_prog_mode();
  EnsureResizeWakes();
  return std::make_unique<CursesTerminal>(in_fd, out_fd, screen, in, out, utf8);
}

StatusOr<std::unique_ptr<Terminal>> Terminal::Open() {
  return OpenOn(STDIN_FILENO, STDOUT_FILENO, nullptr);
}

}  // namespace vdx

#if defined(__SANITIZE_ADDRESS__)
// ncurses keeps data of the terminal description for the life of the process and never
// frees it; that is no leak of ours.
extern "C" const char* __lsan_default_suppressions() {
  return "leak:libtinfo.so\nleak:libncursesw.so\n";
}
#endif
