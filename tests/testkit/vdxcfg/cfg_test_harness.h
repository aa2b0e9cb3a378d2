#pragma once
// For the configuration program's tests: a headless screen with its toolkit, a fresh data
// directory and a context over both, and short ways to script keys and read cells.

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>

#include "platform/cp437.h"
#include "tests/testkit/faulty_file_system.h"
#include "tests/testkit/temp_dir.h"
#include "tui/draw.h"
#include "tui/headless_screen.h"
#include "tui/keys.h"
#include "tui/toolkit.h"
#include "vdxcfg/config_context.h"
#include "vdxcfg/config_program.h"

namespace vdx::testing {

// What RunWithoutRoot returns when the child could not give up root (a machine that has no
// other user to become).
inline constexpr int kStillRoot = 254;

// Runs body in a child process that cannot write read-only files, as the user "nobody" when
// the tests run as root (root may write any file), and returns the child's exit code: what
// body returned, kStillRoot, or -1 when the child could not be made or did not end normally.
// Files the child is to reach must be open to that user.
inline int RunWithoutRoot(const std::function<int()>& body) {
  std::fflush(nullptr);
  const pid_t pid = fork();
  if (pid < 0) return -1;
  if (pid == 0) {
    constexpr uid_t kNobody = 65534;
    if (geteuid() == 0 && (setgid(kNobody) != 0 || setuid(kNobody) != 0)) _exit(kStillRoot);
    _exit(body());
  }
  int status = 0;
  if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) return -1;
  return WEXITSTATUS(status);
}

class CfgHarness {
 public:
  CfgHarness() : tk(screen), faults(disk), ctx(tk, faults, dir.path()) { SetUpToolkit(tk); }

  // Queues keys, typed text (UTF-8, sent as CP437) and checks on the screen.
  void Keys(std::initializer_list<PcKey> keys) {
    for (PcKey k : keys) screen.PushKey(k);
  }
  void Type(std::string_view utf8) { screen.PushText(Cp437FromUtf8(utf8)); }
  void Check(tui::HeadlessScreen::Check check) { screen.PushCheck(std::move(check)); }

  // The screen's characters from column x of row y, len of them, as UTF-8.
  static std::string TextAt(const CellScreen& s, int x, int y, int len) {
    std::string cp437;
    for (int c = x; c < x + len && c <= CellScreen::kColumns; ++c)
      cp437 += static_cast<char>(s.At(y, c).ch);
    return Utf8FromCp437(cp437, false);
  }
  static unsigned char AttrAt(const CellScreen& s, int x, int y) { return s.At(y, x).attr; }
  // Whether the row holds text (UTF-8) starting at column x in attr.
  static ::testing::AssertionResult Shows(const CellScreen& s, int x, int y, std::string_view utf8,
                                          int fg, int bg) {
    const std::string cp437 = Cp437FromUtf8(utf8);
    const std::string got = TextAt(s, x, y, static_cast<int>(cp437.size()));
    if (got != utf8) {
      return ::testing::AssertionFailure()
             << "row " << y << " col " << x << " shows \"" << got << "\", not \"" << utf8
             << "\"; the row is \"" << Utf8FromCp437(s.RowText(y), false) << "\"";
    }
    for (int c = x; c < x + static_cast<int>(cp437.size()); ++c) {
      if (AttrAt(s, c, y) != tui::Attr(fg, bg)) {
        return ::testing::AssertionFailure()
               << "\"" << utf8 << "\" at row " << y << " col " << c << " has attribute "
               << static_cast<int>(AttrAt(s, c, y)) << ", not " << fg << "/" << bg;
      }
    }
    return ::testing::AssertionSuccess();
  }
  // The row's text, as UTF-8, trailing blanks removed.
  static std::string Row(const CellScreen& s, int y) { return Utf8FromCp437(s.RowText(y), false); }

  TempDir dir;
  tui::HeadlessScreen screen;
  tui::Toolkit tk;
  RealFileSystem disk;
  FaultyFileSystem faults;  // what the program's files go through; fails what a test asks
  ConfigContext ctx;
};

}  // namespace vdx::testing
