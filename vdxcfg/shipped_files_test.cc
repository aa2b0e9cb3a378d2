/*
 * Builds small installation and build trees in temporary directories and checks which directory
 * ShippedDirectory picks, or that it returns an empty string.
 */
#include "vdxcfg/shipped_files.h"

#include <gtest/gtest.h>

#include "platform/file_system.h"
#include "tests/testkit/temp_dir.h"

namespace vdx {
namespace {

TEST(ShippedDirectoryTest, FoundFromWhereTheProgramIs) {
  struct Case {
    const char* what;
    std::vector<const char*> lan_files;  // below the prefix
    const char* program_dir;             // below the prefix
    const char* expected;                // below the prefix; nullptr: not found
  };
  // With both places filled, the installed one wins. A share/vendax that exists but holds just a
  // README does not count.
  const Case cases[] = {
      {"installed", {"share/vendax/VENDAX.LAN"}, "bin/", "share/vendax"},
      {"installed beside a build's dist", {"share/vendax/VENDAX.LAN", "bin/dist/VENDAX.LAN"},
       "bin/", "share/vendax"},
      {"a build tree", {"build/dist/VENDAX.LAN"}, "build/", "build/dist"},
      {"neither", {"share/vendax/README"}, "bin/", nullptr},
      {"a directory of that name is no file", {"share/vendax/VENDAX.LAN/x"}, "bin/", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    testing::TempDir prefix;
    // Missing directories are created on the way, so in the last case VENDAX.LAN itself becomes a
    // directory.
    for (const char* f : c.lan_files) prefix.Write(f, "texts");
    RealFileSystem files;
    const std::string found =
        ShippedDirectory(files, prefix.File(c.program_dir), "../share/vendax");
    EXPECT_EQ(found, c.expected ? prefix.File(c.expected) : "");
  }
}

}  // namespace
}  // namespace vdx
