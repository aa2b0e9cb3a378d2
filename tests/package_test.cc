// The Debian package of this build (cpack -G DEB, as scripts/package makes it from a release
// build): named vendax_<version>_<arch>.deb, it declares its run-time libraries, and
// unpacked into a scratch root (never installed on this machine) its programs run and
// find their shipped files there: its sample node maker makes a node from them on which its
// door takes a whole order.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/testkit/command_output.h"
#include "tests/testkit/door/caller_script.h"
#include "tests/testkit/stored_orders.h"
#include "tests/testkit/temp_dir.h"

namespace vdx {
namespace {

using vdx::testing::CommandOutput;
using vdx::testing::TempDir;

std::string Quoted(const std::string& path) { return "'" + path + "'"; }

// Makes the package in a scratch directory and unpacks it into root_.
class PackageTest : public ::testing::Test {
 protected:
  void SetUp() override {
    int code = -1;
    CommandOutput("command -v cpack && command -v dpkg-deb && command -v dpkg-shlibdeps", &code);
    if (code != 0) GTEST_SKIP() << "cpack, dpkg-deb or dpkg-shlibdeps is missing (scripts/setup)";
    const std::string log = CommandOutput(
        "cpack -G DEB --config " + Quoted(std::string(VDX_BINARY_DIR) + "/CPackConfig.cmake") +
            " -B " + Quoted(out_.path()) + " 2>&1",
        &code);
    ASSERT_EQ(code, 0) << log;
    std::string arch = CommandOutput("dpkg --print-architecture");
    if (!arch.empty() && arch.back() == '\n') arch.pop_back();
    deb_ = out_.File("vendax_1.10_" + arch + ".deb");
    ASSERT_TRUE(std::filesystem::exists(deb_)) << log;
    CommandOutput("dpkg-deb -x " + Quoted(deb_) + " " + Quoted(root_.path()), &code);
    ASSERT_EQ(code, 0);
  }

  std::string Program(const std::string& name) const { return root_.File("usr/bin/" + name); }

  TempDir out_;
  TempDir root_;
  std::string deb_;
};

TEST_F(PackageTest, UnpacksIntoAScratchRootAndItsProgramsRunFromThere) {
  int code = -1;
  const std::string depends = CommandOutput("dpkg-deb -f " + Quoted(deb_) + " Depends", &code);
  EXPECT_EQ(code, 0);
  for (const char* library : {"libsodium23", "libncursesw6", "libstdc++6", "libc6"}) {
    EXPECT_NE(depends.find(library), std::string::npos) << depends;
  }

  EXPECT_EQ(CommandOutput(Quoted(Program("vendax")) + " --version", &code), "Vendax (Ver 1.10)\n");
  EXPECT_EQ(code, 0);
  EXPECT_EQ(CommandOutput(Quoted(Program("vendax-orders")) + " --version", &code),
            "vendax-orders (Vendax) 1.10\n");
  EXPECT_EQ(code, 0);
  const std::string shipped = std::filesystem::canonical(root_.File("usr/share/vendax")).string();
  const std::string help = CommandOutput(Quoted(Program("vdxcfg")) + " --help", &code);
  EXPECT_EQ(code, 0);
  EXPECT_NE(help.find("catalogue: " + shipped + "\n"), std::string::npos) << help;
  const std::string node_help =
      CommandOutput(Quoted(Program("vendax-sample-node")) + " --help", &code);
  EXPECT_EQ(code, 0);
  EXPECT_NE(node_help.find("shipped files: " + shipped + "\n"), std::string::npos) << node_help;
  for (const char* file : {"usr/share/vendax/VENDAX.LAN", "usr/share/vendax/VDXMAIN.ANS",
                           "usr/share/man/man1/vendax-orders.1.gz",
                           "usr/share/man/man1/vendax-sample-node.1.gz",
                           "usr/share/doc/vendax/copyright", "usr/share/doc/vendax/changelog.gz",
                           "usr/bin/make_vendax_lan", "usr/bin/make_vendax_dat",
                           "usr/bin/list_messages"}) {
    EXPECT_TRUE(std::filesystem::exists(root_.File(file))) << file;
  }
  EXPECT_FALSE(std::filesystem::exists(root_.File("usr/bin/make_sample_node")))
      << "the build tree's name stays in the build tree";
}

// What a new sysop does first: a sample node from the package's own programs and shipped
// files, and one order of the sample shop placed on it with the package's door.
TEST_F(PackageTest, ItsSampleNodeTakesAFirstOrderFromItsDoor) {
  TempDir dir;
  int code = -1;
  const std::string made =
      CommandOutput(Quoted(Program("vendax-sample-node")) + " --remote " + Quoted(dir.path()) +
                        " 2>&1",
                    &code);
  ASSERT_EQ(code, 0) << made;
  EXPECT_EQ(dir.Read("door/VDXMAIN.ANS"), root_.Read("usr/share/vendax/VDXMAIN.ANS"));
  EXPECT_EQ(dir.Read("door/VENDAX.DAT"), root_.Read("usr/share/vendax/VENDAX.DAT"));

  // The caller's door runs from dir/bin/vendax: the package's.
  std::filesystem::create_directories(dir.File("bin"));
  std::filesystem::copy_file(Program("vendax"), dir.File("bin/vendax"));
  const std::string phone = "01624 555124";
  EXPECT_EQ(testing::OrdersFromNode(dir, 1, 1, phone), "");

  std::vector<std::vector<std::string>> blocks;
  std::string fault;
  ASSERT_TRUE(testing::TransactionBlocks(dir.Read("door/VENDAX.TRA"), &blocks, &fault)) << fault;
  ASSERT_EQ(blocks.size(), 1u);
  EXPECT_NE(blocks[0][testing::kItemLine].find("Full Membership"), std::string::npos)
      << blocks[0][testing::kItemLine];
  EXPECT_NE(blocks[0][testing::kPhoneLine].find(phone), std::string::npos)
      << blocks[0][testing::kPhoneLine];

  // The order's messages, read back by the package's lister, in a base that is whole.
  const std::string listed = CommandOutput(
      Quoted(Program("list_messages")) + " " + Quoted(dir.File("node/MSGBASE")) + " --check",
      &code);
  EXPECT_EQ(code, 0) << listed;
  EXPECT_NE(listed.find("Alex Morgan"), std::string::npos) << listed;
}

}  // namespace
}  // namespace vdx
