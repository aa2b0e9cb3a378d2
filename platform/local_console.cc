/*
 * Puts the 80 x 25 cell screen and the sysop's keyboard behind one interface, with or without a
 * terminal. OpenLocalConsole picks the form: a terminal-backed console, or a headless one that
 * keeps the screen and reports no keys. On a terminal, callers write to the cell screen, Refresh
 * draws it when its version has changed, and KeyPressed turns terminal events into one pending key
 * for ReadKey to take. Suspend stops drawing and key reading until Resume, which redraws
 * everything.
 */
#include "platform/local_console.h"

#include <errno.h>
#include <unistd.h>

#include <cstdio>
#include <optional>
#include <string>

#include "platform/cp437.h"

namespace vdx {
namespace {

// A cell that shows nothing.
bool IsBlank(unsigned char ch) { return ch == ' ' || ch == 0; }

// write may accept only part of the data, so the loop drops what was taken and tries again with
// the rest. An interrupted call is repeated; on another error, or when nothing is accepted, the
// remaining text is silently given up.
void WriteAll(int fd, std::string_view s) {
  while (!s.empty()) {
    const ssize_t n = write(fd, s.data(), s.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;  // a terminal that is gone takes nothing more
    s.remove_prefix(static_cast<size_t>(n));
  }
}

class HeadlessConsole : public LocalConsole {
 public:
  explicit HeadlessConsole(Clock& clock) : clock_(clock) {}

  CellScreen& Screen() override { return screen_; }
  void Refresh() override {}
  bool KeyPressed() override { return false; }
  PcKey ReadKey() override { return CharKey(0); }
  // The wait is kept although nothing sounds, so a tune takes as long here as it does on a
  // terminal.
  void Tone(int, int milliseconds) override {
    if (milliseconds > 0) clock_.SleepMs(milliseconds);
  }
  int PollFd() const override { return -1; }
  void Suspend() override {}
  void Resume() override {}
  bool Headless() const override { return true; }
  void Notice(std::string_view line) override {
    WriteAll(STDERR_FILENO, Utf8FromCp437(line, /*keep_controls=*/false) + "\n");
  }

 private:
  Clock& clock_;
  CellScreen screen_;
};

class TerminalConsole : public LocalConsole {
 public:
  TerminalConsole(std::unique_ptr<Terminal> terminal, Clock& clock)
      : terminal_(std::move(terminal)), clock_(clock) {}

  // The descriptor is fetched before the reset because terminal_ is null afterwards. screen_ is
  // still intact here, since members are destroyed after the destructor body.
  ~TerminalConsole() override {
    // While suspended the terminal belongs to the program running meanwhile.
    const int fd = suspended_ ? -1 : terminal_->OutputFd();
    terminal_.reset();  // the terminal's own screen is back
    if (fd >= 0) WriteAll(fd, FinalScreenText(screen_));
  }

  CellScreen& Screen() override { return screen_; }

  void Refresh() override {
    // drawn_ is tested along with the version because a resize or a resume needs a full redraw
    // even when no cell has changed.
    if (suspended_ || (drawn_ && drawn_version_ == screen_.Version())) return;
    terminal_->Draw(screen_);
    drawn_ = true;
    drawn_version_ = screen_.Version();
  }

  bool KeyPressed() override {
    // This comes before the suspended test, so a key fetched before Suspend can still be read
    // during it.
    if (pending_) return true;
    if (suspended_) return false;
    // Resize and mouse events are used up on the way to a key, so a resize is noticed when keys
    // are polled and shows at the following Refresh.
    while (std::optional<InputEvent> e = terminal_->ReadEvent(0)) {
      switch (e->kind) {
        case InputEvent::Kind::kKey:
          pending_ = e->key;
          return true;
        case InputEvent::Kind::kResize:
          drawn_ = false;  // everything again, at the next refresh
          break;
        case InputEvent::Kind::kMouse:
          break;  // the door has no use for the mouse
      }
    }
    return false;
  }

  PcKey ReadKey() override {
    // KeyPressed fills pending_, so calling ReadKey with no key waiting gives character 0 instead
    // of reading an empty optional.
    if (!KeyPressed()) return CharKey(0);
    const PcKey key = *pending_;
    pending_.reset();
    return key;
  }

  // The pitch only decides whether the bell rings: Tone(440, 200) rings once and waits 200 ms,
  // Tone(0, 200) just waits.
  void Tone(int hertz, int milliseconds) override {
    if (hertz > 0) terminal_->Bell();
    if (milliseconds > 0) clock_.SleepMs(milliseconds);
  }

  bool ShowsWholeScreen() const override { return suspended_ || terminal_->LargeEnough(); }

  int PollFd() const override { return suspended_ ? -1 : terminal_->InputFd(); }
  int HeldKeyDueMs() const override {
    // A pending key can be read at once, so there is no delay to wait out.
    return suspended_ || pending_ ? -1 : terminal_->HeldInputDueMs();
  }

  void Suspend() override {
    if (suspended_) return;
    terminal_->Suspend();
    suspended_ = true;
  }

  void Resume() override {
    if (!suspended_) return;
    terminal_->Resume();
    // Must be cleared before Refresh, which returns at once while suspended.
    suspended_ = false;
    drawn_ = false;
    Refresh();
  }

 private:
  std::unique_ptr<Terminal> terminal_;
  Clock& clock_;
  CellScreen screen_;
  bool drawn_ = false;
  // Means something only while drawn_ is true.
  uint64_t drawn_version_ = 0;
  std::optional<PcKey> pending_;
  bool suspended_ = false;
};

// The console with a clock of its own.
class OwningConsole : public LocalConsole {
 public:
  OwningConsole(std::unique_ptr<Clock> clock, bool use_terminal)
      : clock_(std::move(clock)), inner_(OpenLocalConsole(use_terminal, *clock_)) {}

  CellScreen& Screen() override { return inner_->Screen(); }
  void Refresh() override { inner_->Refresh(); }
  bool KeyPressed() override { return inner_->KeyPressed(); }
  PcKey ReadKey() override { return inner_->ReadKey(); }
  void Tone(int hertz, int milliseconds) override { inner_->Tone(hertz, milliseconds); }
  int PollFd() const override { return inner_->PollFd(); }
  // This and the other methods with a default in LocalConsole must be forwarded too; leaving one
  // out would still compile but give the default answer instead of the inner console's.
  int HeldKeyDueMs() const override { return inner_->HeldKeyDueMs(); }
  void Suspend() override { inner_->Suspend(); }
  void Resume() override { inner_->Resume(); }
  bool Headless() const override { return inner_->Headless(); }
  bool ShowsWholeScreen() const override { return inner_->ShowsWholeScreen(); }
  void Notice(std::string_view line) override { inner_->Notice(line); }

 private:
  // Declared before inner_, which keeps a reference to the clock: it is therefore built first and
  // destroyed last.
  std::unique_ptr<Clock> clock_;
  std::unique_ptr<LocalConsole> inner_;
};

}  // namespace

std::string FinalScreenText(const CellScreen& screen) {
  int last = screen.CursorRow();
  // The search runs upwards and stops at the cursor row, which is included even when blank.
  for (int row = CellScreen::kRows; row > last; --row) {
    bool blank = true;
    for (int col = 1; col <= CellScreen::kColumns && blank; ++col) {
      blank = IsBlank(screen.At(row, col).ch);
    }
    if (!blank) {
      last = row;
      break;
    }
  }
  std::string text;
  for (int row = 1; row <= last; ++row) {
    int end = CellScreen::kColumns;
    while (end > 0 && IsBlank(screen.At(row, end).ch)) --end;
    for (int col = 1; col <= end; ++col) AppendUtf8(text, Cp437ToUnicode(screen.At(row, col).ch));
    // With "Hi" in row 1 and the cursor in blank row 3, the result is "Hi", CR LF, CR LF: row 2
    // keeps its line end, row 3 adds nothing.
    if (row < last || end > 0) text += "\r\n";
  }
  return text;
}

std::unique_ptr<LocalConsole> MakeTerminalConsole(std::unique_ptr<Terminal> terminal, Clock& clock) {
  return std::make_unique<TerminalConsole>(std::move(terminal), clock);
}

std::unique_ptr<LocalConsole> MakeHeadlessConsole(Clock& clock) {
  return std::make_unique<HeadlessConsole>(clock);
}

std::unique_ptr<LocalConsole> OpenLocalConsole(bool use_terminal, Clock& clock) {
  // Both are checked because keys come from one and the picture goes to the other; if either is
  // redirected, the console is headless.
  if (use_terminal && isatty(STDIN_FILENO) && isatty(STDOUT_FILENO)) {
    StatusOr<std::unique_ptr<Terminal>> terminal = Terminal::Open();
    if (terminal.ok()) return MakeTerminalConsole(std::move(*terminal), clock);
    std::fprintf(stderr, "No local screen (%s); running without one.\n",
                 terminal.status().message().c_str());
  }
  return MakeHeadlessConsole(clock);
}

std::unique_ptr<LocalConsole> OpenLocalConsole(bool use_terminal) {
  return std::make_unique<OwningConsole>(std::make_unique<RealClock>(), use_terminal);
}

}  // namespace vdx
