/*
 * Checks that StatusOr can carry a move-only pointer to a base class: a success hands the object
 * over, a failure keeps its error code and message.
 */
#include "platform/status.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace vdx {
namespace {

struct Base {
  virtual ~Base() = default;
  virtual int Number() const { return 1; }
};
struct Derived : Base {
  int Number() const override { return 2; }
};

StatusOr<std::unique_ptr<Base>> Make(bool fail) {
  // Both returns convert implicitly: a Status makes the failure, and a unique_ptr to Derived makes
  // the value of type unique_ptr to Base.
  if (fail) return Status::IoFailure(kIoAccessDenied, "FILE.DAT");
  return std::make_unique<Derived>();
}

TEST(StatusOr, CarriesTheValueOrTheFailure) {
  StatusOr<std::unique_ptr<Base>> made = Make(false);
  ASSERT_TRUE(made.ok());
  EXPECT_TRUE(made.status().ok());
  EXPECT_EQ((*made)->Number(), 2);
  std::unique_ptr<Base> taken = std::move(made).value();
  EXPECT_EQ(taken->Number(), 2);

  StatusOr<std::unique_ptr<Base>> failed = Make(true);
  EXPECT_FALSE(failed.ok());
  EXPECT_EQ(failed.status().io_error(), kIoAccessDenied);
  EXPECT_EQ(failed.status().message(), "FILE.DAT");
}

}  // namespace
}  // namespace vdx
