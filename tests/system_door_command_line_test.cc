// The real door program's command line and where it reports: --help and --version, the logs
// in the door's directory, and the sysop told on standard error when nobody can watch.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>

#include "platform/files.h"
#include "tests/testkit/door/door_process.h"
#include "tests/testkit/temp_dir.h"
#include "tools/builders/sample_node.h"

namespace vdx {
namespace {

testing::DoorProcessOptions OnlyArgs(std::vector<std::string> args) {
  testing::DoorProcessOptions options;
  options.only_args = std::move(args);
  return options;
}

testing::DoorProcessOptions ExtraArgs(std::vector<std::string> args) {
  testing::DoorProcessOptions options;
  options.extra_args = std::move(args);
  return options;
}

// Every file below dir, as paths relative to it.
std::vector<std::string> Listing(const testing::TempDir& dir) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(dir.path())) {
    names.push_back(std::filesystem::relative(entry.path(), dir.path()).string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

TEST(SystemDoorCommandLine, HelpAndVersionPrintOnStandardOutputAndDoNothingElse) {
  struct Case {
    const char* argument;
    const char* wanted;  // part of standard output
  } cases[] = {
      {"--help", "usage: vendax DROP-FILE-DIRECTORY"},
      {"--version", "Vendax (Ver 1.10)\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.argument);
    testing::TempDir dir;
    std::string failed;
    ASSERT_TRUE(testing::MakeRemoteSampleNode(dir, &failed)) << failed;
    testing::DoorProcess first(dir, OnlyArgs({c.argument}));
    ASSERT_EQ(first.Wait(), 0);  // copies the program into bin/ and leaves stdout.txt
    const std::vector<std::string> before = Listing(dir);
    testing::DoorProcess door(dir, OnlyArgs({c.argument}));
    EXPECT_EQ(door.Wait(), 0);
    EXPECT_NE(door.Stdout().find(c.wanted), std::string::npos) << door.Stdout();
    EXPECT_EQ(door.Stderr(), "");
    EXPECT_EQ(Listing(dir), before) << "files made or removed";
  }
}

TEST(SystemDoorCommandLine, LogsGoInTheDoorDirectoryNotBesideTheProgram) {
  testing::TempDir dir;
  std::string failed;
  ASSERT_TRUE(testing::MakeRemoteSampleNode(dir, &failed)) << failed;
  {
    testing::DoorProcess door(dir, ExtraArgs({"/N7", "/DEBUG"}));
    ASSERT_TRUE(door.WaitFor("< Press any key to continue >")) << door.output();
    door.Close();  // the caller hangs up: carrier lost, an error-log entry
    EXPECT_EQ(door.Wait(), 1);
  }
  EXPECT_NE(dir.Read("door/VDX-007.ERR").find("Carrier Lost"), std::string::npos);
  EXPECT_NE(dir.Read("door/DEBUG007.TKD").find("Trapexit Begin"), std::string::npos);
  EXPECT_FALSE(FileExists(dir.File("bin/VDX-007.ERR")));
  EXPECT_FALSE(FileExists(dir.File("bin/DEBUG007.TKD")));
}

// COM0 and no terminal: nobody could ever press a key. The run ends at once, saying so on
// standard error and in the error log.
TEST(SystemDoorCommandLine, ALocalSessionWithoutATerminalEndsAtOnce) {
  testing::TempDir dir;
  std::string failed;
  ASSERT_TRUE(testing::MakeRemoteSampleNode(dir, &failed)) << failed;
  dir.Write("node/DORINFO1.DEF", SampleDorinfo(/*remote=*/false));
  testing::DoorProcessOptions options;
  options.line = false;
  testing::DoorProcess door(dir, options);
  EXPECT_EQ(door.Wait(), 9);
  EXPECT_NE(door.Stderr().find("■ Local session without a terminal: nobody can use it\n"),
            std::string::npos)
      << door.Stderr();
  EXPECT_NE(door.ErrorLog().find("Local Session Without A Terminal"), std::string::npos)
      << door.ErrorLog();
}

// Headless, a start-up failure goes to standard error as well as to the error log, and the
// exit code stays the normal end's.
TEST(SystemDoorCommandLine, HeadlessStartUpFailuresReachStandardErrorAndTheErrorLog) {
  struct Case {
    const char* name;
    const char* remove;  // in door/
    const char* told;
  } cases[] = {
      {"no VENDAX.CFG", "door/VENDAX.CFG", "■ VENDAX.CFG not found in current directory"},
      {"no VENDAX.LAN", "door/VENDAX.LAN", "■ Unable to Open VENDAX.LAN, Language File."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    testing::TempDir dir;
    std::string failed;
    ASSERT_TRUE(testing::MakeRemoteSampleNode(dir, &failed)) << failed;
    ASSERT_EQ(RemoveFile(dir.File(c.remove)), kIoOk);
    testing::DoorProcess door(dir, false);
    EXPECT_EQ(door.Wait(), 0);
    EXPECT_NE(door.Stderr().find(c.told), std::string::npos) << door.Stderr();
    EXPECT_NE(door.ErrorLog().find(std::string(c.told).substr(4)), std::string::npos)
        << door.ErrorLog();
  }
}

// A "/N" switch without the node's digits names no file: the run ends at start-up saying why
// (on standard error, nobody watching a screen, and in node 001's error log), and the BBS gets
// the normal end's exit code.
TEST(SystemDoorCommandLine, ANodeSwitchWithoutDigitsEndsTheRunSayingWhy) {
  testing::TempDir dir;
  std::string failed;
  ASSERT_TRUE(testing::MakeRemoteSampleNode(dir, &failed)) << failed;
  testing::DoorProcess door(dir, ExtraArgs({"/N../", "/DEBUG"}));
  EXPECT_EQ(door.Wait(), 0);
  const char kTold[] = "/N../ is not a node number: /N takes the node's digits (/N3)";
  EXPECT_NE(door.Stderr().find(std::string("■ ") + kTold), std::string::npos) << door.Stderr();
  EXPECT_NE(door.ErrorLog().find(kTold), std::string::npos) << door.ErrorLog();
  EXPECT_NE(dir.Read("door/DEBUG001.TKD").find("Not a node number: /N../"), std::string::npos);
  for (const std::string& name : Listing(dir)) {
    if (name.ends_with(".ERR")) {
      EXPECT_EQ(name, "door/VDX-001.ERR");
    }
    if (name.ends_with(".TKD")) {
      EXPECT_EQ(name, "door/DEBUG001.TKD");
    }
  }
}

// DORINFO1.DEF says COM0, but the BBS hands the caller's line over with /H: the caller gets
// the session, rather than a local one that sits out the caller's time.
TEST(SystemDoorCommandLine, ALineOnTheCommandLineWinsOverComZero) {
  testing::TempDir dir;
  std::string failed;
  ASSERT_TRUE(testing::MakeRemoteSampleNode(dir, &failed)) << failed;
  dir.Write("node/DORINFO1.DEF", SampleDorinfo(/*remote=*/false));
  testing::DoorProcess door(dir, false);
  ASSERT_TRUE(door.WaitFor("< Press any key to continue >")) << door.output();
  ASSERT_TRUE(door.Send(" "));
  ASSERT_TRUE(door.WaitFor("Your choice: ")) << door.output();
  ASSERT_TRUE(door.Send("Q"));
  EXPECT_EQ(door.Wait(), 0);
}

}  // namespace
}  // namespace vdx
