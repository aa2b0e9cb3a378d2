/*
 * Writes small files into a temporary directory and checks which one FindDropFile picks. The first
 * test gives it the directory, the second a file in it, and the third a file of a name it does not
 * know. The contents are the same short line throughout, since the choice rests on names.
 */
#include "records/drop_file_find.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/file_system.h"
#include "platform/session_end.h"
#include "tests/testkit/temp_dir.h"

namespace vdx {
namespace {

// Which file a node directory holding `files` starts the door from.
TEST(FindDropFile, TheOrderInADirectory) {
  struct Case {
    const char* name;
    std::vector<std::string> files;
    DropFileKind kind;
    const char* file;  // the path's last name
  } cases[] = {
      {"all of them", {"DORINFO1.DEF", "EXITINFO.BBS", "DOOR32.SYS", "DOOR.SYS"},
       DropFileKind::kDorinfo, "DORINFO1.DEF"},
      {"DORINFO1.DEF without EXITINFO.BBS", {"DORINFO1.DEF", "DOOR32.SYS", "DOOR.SYS"},
       DropFileKind::kDoor32, "DOOR32.SYS"},
      {"EXITINFO.BBS without DORINFO1.DEF", {"EXITINFO.BBS", "DOOR.SYS"}, DropFileKind::kDoorSys,
       "DOOR.SYS"},
      {"lower-case names", {"door32.sys", "door.sys"}, DropFileKind::kDoor32, "DOOR32.SYS"},
      {"DOOR.SYS alone", {"door.sys"}, DropFileKind::kDoorSys, "DOOR.SYS"},
      {"only DORINFO1.DEF: it says what is missing", {"dorinfo1.def"}, DropFileKind::kDorinfo,
       "DORINFO1.DEF"},
      {"nothing", {}, DropFileKind::kDorinfo, "DORINFO1.DEF"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    testing::TempDir dir;
    // An empty list writes nothing under node, and the lookup must still return Ok.
    for (const std::string& name : c.files) dir.Write("node/" + name, "x\r\n");
    RealFileSystem files;
    DropFile found;
    ASSERT_TRUE(FindDropFile(files, dir.File("node"), &found).ok());
    EXPECT_EQ(found.kind, c.kind);
    EXPECT_EQ(found.directory, dir.File("node"));
    // The path ends in the upper-case name even when the file was written as door32.sys.
    EXPECT_EQ(found.path, dir.File("node/") + c.file);
    // The file named is there, whatever the case of its name.
    if (c.kind != DropFileKind::kDorinfo) {
      // DORINFO1.DEF is left out because it is also the answer when no such file is there.
      EXPECT_TRUE(files.FileExists(found.path));
    }
  }
}

TEST(FindDropFile, AParameterNamingTheFileItself) {
  struct Case {
    const char* name;
    DropFileKind kind;
  } cases[] = {
      {"door32.sys", DropFileKind::kDoor32},
      {"DOOR.SYS", DropFileKind::kDoorSys},
      {"Dorinfo1.Def", DropFileKind::kDorinfo},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    testing::TempDir dir;
    // A directory that also holds the others: the named file wins.
    for (const char* other : {"DORINFO1.DEF", "EXITINFO.BBS", "DOOR32.SYS", "DOOR.SYS"}) {
      dir.Write(std::string("node/") + other, "x\r\n");
    }
    const std::string path = dir.Write(std::string("node/") + c.name, "x\r\n");
    RealFileSystem files;
    DropFile found;
    ASSERT_TRUE(FindDropFile(files, path, &found).ok());
    EXPECT_EQ(found.kind, c.kind);
    // The path must keep the letter case of the parameter, "Dorinfo1.Def" for one; a directory
    // search would give the upper-case name.
    EXPECT_EQ(found.path, path);
    // Cut from the path, the directory keeps its "/", unlike the one in the test above, which was
    // given without.
    EXPECT_EQ(found.directory, dir.File("node/"));
  }
}

TEST(FindDropFile, AFileOfAnotherNameEndsWithReasonFour) {
  testing::TempDir dir;
  const std::string path = dir.Write("node/CHAIN.TXT", "x\r\n");
  RealFileSystem files;
  DropFile found;
  const Status s = FindDropFile(files, path, &found);
  EXPECT_TRUE(s.IsEnd());
  // For an End status the reason number is read through exit_code.
  EXPECT_EQ(s.exit_code(), reason::kDorinfoMissing);
  EXPECT_NE(s.message().find("CHAIN.TXT is not a drop file the door reads"), std::string::npos)
      << s.message();
}

}  // namespace
}  // namespace vdx
