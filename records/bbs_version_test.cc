/*
 * Checks that DetectBbsVersion tells EXITINFO.BBS layouts apart by file size, with two environment
 * values deciding between the programs that share the 644-byte size. The tests put a file into a
 * temporary directory, run the detection, then compare the flags, the files left behind and the
 * debug log with what is expected. A recognised older layout must be rewritten at
 * ExitInfoRecord::kSize, its original bytes kept in a backup named after the version. The last
 * test hands the same path and flags on to ConvertBackIfConverted.
 */
#include "records/bbs_version.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "platform/clock.h"
#include "platform/debug_log.h"
#include "platform/files.h"
#include "platform/session_end.h"
#include "records/exit_info.h"
#include "tests/fixtures/records/exitinfo_fixtures.h"
#include "tests/testkit/faulty_file_system.h"
#include "tests/testkit/temp_dir.h"

namespace vdx {
namespace {

using testing::MakeOldExitInfo;
using testing::OldExitInfo;

class DetectTest : public ::testing::Test {
 protected:
  // log_ takes clock_, and the constructor body needs dir_, so both must stay declared above log_:
  // members are built in declaration order.
  DetectTest() : log_(clock_, testing::Disk()) { log_.Enable(dir_.File("DEBUG001.TKD")); }
  std::string Log() const { return dir_.Read("DEBUG001.TKD"); }

