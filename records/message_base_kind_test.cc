/*
 * Runs a table of configured paths through FindMessageBase against files in a temporary directory
 * and compares both the kind found and the path handed back, then checks the two kind names.
 */
#include "records/message_base_kind.h"

#include <gtest/gtest.h>

#include "tests/testkit/faulty_file_system.h"
#include "tests/testkit/temp_dir.h"

namespace vdx {
namespace {

TEST(MessageBaseKind, APathWhoseHeaderFileExistsNamesAJamBase) {
  testing::TempDir dir;
  dir.Write("jam/general.jhr", std::string(1024, '\0'));
  dir.Write("MSGBASE/MSGINFO.BBS", std::string(406, '\0'));
  // With both.JHR next to a directory called both, the header file wins, even for a path that ends
  // in a separator.
  dir.Write("both.JHR", std::string(1024, '\0'));
  dir.Write("both/MSGINFO.BBS", std::string(406, '\0'));
  const std::string d = dir.path();
  // Separators are trimmed only in a JAM result: "jam/general/" comes back without its slash,
  // "MSGBASE/" with it. "jam/general.jhr" is no JAM base, because the lookup is for
  // "jam/general.jhr.JHR".
  const struct {
    std::string path;
    MessageBaseKind kind;
    std::string place;
  } cases[] = {
      {d + "jam/general", MessageBaseKind::kJam, d + "jam/general"},
      {d + "JAM/GENERAL", MessageBaseKind::kJam, d + "JAM/GENERAL"},
      {d + "jam/general/", MessageBaseKind::kJam, d + "jam/general"},
      {d + "jam\\general\\\\", MessageBaseKind::kJam, d + "jam\\general"},
      {d + "jam/general.jhr", MessageBaseKind::kHudson, d + "jam/general.jhr"},
      {d + "MSGBASE/", MessageBaseKind::kHudson, d + "MSGBASE/"},
      {d + "both/", MessageBaseKind::kJam, d + "both"},
      {d + "jam/other", MessageBaseKind::kHudson, d + "jam/other"},
      {"", MessageBaseKind::kHudson, ""},
      {"/", MessageBaseKind::kHudson, "/"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    const MessageBasePlace place = FindMessageBase(testing::Disk(), c.path);
    EXPECT_EQ(place.kind, c.kind);
    EXPECT_EQ(place.path, c.place);
  }
  EXPECT_STREQ(MessageBaseKindName(MessageBaseKind::kJam), "JAM");
  EXPECT_STREQ(MessageBaseKindName(MessageBaseKind::kHudson), "Hudson");
}

}  // namespace
}  // namespace vdx
