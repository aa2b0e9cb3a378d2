/*
 * Checks both ways of putting a variable back: one that had a value gets it again, one that was
 * unset is removed.
 */
#include "platform/environment_scope.h"

#include <gtest/gtest.h>
#include <stdlib.h>

namespace vdx {
namespace {

TEST(EnvironmentForScope, SetForTheScopeAndPutBackAfter) {
  setenv("VDX_SCOPE_KEPT", "before", 1);
  unsetenv("VDX_SCOPE_NEW");
  {
    EnvironmentForScope scope({{"VDX_SCOPE_KEPT", "during"}, {"VDX_SCOPE_NEW", "x"}});
    EXPECT_STREQ(getenv("VDX_SCOPE_KEPT"), "during");
    EXPECT_STREQ(getenv("VDX_SCOPE_NEW"), "x");
  }
  EXPECT_STREQ(getenv("VDX_SCOPE_KEPT"), "before");
  EXPECT_EQ(getenv("VDX_SCOPE_NEW"), nullptr);
  // The test's own variable is removed so that it does not stay in the process for later tests.
  unsetenv("VDX_SCOPE_KEPT");
}

}  // namespace
}  // namespace vdx
