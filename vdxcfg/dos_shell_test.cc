#include "vdxcfg/dos_shell.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>

#include "tests/testkit/command_output.h"
#include "tests/testkit/faulty_file_system.h"
#include "tests/testkit/temp_dir.h"
#include "tui/headless_screen.h"
#include "tui/toolkit.h"

namespace vdx {
namespace {

using vdx::testing::TempDir;

// An interactive /bin/sh reading its start-up file from ENV and its commands from input; its
// output and exit code.
std::string RunShell(const TempDir& dir, const std::string& start_up, const std::string& input,
                     int* exit_code) {
  dir.Write("start-up", start_up);
  dir.Write("input", input);
  const std::string command = "HOME='" + dir.path() + "' ENV='" + dir.File("start-up") +
                              "' /bin/sh -i <'" + dir.File("input") + "' 2>/dev/null";
  return vdx::testing::CommandOutput(command, exit_code);
}

TEST(ExitAliasScriptTest, EverySpellingOfExitLeavesTheShell) {
  for (const char* word : {"EXIT", "Exit", "eXiT", "exiT", "exit"}) {
    SCOPED_TRACE(word);
    TempDir dir;
    int code = -1;
    const std::string out = RunShell(dir, ExitAliasScript(std::nullopt),
                                     "echo before\n" + std::string(word) + " 7\necho after\n",
                                     &code);
    EXPECT_EQ(code, 7);
    EXPECT_NE(out.find("before"), std::string::npos) << out;
    EXPECT_EQ(out.find("after"), std::string::npos) << out;
  }
}

TEST(ExitAliasScriptTest, TheSysopsOwnStartUpFileIsReadFirst) {
  struct Case {
    std::string env;  // the ENV found, as the sysop set it
    bool read;
  };
  const Case cases[] = {
      {"$HOME/own.sh", true},       // expanded as the shell expands ENV
      {"$HOME/missing.sh", false},  // not there: nothing said, the aliases still made
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.env);
    TempDir dir;
    dir.Write("own.sh", "OWN=own-file-read\n");
    int code = -1;
    const std::string out =
        RunShell(dir, ExitAliasScript(c.env), "echo \"[$OWN]\"\nEXIT 3\n", &code);
    EXPECT_EQ(code, 3);
    EXPECT_NE(out.find(c.read ? "[own-file-read]" : "[]"), std::string::npos) << out;
  }
}

// The directory the shell was started from is entered again afterwards; when it cannot be
// (gone, or the file system refuses) the shell fails with the run-time error and says which
// directory, for the program to end with.
TEST(DosShellTest, ComesBackToItsDirectoryOrSaysItCannot) {
  struct Case {
    const char* name;
    // The sysop's doing in the shell, started in dir's "start".
    std::function<void(const TempDir& dir, testing::FaultyFileSystem& files)> in_the_shell;
    IoError error;  // kIoOk: back in "start"
  };
  const Case cases[] = {
      {"wanders off",
       [](const TempDir& d, testing::FaultyFileSystem& files) {
         ASSERT_EQ(files.ChangeDirectory(d.path()), kIoOk);
       },
       kIoOk},
      {"removes it",
       [](const TempDir& d, testing::FaultyFileSystem& files) {
         ASSERT_EQ(files.ChangeDirectory(d.path()), kIoOk);
         std::filesystem::remove(d.File("start"));
       },
       kIoFileNotFound},
      {"may no longer enter it",
       [](const TempDir&, testing::FaultyFileSystem& files) {
         files.FailDirectoryChanges(kIoAccessDenied);
       },
       kIoAccessDenied},
  };
  const std::optional<std::string> before = testing::Disk().CurrentDirectory();
  ASSERT_TRUE(before);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    std::filesystem::create_directory(dir.File("start"));
    testing::FaultyFileSystem files(testing::Disk());
    ASSERT_EQ(files.ChangeDirectory(dir.File("start")), kIoOk);
    tui::HeadlessScreen screen;
    tui::Toolkit tk(screen);
    const Status s = DosShell(files, tk, [&](std::string_view) { c.in_the_shell(dir, files); });
    const std::optional<std::string> after = files.CurrentDirectory();
    ASSERT_EQ(testing::Disk().ChangeDirectory(*before), kIoOk);
    EXPECT_EQ(screen.Resumes(), 1);
    if (c.error == kIoOk) {
      EXPECT_TRUE(s.ok()) << s.message();
      ASSERT_TRUE(after);
      EXPECT_EQ(std::filesystem::path(*after), std::filesystem::canonical(dir.File("start")));
    } else {
      EXPECT_FALSE(s.ok());
      EXPECT_EQ(s.io_error(), c.error);
      EXPECT_EQ(s.message(), "Cannot change back to the program's directory");
    }
  }
}

}  // namespace
}  // namespace vdx