  testing::TempDir dir_;
  VirtualClock clock_;
  DebugLog log_;
  BbsVersionFlags flags_;
};

// Expected flags, filled by position in the cases below, so the field order matters. No case sets
// more than one.
struct FlagSet {
  bool ra11x, ra200, q275, q276, q280;
};

struct Case {
  const char* name;
  std::string file;
  BbsEnvironment env;
  FlagSet flags;
  const char* backup;  // nullptr: nothing converted
  // Texts the log must hold, in this order; other text may stand between them.
  std::vector<std::string> lines;
};

TEST_F(DetectTest, SizeAndEnvironmentChooseTheVersion) {
  // The filler bytes form no meaningful record: a file of exactly kSize bytes counts as RA 2.00
  // whatever it holds.
  const std::string ra200(ExitInfoRecord::kSize, '\x11');
  // Shared by four cases, so that only the environment differs: the first value gives 2.75, the
  // second alone gives SuperBBS 1.17, and neither leaves the file unconverted.
  const std::string small = MakeOldExitInfo(OldExitInfo::kQbbs275);
  const Case cases[] = {
      {"RA 1.10",
       MakeOldExitInfo(OldExitInfo::kRa110),
       {},
       {true, false, false, false, false},
       "EXITINFO.110",
       {"RA V1.10 Exitinfo.bbs found - Converting to RA 2.00", "RA200 is NOT true... hmmm"}},
      {"RA 2.00",
       ra200,
       {"1", "1"},
       {false, true, false, false, false},
       nullptr,
       {"RA V2.00 Exitinfo.bbs - No Change Required", "Setting RA200 to TRUE", "RA200 is true"}},
      {"QBBS 2.75",
       small,
       {"1", ""},
       {false, false, true, false, false},
       "EXITINFO.275",
       {"QBBS V2.75 Exitinfo.bbs found - Converting to RA 2.00"}},
      {"QUICK wins over SBBS",
       small,
       {"1", "1"},
       {false, false, true, false, false},
       "EXITINFO.275",
       {"QBBS V2.75 Exitinfo.bbs found - Converting to RA 2.00"}},
      {"SuperBBS 1.17",
       small,
       {"", "1"},
       {false, false, false, false, false},
       "EXITINFO.117",
       {"SuperBBS V1.17 Exitinfo.bbs found - Converting to RA 2.00"}},
      {"644 bytes, no environment",
       small,
       {},
       {false, false, false, false, false},
       nullptr,
       {"RA200 is NOT true... hmmm"}},
      {"QBBS 2.76",
       MakeOldExitInfo(OldExitInfo::kQbbs276),
       {},
       {false, false, false, true, false},
       "EXITINFO.276",
       {"QBBS V2.76 Exitinfo.bbs found - Converting to RA 2.00", "QBBS276 := True;"}},
      {"QBBS 2.80",
       MakeOldExitInfo(OldExitInfo::kQbbs280),
       {},
       {false, false, false, false, true},
       "EXITINFO.280",
       {"QBBS V2.80 Exitinfo.bbs found - Converting to RA 2.00", "QBBS280 := True;"}},
      {"unknown size",
       std::string(1000, 'x'),
       {"1", "1"},
       {false, false, false, false, false},
       nullptr,
       {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new directory for each case keeps the EXITINFO.* count below free of backups from earlier
    // cases and of the log, which lives in dir_.
    testing::TempDir node;
    node.Write("EXITINFO.BBS", c.file);
    std::string bbs_path = node.path();
    bbs_path.pop_back();  // given without its trailing separator
    // Fresh flags, so one set by an earlier case cannot show up here.
    BbsVersionFlags flags;
    DetectBbsVersion(testing::Disk(), bbs_path, c.env, log_, flags);

    // The path is an in-out argument: detection appends the missing separator, a backslash, to the
    // caller's string.
    EXPECT_EQ(bbs_path, node.path().substr(0, node.path().size() - 1) + "\\");
    EXPECT_EQ(flags.RemoteAccess11x, c.flags.ra11x);
    EXPECT_EQ(flags.RemoteAccess200, c.flags.ra200);
    EXPECT_EQ(flags.QuickBbs275, c.flags.q275);
    EXPECT_EQ(flags.QuickBbs276, c.flags.q276);
    EXPECT_EQ(flags.QuickBbs280, c.flags.q280);
    EXPECT_EQ(flags.ConvertedFlag, c.backup != nullptr);
    if (c.backup != nullptr) {
      EXPECT_EQ(node.Read(c.backup), c.file);
      EXPECT_EQ(node.Read("EXITINFO.BBS").size(), ExitInfoRecord::kSize);
    } else {
      EXPECT_EQ(node.Read("EXITINFO.BBS"), c.file);
      // The single match is EXITINFO.BBS itself, which proves that no backup was written.
      EXPECT_EQ(FindFiles(node.path(), "EXITINFO.*").size(), 1u);
    }
    const std::string log = Log();
    size_t at = 0;
    for (const std::string& line : c.lines) {
      // Each search starts at the previous match, which enforces the order. After a miss, at is
      // npos and the remaining lines fail too.
      at = log.find(line, at);
      EXPECT_NE(at, std::string::npos) << line;
    }
  }
}

TEST_F(DetectTest, MissingFileEndsWithFive) {
  std::string bbs_path = dir_.path() + "NODE1";
  // The directory exists, so only the file in it is missing.
  ASSERT_EQ(MakeDirectory(bbs_path), kIoOk);
  const Status s = DetectBbsVersion(testing::Disk(), bbs_path, {}, log_, flags_);
  // The missing file comes back as an end status carrying exit code 5, leaving it to the caller to
  // stop.
  EXPECT_TRUE(s.IsEnd());
  EXPECT_EQ(s.exit_code(), 5);
  EXPECT_NE(Log().find("Converting : " + dir_.path() + "NODE1\\ExitInfo.BBS"), std::string::npos);
  EXPECT_NE(Log().find(dir_.path() + "NODE1\\ExitInfo.BBS Not Found!"), std::string::npos);
}

// An empty path must not gain a separator, as "\\" would no longer mean the current directory. The
// file is written in lower case, so the lookup must also ignore case.
TEST_F(DetectTest, EmptyPathLooksInTheCurrentDirectoryAndStaysEmpty) {
  char before[4096];
  ASSERT_NE(getcwd(before, sizeof before), nullptr);
  testing::TempDir cwd;
  const std::string ra200(ExitInfoRecord::kSize, '\0');
  cwd.Write("exitinfo.bbs", ra200);
  ASSERT_EQ(chdir(cwd.path().c_str()), 0);
  std::string bbs_path;
  DetectBbsVersion(testing::Disk(), bbs_path, {}, log_, flags_);
  // The working directory belongs to the whole process, so it is restored before the checks and
  // before cwd is destroyed.
  ASSERT_EQ(chdir(before), 0);
  EXPECT_EQ(bbs_path, "");
  EXPECT_TRUE(flags_.RemoteAccess200);
}

TEST_F(DetectTest, DetectedAndConvertedBackRestoresTheBbsFile) {
  // Start-up then the conversion back at the end: the BBS gets its own file again.
  const std::string old = MakeOldExitInfo(OldExitInfo::kSbbs117);
  dir_.Write("EXITINFO.BBS", old);
  std::string bbs_path = dir_.path();
  DetectBbsVersion(testing::Disk(), bbs_path, {"", "ON"}, log_, flags_);
  EXPECT_FALSE(flags_.Any());  // SuperBBS: no flag, so no message posting
  // Any() is false although ConvertedFlag is set, so Any() cannot be used to tell whether a
  // conversion back is due.
  ASSERT_TRUE(flags_.ConvertedFlag);

  ExitInfoRecord record;
  ASSERT_TRUE(ReadExitInfo(testing::Disk(), ExitInfoPathFor(bbs_path), &record).ok());
  // Changes the converted record as a session would, to show that the conversion back carries new
  // values and does not merely restore the backup.
  record.SetSecurityLevel(100);
  ASSERT_TRUE(WriteExitInfo(testing::Disk(), ExitInfoPathFor(bbs_path), record).ok());

  EXPECT_TRUE(ConvertBackIfConverted(testing::Disk(), bbs_path, log_, flags_).ok());
  const std::string back = dir_.Read("EXITINFO.BBS");
  ASSERT_EQ(back.size(), old.size());
  EXPECT_EQ(static_cast<uint8_t>(back[373]), 100);
  // Bytes 373 and 374 are left out of the comparison because the new level is stored there;
  // everything after them must match the original file.
  EXPECT_EQ(back.substr(375), old.substr(375));
  EXPECT_FALSE(FileExists(dir_.File("EXITINFO.117")));
}

}  // namespace
}  // namespace vdx
