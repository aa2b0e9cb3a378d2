/*
 * Checks how typed names are cleaned, how directories are found in a temporary directory, and that
 * roots keep their separator.
 */
#include "vdxcfg/dir_check.h"

#include <gtest/gtest.h>

#include "tests/testkit/faulty_file_system.h"
#include "tests/testkit/temp_dir.h"

namespace vdx {
namespace {

TEST(NormaliseDir, RemovesSpacesAndEndsWithBackslash) {
  struct Case {
    const char* typed;
    const char* stored;
  };
  // A name already ending in "/" gains nothing, while one without a final separator gets "\" even
  // after forward slashes. Only spaces shrink to empty and stay empty, which DirExists takes as
  // the current directory.
  const Case cases[] = {
      {" C:\\RA\\ RECPT ", "C:\\RA\\RECPT\\"},
      {"C:\\RA\\MSGBASE\\", "C:\\RA\\MSGBASE\\"},
      {"   ", ""},
      {"", ""},
      {"/srv/bbs/receipts/", "/srv/bbs/receipts/"},
      {"/srv/bbs/receipts", "/srv/bbs/receipts\\"},
  };
  for (const Case& c : cases) {
    std::string path = c.typed;
    NormaliseDir(path);
    EXPECT_EQ(path, c.stored) << "typed \"" << c.typed << "\"";
  }
}

TEST(DirExists, FindsDirectoriesWithOrWithoutTrailingSeparator) {
  vdx::testing::TempDir dir;
  dir.Write("Receipts/keep", "");
  // A plain file of the right name must not pass for a directory.
  dir.Write("plainfile", "x");
  // The name is joined on directly, so dir.path() has to end in a separator itself.
  EXPECT_TRUE(DirExists(testing::Disk(), dir.path() + "Receipts\\"));
  EXPECT_TRUE(
      DirExists(testing::Disk(), dir.path() + "RECEIPTS\\"));  // found without regard to case
  EXPECT_TRUE(DirExists(testing::Disk(), dir.path() + "Receipts"));
  EXPECT_FALSE(DirExists(testing::Disk(), dir.path() + "Missing\\"));
  EXPECT_FALSE(DirExists(testing::Disk(), dir.path() + "plainfile\\"));
  EXPECT_TRUE(DirExists(testing::Disk(), ""));
}

TEST(WithoutTrailingSlash, KeepsRoots) {
  EXPECT_EQ(WithoutTrailingSlash("C:\\RA\\"), "C:\\RA");
  EXPECT_EQ(WithoutTrailingSlash("C:\\"), "C:\\");
  EXPECT_EQ(WithoutTrailingSlash("\\"), "\\");
  EXPECT_EQ(WithoutTrailingSlash("RA"), "RA");
}

}  // namespace
}  // namespace vdx
