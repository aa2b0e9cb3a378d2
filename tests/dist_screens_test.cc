// The sample screens that ship with the door, as files: the main menu screens leave the
// cursor after their prompt, so the caller types on the prompt's line.

#include <gtest/gtest.h>

#include <string>

#include "tests/testkit/temp_dir.h"

namespace vdx {
namespace {

TEST(DistScreensTest, TheMainMenuEndsOnItsPrompt) {
  struct Case {
    const char* file;
    std::string ending;  // the last bytes: the prompt, and for ANSI the colour put back
  };
  const Case cases[] = {
      {"dist/VDXMAIN.ANS", "Your choice: \x1b[0;37m"},
      {"dist/VDXMAIN.ASC", "Your choice: "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    const std::string screen = vdx::testing::SourceFile(c.file);
    ASSERT_GE(screen.size(), c.ending.size());
    EXPECT_EQ(screen.substr(screen.size() - c.ending.size()), c.ending)
        << "no line break after the prompt";
  }
}

}  // namespace
}  // namespace vdx
