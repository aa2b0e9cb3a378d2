// The Debian package of this build (cpack -G DEB, as scripts/package makes it from a release
// build): named vendax_<version>_<arch>.deb, it declares its run-time libraries, and
// unpacked into a scratch root (never installed on this machine) its programs run and
// find their shipped files there.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "tests/testkit/command_output.h"
#include "tests/testkit/temp_dir.h"

namespace vdx {
namespace {

using vdx::testing::CommandOutput;
using vdx::testing::TempDir;

std::string Quoted(const std::string& path) { return "'" + path + "'"; }

TEST(PackageTest, UnpacksIntoAScratchRootAndItsProgramsRunFromThere) {
  int code = -1;
  CommandOutput("command -v cpack && command -v dpkg-deb && command -v dpkg-shlibdeps", &code);
  if (code != 0) GTEST_SKIP() << "cpack, dpkg-deb or dpkg-shlibdeps is missing (scripts/setup)";
  TempDir out;
  const std::string log = CommandOutput(
      "cpack -G DEB --config " + Quoted(std::string(VDX_BINARY_DIR) + "/CPackConfig.cmake") +
          " -B " + Quoted(out.path()) + " 2>&1",
      &code);
  ASSERT_EQ(code, 0) << log;
  std::string arch = CommandOutput("dpkg --print-architecture");
  if (!arch.empty() && arch.back() == '\n') arch.pop_back();
  const std::string deb = out.File("vendax_1.10_" + arch + ".deb");
  ASSERT_TRUE(std::filesystem::exists(deb)) << log;

  const std::string depends = CommandOutput("dpkg-deb -f " + Quoted(deb) + " Depends", &code);
  EXPECT_EQ(code, 0);
  for (const char* library : {"libsodium23", "libncursesw6", "libstdc++6", "libc6"}) {
    EXPECT_NE(depends.find(library), std::string::npos) << depends;
  }

  TempDir root;
  CommandOutput("dpkg-deb -x " + Quoted(deb) + " " + Quoted(root.path()), &code);
  ASSERT_EQ(code, 0);
  const std::string bin = root.File("usr/bin/");
  EXPECT_EQ(CommandOutput(Quoted(bin + "vendax") + " --version", &code), "Vendax (Ver 1.10)\n");
  EXPECT_EQ(code, 0);
  EXPECT_EQ(CommandOutput(Quoted(bin + "vendax-orders") + " --version", &code),
            "vendax-orders (Vendax) 1.10\n");
  EXPECT_EQ(code, 0);
  const std::string help = CommandOutput(Quoted(bin + "vdxcfg") + " --help", &code);
  EXPECT_EQ(code, 0);
  const std::string shipped = std::filesystem::canonical(root.File("usr/share/vendax")).string();
  EXPECT_NE(help.find("catalogue: " + shipped + "\n"), std::string::npos) << help;
  for (const char* file : {"usr/share/vendax/VENDAX.LAN", "usr/share/vendax/VDXMAIN.ANS",
                           "usr/share/man/man1/vendax-orders.1.gz",
                           "usr/share/doc/vendax/copyright", "usr/share/doc/vendax/changelog.gz",
                           "usr/bin/make_vendax_lan", "usr/bin/make_vendax_dat",
                           "usr/bin/list_messages"}) {
    EXPECT_TRUE(std::filesystem::exists(root.File(file))) << file;
  }
}

}  // namespace
}  // namespace vdx
