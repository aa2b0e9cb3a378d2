#include "vdxcfg/dos_shell.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/testkit/command_output.h"
#include "tests/testkit/temp_dir.h"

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

}  // namespace
}  // namespace vdx
