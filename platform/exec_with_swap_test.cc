/*
 * Runs ExecWithSwap on real shell scripts in a temporary directory and judges it by the results
 * returned and by the files the scripts write. The fixture makes that directory current, points
 * PATH at its bin directory and starts without COMSPEC, so lookup does not depend on the machine's
 * own settings. Tests that need another COMSPEC or a mapped drive set it for themselves.
 */
#include "platform/exec_with_swap.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "tests/testkit/faulty_file_system.h"
#include "tests/testkit/temp_dir.h"
#include "tests/testkit/test_text.h"

namespace vdx {
namespace {

using testing::TempDir;

using testing::ScopedEnv;

// A node directory as the current directory, with PATH and COMSPEC under the test's control.
class ExecWithSwapTest : public ::testing::Test {
 protected:
  ExecWithSwapTest()
      : old_dir_(std::filesystem::current_path()),
        path_("PATH", dir_.File("bin").c_str()),
        comspec_("COMSPEC", nullptr) {
    std::filesystem::create_directory(dir_.File("bin"));
    std::filesystem::current_path(dir_.path());
  }
  // The body runs before the members are destroyed, so the process has left the node directory by
  // the time dir_ goes.
  ~ExecWithSwapTest() override { std::filesystem::current_path(old_dir_); }

  // A shell script at name (relative to the node directory), executable unless told.
  void Script(const std::string& name, const std::string& body, mode_t mode = 0755) {
    const std::string path = dir_.Write(name, "#!/bin/sh\n" + body + "\n");
    chmod(path.c_str(), mode);
  }

  // The swap mode and minimum memory are fixed, as ExecWithSwap ignores both.
  uint16_t Run(std::string_view command, std::string_view parameters = "",
               const ExecHooks& hooks = {}) {
    return ExecWithSwap(testing::Disk(), command, parameters, 1, 65535, hooks);
  }

