// The door program as a BBS runs it: build/vendax started as a real process on the sample
// node, with the caller on a socket handed over as /H3, walked from the opening screen
// through the menu and a help screen to "Q".

#include <gtest/gtest.h>

#include <string>

#include "tests/testkit/door/door_process.h"
#include "tests/testkit/temp_dir.h"

namespace vdx {
namespace {

TEST(VendaxProgram, OpeningScreenMenuHelpAndQuit) {
  testing::TempDir dir;
  std::string failed;
  ASSERT_TRUE(testing::MakeRemoteSampleNode(dir, &failed)) << failed;
  const std::string exit_info = dir.Read("node/EXITINFO.BBS");

  testing::DoorProcess door(dir, /*tcp=*/false);
  ASSERT_TRUE(door.WaitFor("VENDAX; Version 1.10")) << door.output();
  ASSERT_TRUE(door.WaitFor("< Press any key to continue >")) << door.output();
  ASSERT_TRUE(door.Send(" "));
  ASSERT_TRUE(door.WaitFor("[\x1b[0;1;33mH")) << "the ANSI main screen, H offered";
  ASSERT_TRUE(door.WaitFor("Your choice: ")) << door.output();
  ASSERT_TRUE(door.Send("H"));
  ASSERT_TRUE(door.WaitFor("How buying works")) << door.output();
  ASSERT_TRUE(door.WaitFor("More? (Y,n) ")) << door.output();
  ASSERT_TRUE(door.Send("Y"));
  ASSERT_TRUE(door.WaitFor("-- Press a key to go on --")) << door.output();
  ASSERT_TRUE(door.Send("x"));
  ASSERT_TRUE(door.WaitFor("Your choice: ")) << door.output();
  ASSERT_TRUE(door.Send("Q"));
  ASSERT_TRUE(door.WaitFor("THE HARBOUR LIGHT BBS")) << door.output();
  EXPECT_EQ(door.Wait(), 0);
  EXPECT_EQ(dir.Read("node/EXITINFO.BBS"), exit_info);
  const std::string log = dir.Read("door/VENDAX.LOG");
  EXPECT_NE(log.find("Alex Morgan entering door"), std::string::npos) << log;
  EXPECT_NE(log.find("Exiting Vendax!"), std::string::npos) << log;
}

}  // namespace
}  // namespace vdx
