// The built door program started the way Linux BBS programs start it, from DOOR32.SYS or
// DOOR.SYS without EXITINFO.BBS: a whole order, a query message and a page, on a socket the
// file names, on standard input and output, and on /H with a local DOOR.SYS. The upgrade is
// handed to the sysop in VENDAX.TRA and SYSOP.MSG, and DOOR.SYS's password goes nowhere.

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include <sys/stat.h>

#include "messages/message_base_reader.h"
#include "platform/files.h"
#include "tests/testkit/door/caller_script.h"
#include "tests/testkit/door/door_process.h"
#include "tests/testkit/faulty_file_system.h"
#include "tests/testkit/temp_dir.h"
#include "tools/builders/item_source.h"
#include "tools/builders/sample_node.h"

namespace vdx {
namespace {

std::string WithLf(std::string text) {
  std::string out;
  for (char c : text) {
    if (c != '\r') out += c;
  }
  return out;
}

// The sample node and door directory, with the drop file name holding text in place of
// DORINFO1.DEF and EXITINFO.BBS.
void MakeNode(const testing::TempDir& dir, const std::string& name, const std::string& text) {
  std::string failed;
  ASSERT_TRUE(testing::MakeRemoteSampleNode(dir, &failed)) << failed;
  ASSERT_EQ(RemoveFile(dir.File("node/DORINFO1.DEF")), kIoOk);
  ASSERT_EQ(RemoveFile(dir.File("node/EXITINFO.BBS")), kIoOk);
  dir.Write("node/" + name, text);
}

// The caller buys item 1, leaves the sysop a message, pages and leaves with Q.
void OrderQueryPageAndQuit(testing::DoorProcess& door) {
  std::vector<testing::CallerStep> steps = testing::SampleOrderSteps("01624 555123");
  steps.insert(steps.end(), {
                                {"Your choice: ", "M"},
                                {"Subject: ", "From a Linux BBS\r"},
                                {" 1 : ", "Hello there\r"},
                                {" 2 : ", "\r"},
                                {"Functions available : (1 lines)", "S"},
                                {"Saving Message...", ""},
                                {"Your choice: ", "Y"},
                                {"The system operator has been paged and will break in", ""},
                                {"Press [any key] to Continue...", " "},
                                {"Your choice: ", "Q"},
                                {"Returning to ", ""},
                            });
  std::string failed;
  ASSERT_TRUE(testing::PlaySteps(door, steps, 0, steps.size(), &failed)) << failed;
}

// One kind of Linux BBS start: the drop file it writes and how it hands the door the caller.
struct LinuxBbsStart {
  const char* id;        // the test's name in ctest (printed as its parameter)
  const char* file;      // written in node/
  std::string text;
  bool tcp;              // the caller's line a TCP socket (telnet), else a Unix socket
  bool handle_switch;    // /H3 given
  bool on_stdio;         // the caller on standard input and output
  bool name_the_file;    // parameter 1 is the file, not the node's directory
  const char* kind;      // the drop file the logs name
  const char* subscription;  // the new date when the file gives the old one
};

void PrintTo(const LinuxBbsStart& start, std::ostream* out) { *out << start.id; }

// Each kind runs on its own node in its own directory, so ctest runs them side by side.
class SystemLinuxBbsRun : public ::testing::TestWithParam<LinuxBbsStart> {};

TEST_P(SystemLinuxBbsRun, AnOrderAQueryAndAPage) {
  const LinuxBbsStart& c = GetParam();
  testing::TempDir dir;
  ASSERT_NO_FATAL_FAILURE(MakeNode(dir, c.file, c.text));

  testing::DoorProcessOptions options;
  options.tcp = c.tcp;
  options.handle_switch = c.handle_switch;
  options.line_on_stdio = c.on_stdio;
  options.extra_args = {"/DEBUG", "/CP437"};
  if (c.name_the_file) options.drop_parameter = std::string("node/") + c.file;
  testing::DoorProcess door(dir, options);
  OrderQueryPageAndQuit(door);
  ASSERT_EQ(door.Wait(), 0) << door.Stderr();

  // No record for the BBS was made up; the upgrade went to the sysop.
  EXPECT_FALSE(FileExists(dir.File("node/EXITINFO.BBS")));
  const std::string log = dir.Read("door/VENDAX.LOG");
  EXPECT_NE(log.find("Alex Morgan entering door"), std::string::npos) << log;
  EXPECT_NE(log.find("Drop file : " + dir.File("node")), std::string::npos) << log;
  EXPECT_NE(log.find("upgrade not written back: the BBS gave no EXITINFO.BBS"),
            std::string::npos)
      << log;
  EXPECT_EQ(log.find("Rewriting"), std::string::npos) << log;
  EXPECT_NE(log.find("Posting Query Message"), std::string::npos) << log;
  EXPECT_NE(log.find("SysOp paged outside paging hours"), std::string::npos) << log;
  EXPECT_EQ(log.find("ERROR Writing Message"), std::string::npos) << log;
  const std::string debug = dir.Read("door/DEBUG001.TKD");
  EXPECT_NE(debug.find(std::string("Drop file : ") + c.kind), std::string::npos) << debug;

  const std::string tra = dir.Read("door/VENDAX.TRA");
  EXPECT_NE(tra.find("Full Membership (one year)\r\n"), std::string::npos) << tra;
  EXPECT_NE(tra.find("Upgrade not written back: the BBS gave no EXITINFO.BBS. Apply it by "
                     "hand:\r\n  User           : Alex Morgan, record 7 (" +
                     std::string(c.kind) + ")\r\n  Security level : 200\r\n"),
            std::string::npos)
      << tra;
  EXPECT_NE(tra.find("  Flags A        : on 1\r\n"), std::string::npos) << tra;
  if (c.subscription != nullptr) {
    EXPECT_NE(tra.find(std::string("  Subscription   : until ") + c.subscription),
              std::string::npos)
        << tra;
  }

  MessageBaseContents base;
  ASSERT_TRUE(ReadMessageBase(testing::Disk(), dir.File("node/MSGBASE/"), &base).ok());
  EXPECT_TRUE(MessageBaseFaults(base).empty());
  bool sysop_notice = false, query = false;
  for (const StoredMessage& message : base.messages) {
    if (message.text.find("Upgrade not written back") != std::string::npos &&
        message.text.find("Security level : 200") != std::string::npos) {
      sysop_notice = true;
    }
    if (message.header.Subject == "From a Linux BBS") query = true;
    EXPECT_EQ(message.text.find(kSamplePassword), std::string::npos);
  }
  EXPECT_TRUE(sysop_notice) << "SYSOP.MSG without the upgrade";
  EXPECT_TRUE(query) << "the query message was not posted";

  // DOOR.SYS line 14 is never logged, shown or kept.
  for (const std::string& seen : {log, debug, tra, door.output(), door.Stderr(),
                                  dir.Read("door/VDX-001.ERR")}) {
    EXPECT_EQ(seen.find(kSamplePassword), std::string::npos);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Kind, SystemLinuxBbsRun,
    ::testing::Values(
        // DOOR32.SYS naming the socket.
        LinuxBbsStart{"Door32SysSocket", "DOOR32.SYS", SampleDoor32Sys(2, 3), true, false,
                      false, false, "DOOR32.SYS", nullptr},
        // DOOR32.SYS with no handle, the caller on standard I/O.
        LinuxBbsStart{"Door32SysStdio", "DOOR32.SYS", SampleDoor32Sys(2, -1), false, false,
                      true, false, "DOOR32.SYS", nullptr},
        // DOOR.SYS of 52 lines, COM0: and /H.
        LinuxBbsStart{"DoorSys52Lines", "DOOR.SYS", SampleDoorSys("COM0:"), true, true, false,
                      false, "DOOR.SYS", "12-30-28"},
        // DOOR.SYS of 31 lines, COM0: and /H.
        LinuxBbsStart{"DoorSys31Lines", "DOOR.SYS", SampleDoorSys("COM0:", true), false, true,
                      false, false, "DOOR.SYS", "12-30-28"},
        // door32.sys in small letters with LF.
        LinuxBbsStart{"Door32SysSmallLettersLf", "door32.sys", WithLf(SampleDoor32Sys(2, 3)),
                      true, false, false, false, "DOOR32.SYS", nullptr},
        // door.sys in small letters with LF, named itself.
        LinuxBbsStart{"DoorSysSmallLettersLfNamed", "door.sys", WithLf(SampleDoorSys("COM0:")),
                      true, true, false, true, "DOOR.SYS", "12-30-28"},
        // DOOR32.SYS named itself.
        LinuxBbsStart{"Door32SysNamed", "DOOR32.SYS", SampleDoor32Sys(2, 3), true, false, false,
                      true, "DOOR32.SYS", nullptr}));

// The item's external program learns the caller and the order from its environment, so the
// sysop's script can apply the upgrade; never the card's details.
TEST(SystemOtherDropFiles, TheExternalProgramGetsTheCallerAndTheOrder) {
  testing::TempDir dir;
  ASSERT_NO_FATAL_FAILURE(MakeNode(dir, "door32.sys", SampleDoor32Sys(2, 3)));
  std::vector<ItemRecord> items;
  ASSERT_TRUE(ParseItemSource(testing::SourceFile("dist/vendax_dat.txt"), &items).ok());
  items[0].External = "showenv";
  std::string catalogue;
  for (const ItemRecord& item : items) catalogue += item.Encode();
  dir.Write("door/VENDAX.DAT", catalogue);
  const std::string script =
      dir.Write("door/showenv", "#!/bin/sh\nenv | grep '^VENDAX_' | sort > env.txt\n");
  ASSERT_EQ(chmod(script.c_str(), 0755), 0);

  testing::DoorProcessOptions options;
  options.handle_switch = false;
  testing::DoorProcess door(dir, options);
  OrderQueryPageAndQuit(door);
  ASSERT_EQ(door.Wait(), 0) << door.Stderr();
  const std::string env = dir.Read("door/env.txt");
  EXPECT_NE(env.find("VENDAX_USER_NAME=Alex Morgan\n"), std::string::npos) << env;
  EXPECT_NE(env.find("VENDAX_USER_RECORD=7\n"), std::string::npos) << env;
  EXPECT_NE(env.find("VENDAX_ITEM=Full Membership (one year)\n"), std::string::npos) << env;
  EXPECT_NE(env.find("VENDAX_SECURITY=200\n"), std::string::npos) << env;
  EXPECT_NE(env.find("VENDAX_SECURITY_OLD=100\n"), std::string::npos) << env;
  EXPECT_NE(env.find("VENDAX_FLAGS_A=10000000\n"), std::string::npos) << env;
  EXPECT_NE(env.find("VENDAX_DROP_FILE=" + dir.File("node/") + "DOOR32.SYS\n"),
            std::string::npos)
      << env;
  EXPECT_NE(env.find("VENDAX_UPGRADE_WRITTEN=0\n"), std::string::npos) << env;
  for (const char* card : {"4111", "12/29"}) {
    EXPECT_EQ(env.find(card), std::string::npos) << card;
  }
}

// A DOOR32.SYS naming a remote caller whose handle is not open, with nothing on standard
// input: the line cannot be opened, and the sysop is told why.
TEST(SystemOtherDropFiles, NoDescriptorThatCanCarryTheCaller) {
  testing::TempDir dir;
  ASSERT_NO_FATAL_FAILURE(MakeNode(dir, "DOOR32.SYS", SampleDoor32Sys(2, 9)));
  testing::DoorProcessOptions options;
  options.line = false;
  testing::DoorProcess door(dir, options);
  EXPECT_EQ(door.Wait(), 0);
  EXPECT_NE(door.Stderr().find("DOOR32.SYS names comm type 2, handle 9 (descriptor 9 is not "
                               "open), and standard input is neither a socket nor a terminal"),
            std::string::npos)
      << door.Stderr();
}

// A damaged DOOR32.SYS ends the run with the run-time error, naming the file and line.
TEST(SystemOtherDropFiles, ADamagedFileIsReportedWithItsLine) {
  std::string text = SampleDoor32Sys(2, 3);
  text.replace(text.find("\r\n100\r\n"), 7, "\r\nlots\r\n");
  testing::TempDir dir;
  ASSERT_NO_FATAL_FAILURE(MakeNode(dir, "DOOR32.SYS", text));
  testing::DoorProcess door(dir, /*tcp=*/false);
  EXPECT_EQ(door.Wait(), 106);
  EXPECT_NE(door.ErrorLog().find("DOOR32.SYS line 8 (security level): \"lots\" is not a number"),
            std::string::npos)
      << door.ErrorLog();
}

}  // namespace
}  // namespace vdx