  // Declared before path_, whose initial value is made from dir_; members are initialised in the
  // order they are declared.
  TempDir dir_;
  std::filesystem::path old_dir_;
  ScopedEnv path_;
  ScopedEnv comspec_;
};

TEST_F(ExecWithSwapTest, ResolvesBareNameThenComThenExe) {
  struct Case {
    std::vector<std::string> files;  // each script exits with its index + 10
    const char* command;
    uint16_t result;
  };
  // The result tells which script ran: with UPDATE.EXE (10) and UPDATE.COM (11) present, "UPDATE"
  // gives 11 because .COM is tried before .EXE. "UPDATE /X" is not found because the command is
  // never split into a program and its parameters.
  const Case cases[] = {
      {{"update.exe"}, "UPDATE", 10},
      {{"UPDATE.EXE", "UPDATE.COM"}, "UPDATE", 11},
      {{"UPDATE.COM", "update"}, "update", 11},
      {{"UPDATE.EXE"}, "UPDATE.", 10},
      {{"UPDATE.COM", "UPDATE.EXE"}, "update.exe", 11},
      {{"UPDATE.COM"}, "UPDATE.EXE", kExecNotFound},  // an extension given must exist
      {{"bin/Update.Exe"}, "UPDATE", 10},             // along PATH
      {{"bin/UPDATE.EXE", "UPDATE.COM"}, "UPDATE", 11},  // the current directory first
      {{"bin/UPDATE.EXE"}, "BIN\\UPDATE", 10},
      {{"bin/UPDATE.EXE"}, "NODIR\\UPDATE", kExecNotFound},  // a directory given: no PATH search
      {{"UPDATE"}, "UPDATE /X", kExecNotFound},
      {{}, "NOSUCH", kExecNotFound},
  };
  for (const auto& c : cases) {
    // Everything goes, bin included, so that a script left from the last case cannot answer for
    // this one; PATH still names bin, so it is made again.
    for (const auto& e : std::filesystem::directory_iterator(dir_.path())) {
      std::filesystem::remove_all(e.path());
    }
    std::filesystem::create_directory(dir_.File("bin"));
    for (size_t i = 0; i < c.files.size(); ++i) Script(c.files[i], "exit " + std::to_string(10 + i));
    EXPECT_EQ(Run(c.command), c.result) << c.command;
  }
}

TEST_F(ExecWithSwapTest, DosPathsAreMappedLikeEveryOtherPath) {
  // With drive C mapped to the node directory, C:\RA\UPD.EXE finds ra/upd.exe whatever the case of
  // the letters, and C:\RA\UPD finds it through the added .EXE.
  const ScopedEnv drive("VENDAX_DRIVE_C", dir_.path().c_str());
  Script("ra/upd.exe", "exit 7");
  EXPECT_EQ(Run("C:\\RA\\UPD.EXE"), 7);
  EXPECT_EQ(Run("C:\\RA\\UPD"), 7);
  EXPECT_EQ(Run("D:\\RA\\UPD.EXE"), kExecNotFound) << "an unmapped drive does not exist";
}

TEST_F(ExecWithSwapTest, ReturnsTheExitStatusWithTheEnvironmentInherited) {
  // The variable is expanded by the shell that runs the script, so 42 can reach the result only
  // through the inherited environment.
  Script("UPDATE", "exit $VDX_EXIT_CODE");
  ScopedEnv code("VDX_EXIT_CODE", "42");
  EXPECT_EQ(Run("UPDATE"), 42);
  // The script sends SIGTERM (15) to itself, which gives 256 + 15 = 271, beyond the range of an
  // exit status.
  Script("KILLED", "kill -TERM $$");
  EXPECT_EQ(Run("KILLED"), 256 + SIGTERM);
  // Without execute permission the file is still found, so the result is a failed start, 768 + 5 =
  // 773, and not kExecNotFound.
  Script("NOTEXEC.EXE", "exit 0", 0644);
  EXPECT_EQ(Run("NOTEXEC"), kExecStartFailed + 5);
}

TEST_F(ExecWithSwapTest, ParametersArriveAsWordsWithoutAShell) {
  // Writes the number of arguments and the first two, which shows where the parameters were split.
  Script("ARGS", "printf '%s' \"$#:$1|$2\" > args.txt");
  ASSERT_EQ(Run("ARGS", "  one \t two  "), 0);
  EXPECT_EQ(dir_.Read("args.txt"), "2:one|two");
  // Split at blanks only, this gives three arguments, "x;touch", "y" and "$HOME"; the semicolon
  // has no meaning here.
  ASSERT_EQ(Run("ARGS", "x;touch y $HOME"), 0);
  EXPECT_EQ(dir_.Read("args.txt"), "3:x;touch|y");
  EXPECT_FALSE(std::filesystem::exists(dir_.File("y")));
}

TEST_F(ExecWithSwapTest, CommandInterpreterRunsSlashCLines) {
  // No COMSPEC: /bin/sh, with "-c" for "/c".
  EXPECT_EQ(Run("", "/c exit 7"), 7);
  // The redirection works because the text goes to the shell as a command line, and out.txt lands
  // in the node directory, which the child inherits as its current one.
  EXPECT_EQ(Run("", "/C echo hi > out.txt"), 0);
  EXPECT_EQ(dir_.Read("out.txt"), "hi\n");

  // COMSPEC names the interpreter; it gets "-c" and the line as one argument.
  Script("bin/MYSHELL", "for a in \"$@\"; do printf '%s|' \"$a\"; done > shell.txt");
  // In lower case although the script is bin/MYSHELL: COMSPEC goes through the same lookup as a
  // command, without regard to case.
  ScopedEnv comspec("COMSPEC", dir_.File("bin/myshell").c_str());
  struct Case { const char* parameters; const char* args; };
  const Case cases[] = {
      {"/c UPDATE /X", "-c|UPDATE /X|"},
      {"", ""},  // the DOS shell: the interpreter on its own
      {"/cx", "/cx|"},
      {"-a b", "-a|b|"},
  };
  for (const auto& c : cases) {
    // Removed so that each case reads what its own run wrote, not the output of the case before.
    std::filesystem::remove(dir_.File("shell.txt"));
    ASSERT_EQ(Run("", c.parameters), 0) << c.parameters;
    EXPECT_EQ(dir_.Read("shell.txt"), c.args) << c.parameters;
  }
  // A COMSPEC that names no program is an error; /bin/sh stands in only when the variable is unset
  // or empty.
  ScopedEnv missing("COMSPEC", "C:\\COMMAND.COM");
  EXPECT_EQ(Run("", "/c exit 7"), kExecNotFound);
}

TEST_F(ExecWithSwapTest, HooksSurroundTheChildOnlyWhenItStarts) {
  Script("UPDATE", "echo child >> log.txt");
  std::vector<std::string> events;
  // Each hook notes what the log holds when it is called, so the events show on which side of the
  // child's own line it ran.
  const ExecHooks hooks = {
      [&] { events.push_back("before:" + dir_.Read("log.txt")); },
      [&] { events.push_back("after:" + dir_.Read("log.txt")); },
  };
  EXPECT_EQ(Run("UPDATE", "", hooks), 0);
  EXPECT_EQ(events, (std::vector<std::string>{"before:", "after:child\n"}));
  events.clear();
  EXPECT_EQ(Run("MISSING", "", hooks), kExecNotFound);
  EXPECT_TRUE(events.empty());
  // This start fails after the file was found, so both hooks run. Both see the one line left by
  // the first run, which shows that no child wrote in between.
  Script("NOTEXEC", "", 0644);
  EXPECT_EQ(Run("NOTEXEC", "", hooks), kExecStartFailed + 5);
  EXPECT_EQ(events, (std::vector<std::string>{"before:child\n", "after:child\n"}));
}

}  // namespace
}  // namespace vdx
