/*
 * Checks the choice of the caller's line at three levels: the decision from comm type and handle,
 * the path from a drop file on disk to that decision, and the merge into the switches. The probes
 * are lambdas that make up the descriptor kinds, so no case depends on what the test process has
 * open. Only the drop files are real, written to a temporary directory.
 */
#include "console/drop_file_line.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "console/door_services.h"
#include "platform/file_system.h"
#include "tests/testkit/temp_dir.h"

namespace vdx {
namespace {

using K = DescriptorKind;
using L = DropFileLine::Kind;

// Trust what the door has: the descriptors as they are decide, not what the file says.
TEST(ChooseDoor32Line, TheHandleWhenItCanCarryTheCallerElseStandardIO) {
  struct Case {
    const char* name;
    int comm_type;
    long handle;
    std::map<int, K> descriptors;  // missing ones are closed
    L kind;
    int fd;
  } cases[] = {
      {"local", 0, 5, {{5, K::kSocket}, {0, K::kTerminal}}, L::kAsTheFileSays, -1},
      {"a socket handle", 2, 5, {{5, K::kSocket}, {0, K::kTerminal}}, L::kDescriptor, 5},
      {"a terminal handle", 1, 7, {{7, K::kTerminal}}, L::kDescriptor, 7},
      {"no handle, a pseudo-terminal", 2, -1, {{0, K::kTerminal}}, L::kStdio, -1},
      {"handle 0, a socket on standard input", 2, 0, {{0, K::kSocket}}, L::kStdio, -1},
      {"a closed handle, a pipe", 2, 9, {{0, K::kPipe}}, L::kStdio, -1},
      {"a file as handle", 2, 4, {{4, K::kOther}, {0, K::kTerminal}}, L::kStdio, -1},
      {"nothing to carry the caller", 2, -1, {{0, K::kOther}}, L::kUnusable, -1},
      {"a closed handle and no standard input", 2, 6, {}, L::kUnusable, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Asks the case's own table, so a handle such as 9 that is not listed counts as closed and the
    // choice falls through to descriptor 0.
    const DropFileLine line = ChooseDoor32Line(c.comm_type, c.handle, [&](int fd) {
      const auto it = c.descriptors.find(fd);
      return it == c.descriptors.end() ? K::kClosed : it->second;
    });
    EXPECT_EQ(line.kind, c.kind);
    EXPECT_EQ(line.fd, c.fd);
    // Comm type 0 returns before the reason is worded, so why stays empty there.
    if (c.kind != L::kAsTheFileSays) {
      EXPECT_NE(line.why.find("DOOR32.SYS names comm type"), std::string::npos) << line.why;
    }
  }
}

// Pins the whole text, which joins two probes: the note on handle 6 and the state of descriptor 0.
TEST(ChooseDoor32Line, SaysWhyNothingCanCarryTheCaller) {
  const DropFileLine line = ChooseDoor32Line(2, 6, [](int) { return K::kClosed; });
  EXPECT_EQ(line.why,
            "DOOR32.SYS names comm type 2, handle 6 (descriptor 6 is not open), and standard "
            "input is not open: no descriptor can carry the caller");
}

TEST(LineFromDropFile, OnlyAReadableDoor32SysChooses) {
  // Descriptor 0 is closed here, so kDescriptor can only come from the 5 on the file's second
  // line. The damaged file holds that same 5 but stops after two lines, and must give
  // kAsTheFileSays rather than a half-read choice.
  const auto socket_5 = [](int fd) { return fd == 5 ? K::kSocket : K::kClosed; };
  struct Case {
    const char* name;
    const char* file;
    std::string text;
    L kind;
  } cases[] = {
      {"DOOR32.SYS", "DOOR32.SYS", "2\r\n5\r\n0\r\nB\r\n1\r\nA\r\nA\r\n10\r\n60\r\n1\r\n1\r\n",
       L::kDescriptor},
      {"a damaged DOOR32.SYS", "DOOR32.SYS", "2\r\n5\r\n", L::kAsTheFileSays},
      {"DOOR.SYS", "DOOR.SYS", "COM1:\r\n", L::kAsTheFileSays},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new directory for each case keeps an earlier DOOR32.SYS from being found in place of the
    // file under test.
    testing::TempDir dir;
    dir.Write(std::string("node/") + c.file, c.text);
    RealFileSystem files;
    EXPECT_EQ(LineFromDropFile(files, dir.File("node"), socket_5).kind, c.kind);
  }
}

TEST(WithDropFileLine, ASwitchOnTheCommandLineWins) {
  DropFileLine line;
  line.kind = L::kDescriptor;
  line.fd = 5;
  DoorSwitches given;
  given.stdio = true;
  // The descriptor line must not be added beside the /STDIO already given.
  EXPECT_EQ(WithDropFileLine(given, line).handle_fd, -1);
  EXPECT_EQ(WithDropFileLine(DoorSwitches{}, line).handle_fd, 5);
  // fd still holds 5 from above; the kind alone decides which switch is set.
  line.kind = L::kStdio;
  EXPECT_TRUE(WithDropFileLine(DoorSwitches{}, line).stdio);
}

}  // namespace
}  // namespace vdx
