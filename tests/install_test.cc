// cmake --install on this build: the programs, the sysop's tools, the shipped files and the
// manual pages land under the prefix, and the installed programs run and find their files
// there.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/testkit/command_output.h"
#include "tests/testkit/temp_dir.h"

namespace vdx {
namespace {

using vdx::testing::TempDir;

using vdx::testing::CommandOutput;
bool Executable(const std::string& path) {
  struct stat st {};
  return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && (st.st_mode & S_IXUSR);
}

TEST(InstallTest, PutsEverythingUnderThePrefix) {
  int code = -1;
  CommandOutput("command -v cmake >/dev/null", &code);
  if (code != 0) GTEST_SKIP() << "cmake is not on PATH";
  TempDir prefix;
  const std::string log = CommandOutput("cmake --install '" + std::string(VDX_BINARY_DIR) +
                                     "' --prefix '" + prefix.path() + "' 2>&1",
                                 &code);
  ASSERT_EQ(code, 0) << log;

  for (const char* program :
       {"vendax", "vdxcfg", "vendax-orders", "vendax-sample-node", "make_vendax_lan",
        "make_vendax_dat", "list_messages"}) {
    EXPECT_TRUE(Executable(prefix.File("bin/") + program)) << program;
  }
  // The shipped files as the build gathered them (built or copied), the text source as it is.
  struct Shipped {
    const char* name;
    bool from_source;
  };
  const Shipped shipped[] = {{"VENDAX.LAN", false},  {"VENDAX.DAT", false},
                             {"VDXMAIN.ANS", false}, {"VDXMAIN.ASC", false},
                             {"VDXHELP.ANS", false}, {"THANKYOU.MSG", false},
                             {"BADCARDS.LST", false}, {"vendax_lan.txt", true}};
  for (const Shipped& f : shipped) {
    const std::string expected =
        f.from_source ? vdx::testing::SourceFile(std::string("dist/") + f.name)
                      : CommandOutput("cat '" + std::string(VDX_BINARY_DIR) + "/dist/" + f.name + "'",
                               &code);
    const std::string installed = prefix.Read(std::string("share/vendax/") + f.name);
    EXPECT_FALSE(installed.empty()) << f.name;
    EXPECT_EQ(installed, expected) << f.name;
  }
  EXPECT_EQ(prefix.Read("share/vendax/Makefile"), "") << "nothing of the build tree";

  // The manual pages, with what a sysop looks them up for.
  struct Page {
    const char* name;
    std::vector<std::string> sections;
  };
  const std::vector<std::string> common = {".SH SYNOPSIS", ".SH FILES", ".SH \"EXIT STATUS\""};
  const Page pages[] = {
      {"vendax.1", {".SH ENVIRONMENT", ".SH \"THE SYSOP'S KEYS AND THE STATUS LINE\"",
                    ".SH \"CARD NUMBERS\""}},
      {"vdxcfg.1", {".SH ENVIRONMENT"}},
      {"vendax-orders.1", {".SH COMMANDS", ".SH EXAMPLES"}},
  };
  for (const Page& page : pages) {
    const std::string text = CommandOutput(
        "zcat '" + prefix.File(std::string("share/man/man1/") + page.name) + ".gz'", &code);
    EXPECT_EQ(code, 0) << page.name;
    std::vector<std::string> sections = common;
    sections.insert(sections.end(), page.sections.begin(), page.sections.end());
    for (const std::string& section : sections) {
      EXPECT_NE(text.find(section), std::string::npos) << page.name << " " << section;
    }
  }

  const std::string version = CommandOutput("'" + prefix.File("bin/vdxcfg") + "' --version", &code);
  EXPECT_EQ(code, 0);
  EXPECT_EQ(version, "vdxcfg (Vendax Config) 1.10\n");
  EXPECT_EQ(CommandOutput("'" + prefix.File("bin/vendax-orders") + "' --version", &code),
            "vendax-orders (Vendax) 1.10\n");
  EXPECT_EQ(code, 0);

  // The installed vdxcfg finds the shipped files under its own prefix, not where the build
  // was configured to install.
  const std::string help = CommandOutput("'" + prefix.File("bin/vdxcfg") + "' --help", &code);
  EXPECT_EQ(code, 0);
  const std::string shipped_dir = std::filesystem::canonical(prefix.File("share/vendax")).string();
  EXPECT_NE(help.find("The shipped VENDAX.LAN, sample screens, templates and catalogue: " +
                      shipped_dir + "\n"),
            std::string::npos)
      << help;

  // The installed sample node maker finds them there too: the node's door directory holds
  // the installed files, not the build's.
  prefix.Write("share/vendax/VDXMAIN.ANS", "the installed main menu");
  TempDir node;
  const std::string made = CommandOutput(
      "'" + prefix.File("bin/vendax-sample-node") + "' '" + node.path() + "' 2>&1", &code);
  EXPECT_EQ(code, 0) << made;
  EXPECT_EQ(node.Read("door/VDXMAIN.ANS"), "the installed main menu");

  // The installed list_messages reads a message base: an empty one is whole.
  TempDir base;
  base.Write("MSGINFO.BBS", std::string(406, '\0'));
  for (const char* name : {"MSGIDX.BBS", "MSGHDR.BBS", "MSGTXT.BBS", "MSGTOIDX.BBS"})
    base.Write(name, "");
  const std::string listed = CommandOutput(
      "'" + prefix.File("bin/list_messages") + "' '" + base.path() + "' --check", &code);
  EXPECT_EQ(code, 0) << listed;
  EXPECT_NE(listed.find("LowMsg 0, HighMsg 0, TotalMsgs 0"), std::string::npos) << listed;
}

}  // namespace
}  // namespace vdx
