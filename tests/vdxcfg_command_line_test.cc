// The real vdxcfg program asked for its help or version, or given a parameter it does not
// take: it answers and ends without taking the terminal or touching the directory.

#include <gtest/gtest.h>

#include <string>

#include "tests/testkit/command_output.h"
#include "tests/testkit/temp_dir.h"

namespace vdx {
namespace {

using vdx::testing::TempDir;

struct ProgramRun {
  int exit_code = -1;
  std::string out;  // standard output and standard error, each kept apart
  std::string err;
};

ProgramRun RunVdxcfg(const TempDir& dir, const std::string& args) {
  const std::string program = std::string(VDX_BINARY_DIR) + "/vdxcfg";
  const std::string command = "cd '" + dir.path() + "' && '" + program + "' " + args +
                              " </dev/null 2>'" + dir.File(".err") + "'";
  ProgramRun run;
  run.out = vdx::testing::CommandOutput(command, &run.exit_code);
  run.err = dir.Read(".err");
  return run;
}

TEST(VdxcfgCommandLineTest, AnswersWithoutATerminalAndLeavesTheDirectoryAlone) {
  struct Case {
    const char* args;
    int exit_code;
    const char* out_begins;
    const char* err_begins;
  };
  const Case cases[] = {
      {"--help", 0, "Usage: vdxcfg [--help | --version]\n", ""},
      {"--version", 0, "vdxcfg (Vendax Config) 1.10\n", ""},
      {"--verbose", 2, "", "vdxcfg takes no parameters (\"--verbose\" given)\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args);
    TempDir dir;
    const ProgramRun run = RunVdxcfg(dir, c.args);
    EXPECT_EQ(run.exit_code, c.exit_code);
    EXPECT_EQ(run.out.substr(0, std::string(c.out_begins).size()), c.out_begins);
    EXPECT_EQ(run.err.substr(0, std::string(c.err_begins).size()), c.err_begins);
    if (!*c.out_begins) {
      EXPECT_EQ(run.out, "");
    }
    if (!*c.err_begins) {
      EXPECT_EQ(run.err, "");
    }
    EXPECT_EQ(dir.Read("VENDAX.CFG"), "") << "no VENDAX.CFG made";
  }
}

}  // namespace
}  // namespace vdx
