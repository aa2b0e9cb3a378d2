/*
 * Checks posting into a message base from outside: each test builds the five files in a temporary
 * directory, posts through PostMsg and reads the result back with the base reader. The fixture
 * starts from an empty base and keeps the last post's Status and filled-in header for the tests to
 * look at. Refused posts are driven by a table whose rows each spoil one thing in a base of one
 * message, then compare the files before and after. Locks are held by a second descriptor on the
 * real file or by a test file system running on a virtual clock, so no test has to sleep.
 */
#include "messages/message_base.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <functional>
#include <map>

#include "messages/message_base_reader.h"
#include "platform/clock.h"
#include "platform/debug_log.h"
#include "platform/files.h"
#include "tests/testkit/faulty_file_system.h"
#include "tests/testkit/temp_dir.h"

namespace vdx {
namespace {

using testing::TempDir;

// The files a snapshot covers; unlike the fixture's loop over the empty files, this list has
// MSGINFO.BBS too, as a refused post must leave the counters alone as well.
const char* const kFiveFiles[] = {kMsgInfoFileName, kMsgIdxFileName, kMsgHdrFileName,
                                  kMsgTxtFileName, kMsgToIdxFileName};

// A message base in a temporary directory and a poster with its debug log.
class MessageBaseTest : public ::testing::Test {
 protected:
  MessageBaseTest() : debug_(clock_, testing::Disk()) {
    debug_.Enable(dir_.File("DEBUG001.TKD"));
    base_ = dir_.path() + "MSGBASE/";
    std::filesystem::create_directories(base_);
    // All counters are 0, which agrees with the four empty files written next, so the base is
    // whole from the start.
    SetInfo(MsgInfoRecord{});
    for (const char* name : {kMsgIdxFileName, kMsgHdrFileName, kMsgTxtFileName,
                             kMsgToIdxFileName}) {
      Write(name, "");
    }
    header_.WhoTo = "Orla Penwick";
    header_.WhoFrom = "Alex Morgan";
    header_.Subject = "Vendax!";
    // Board 5 is counted in ActiveMsgs[4], the counter the tests below look at.
    header_.Board = 5;
    header_.PostDate = "01-08-94";
    header_.PostTime = "12:00";
    header_.MsgAttr = 72;
  }

  void Write(const std::string& name, std::string_view bytes) { dir_.Write("MSGBASE/" + name, bytes); }
  void Append(const std::string& name, std::string_view bytes) {
    // Reads the whole file and writes it back longer, so it is meant for the small files only, not
    // for one made large with Resize.
    Write(name, Read(name) + std::string(bytes));
  }
  std::string Read(const std::string& name) { return dir_.Read("MSGBASE/" + name); }
  void SetInfo(const MsgInfoRecord& info) { Write(kMsgInfoFileName, info.Encode()); }
  // Makes the file size bytes long without writing them (a sparse file).
  void Resize(const std::string& name, off_t size) {
    // truncate works both ways: it cuts a file that is longer and extends a shorter one with zero
    // bytes.
    ASSERT_EQ(truncate((base_ + name).c_str(), size), 0);
  }

  // Each file's size, and its bytes unless it is one of the large sparse ones.
  std::map<std::string, std::string> Snapshot() {
    std::map<std::string, std::string> files;
    for (const char* name : kFiveFiles) {
      std::error_code missing;
      const auto size = std::filesystem::file_size(base_ + name, missing);
      // A missing file gets no entry, so a post that created it would make the two snapshots
      // differ.
      if (missing) continue;
      // From 65536 bytes on only the size is compared, which still shows a post that appended
      // blocks to MSGTXT.BBS.
      files[name] = std::to_string(size) + ":" + (size < 65536 ? Read(name) : "");
    }
    return files;
  }

  // Posts lines 1 to n (each "line k\r") with the fixture's header; the result, the Status
  // in last_status_.
  int Post(int n = 2, bool bbs_recognised = true) {
    MessageLines lines;
    for (int k = 1; k <= n; ++k) lines[k] = "line " + std::to_string(k) + "\r";
    lines[1] = filler_ + lines[1];
    last_lines_ = lines;
    // A copy is posted because PostMsg fills in MsgNum, StartBlock and NumBlocks. header_ stays
    // the template for the next post, and the filled copy is kept in posted_.
    MsgHdrRecord header = header_;
    last_status_ = PostMsg(testing::Disk(), header, lines, n, base_, bbs_recognised, debug_);
    posted_ = header;
    last_lines_[0] = lines[0];
    return PostResultOf(last_status_);
  }

  MessageBaseContents Contents() {
    MessageBaseContents base;
    // EXPECT rather than ASSERT, since ASSERT returns without a value and so can't be used in a
    // function that returns one.
    EXPECT_TRUE(ReadMessageBase(testing::Disk(), base_, &base).ok());
    return base;
  }

  void ExpectWhole() {
    const MessageBaseContents base = Contents();
    for (const std::string& fault : MessageBaseFaults(base)) ADD_FAILURE() << fault;
  }

  std::string DebugText() { return dir_.Read("DEBUG001.TKD"); }

  TempDir dir_;
  // Declared before debug_, which is built from it: members are constructed in the order of their
  // declaration.
  VirtualClock clock_;
  DebugLog debug_;
  std::string base_;
  MsgHdrRecord header_;
  MsgHdrRecord posted_;
  MessageLines last_lines_;
  std::string filler_;  // put before line 1
  Status last_status_;  // of the last Post
};

TEST_F(MessageBaseTest, TheFirstMessageGoesIntoAnEmptyBase) {
  ASSERT_EQ(Post(2), kPosted);
  const MessageBaseContents base = Contents();
  EXPECT_EQ(base.info.HighMsg, 1);
  EXPECT_EQ(base.info.TotalMsgs, 1);
  EXPECT_EQ(base.info.ActiveMsgs[4], 1);
  EXPECT_EQ(base.info.LowMsg, 0) << "LowMsg is not changed";
  ASSERT_EQ(base.messages.size(), 1u);
  const MsgHdrRecord& h = base.messages[0].header;
  EXPECT_EQ(h.MsgNum, 1);
  EXPECT_EQ(h.StartBlock, 0);
  EXPECT_EQ(h.NumBlocks, 1);
  EXPECT_EQ(h.WhoTo, "Orla Penwick");
  EXPECT_EQ(h.Board, 5);
  EXPECT_EQ(posted_.MsgNum, 1) << "the caller's header gets the number";
  EXPECT_EQ(base.messages[0].text, std::string(kDefaultPidKludge) + "line 1\rline 2\r");
  EXPECT_EQ(base.index, (std::vector<MsgIdxRecord>{{1, 5}}));
  ASSERT_EQ(base.to_index.size(), 1u);
  EXPECT_EQ(base.to_index[0].WhoTo, "Orla Penwick");
  ExpectWhole();
}

TEST_F(MessageBaseTest, MessagesFollowOneAnotherAndTheirTextBlocks) {
  // HighMsg grows from what MSGINFO.BBS says, whatever LowMsg says.
  MsgInfoRecord info;
  // LowMsg is put above HighMsg on purpose: a number taken from LowMsg would be 901, while the
  // right one is 42.
  info.LowMsg = 900;
  info.HighMsg = 41;
  SetInfo(info);
  MessageLines long_text;
  long_text[0] = "K\r";
  long_text[1] = std::string(298, 'x') + "\r";  // 300 characters with line 0: two blocks
  MsgHdrRecord first = header_;
  ASSERT_TRUE(PostMsg(testing::Disk(), first, long_text, 1, base_, true, debug_).ok());
  EXPECT_EQ(long_text[0], "K\r") << "a kludge line of the caller's own stays";
  // The highest board there is, counted in the last place of ActiveMsgs, 199.
  header_.Board = 200;
  header_.WhoTo = "Sam Reed";
  ASSERT_EQ(Post(1), kPosted);

  const MessageBaseContents base = Contents();
  ASSERT_EQ(base.messages.size(), 2u);
  EXPECT_EQ(base.messages[0].header.MsgNum, 42);
  EXPECT_EQ(base.messages[0].header.NumBlocks, 2);
  EXPECT_EQ(base.messages[0].text, "K\r" + std::string(298, 'x') + "\r");
  EXPECT_EQ(base.messages[1].header.MsgNum, 43);
  // The first text took blocks 0 and 1, so the second begins at 2 and the file ends up three
  // blocks long.
  EXPECT_EQ(base.messages[1].header.StartBlock, 2);
  EXPECT_EQ(base.messages[1].header.NumBlocks, 1);
  EXPECT_EQ(base.info.HighMsg, 43);
  EXPECT_EQ(base.info.LowMsg, 900);
  EXPECT_EQ(base.info.ActiveMsgs[4], 1);
  EXPECT_EQ(base.info.ActiveMsgs[199], 1);
  EXPECT_EQ(Read(kMsgTxtFileName).size(), 3u * 256);
  EXPECT_EQ(base.to_index[1].WhoTo, "Sam Reed");
}

TEST_F(MessageBaseTest, TextOfExactlyOneBlockWritesNoEmptySecondBlock) {
  MessageLines lines;
  lines[0] = std::string(100, 'k');
  lines[1] = std::string(155, 't');
  MsgHdrRecord header = header_;
  ASSERT_TRUE(PostMsg(testing::Disk(), header, lines, 1, base_, true, debug_).ok());
  EXPECT_EQ(header.NumBlocks, 1);
  EXPECT_EQ(Read(kMsgTxtFileName).size(), 256u);
}

// A refused post touches no file.
class MessageBaseRefusals;
// One row of the table. setup runs after a first message has been posted and spoils the base, the
// header or the flag; result is what the next post must then give.
struct Refusal {
  const char* what;
  std::function<void(MessageBaseRefusals&)> setup;
  int result;
  const char* reason = "";  // what the reason says, when the result alone does not
};

// GoogleTest finds this by argument-dependent lookup and prints the row's name; without it a
// failing row would be shown as raw bytes.
void PrintTo(const Refusal& refusal, std::ostream* out) { *out << refusal.what; }

// The table's setups are lambdas outside the class, so they can't reach the fixture's protected
// members; the using declarations below make the ones they need public.
class MessageBaseRefusals : public MessageBaseTest,
                            public ::testing::WithParamInterface<Refusal> {
 public:
  // The fixture's helpers for the table's setups.
  using MessageBaseTest::filler_;
  using MessageBaseTest::header_;
  using MessageBaseTest::Read;
  using MessageBaseTest::Resize;
  using MessageBaseTest::SetInfo;
  using MessageBaseTest::Write;
  void Remove(const char* name) { std::filesystem::remove(base_ + name); }
  // Takes bytes off the end of the file.
  void Shorten(const char* name, size_t bytes) {
    // bytes must not exceed the file's size, as the subtraction is unsigned. The rows take off at
    // most one record of a file that holds exactly one.
    Resize(name, static_cast<off_t>(Read(name).size() - bytes));
  }
  // Handed to Post as its flag for a recognised BBS; a row clears it to test that refusal.
  bool recognised = true;
};

TEST_P(MessageBaseRefusals, LeaveTheBaseAsItWas) {
  // One message in the base already, so that a refusal has something to disturb.
  ASSERT_EQ(Post(1), kPosted);
  GetParam().setup(*this);
  // Taken after setup, so the comparison shows only what the refused post did and not the damage
  // the row made itself.
  const auto before = Snapshot();
  EXPECT_EQ(Post(2, recognised), GetParam().result) << GetParam().what;
  EXPECT_EQ(Snapshot(), before) << GetParam().what;
  const std::string& reason = last_status_.message();
  // Position 0 means the message starts with the row's reason, so a row may give just the
  // beginning. An empty reason is found at 0 in any message and checks nothing.
  EXPECT_EQ(reason.find(GetParam().reason), 0u) << reason;
  // A refusal says why in words and is the base's damage (or fullness, or the board's); one
  // without words is a file or the BBS not found, which the result names.
  if (reason.empty()) {
    EXPECT_TRUE(last_status_.IsNotFound());
  } else {
    EXPECT_TRUE(last_status_.IsDamaged());
    EXPECT_NE(DebugText().find("Refused: " + reason), std::string::npos);
  }
}

// Builds the MSGINFO.BBS that fits a base of one message on board 5, then lets the caller change
// it. As the other counters still agree with the files, the refusal comes from the changed one.
MsgInfoRecord InfoOfOne(std::function<void(MsgInfoRecord&)> change) {
  MsgInfoRecord info;
  info.HighMsg = 1;
  info.TotalMsgs = 1;
  info.ActiveMsgs[4] = 1;
  change(info);
  return info;
}

INSTANTIATE_TEST_SUITE_P(
    Table, MessageBaseRefusals,
    ::testing::Values(
        Refusal{"no BBS recognised", [](MessageBaseRefusals& t) { t.recognised = false; },
                kPostBbsUnknown},
        Refusal{"MSGINFO.BBS missing", [](MessageBaseRefusals& t) { t.Remove(kMsgInfoFileName); },
                kPostMsgInfo},
        Refusal{"MSGIDX.BBS missing", [](MessageBaseRefusals& t) { t.Remove(kMsgIdxFileName); },
                kPostMsgIdx},
        Refusal{"MSGHDR.BBS missing", [](MessageBaseRefusals& t) { t.Remove(kMsgHdrFileName); },
                kPostMsgHdr},
        Refusal{"MSGTXT.BBS missing", [](MessageBaseRefusals& t) { t.Remove(kMsgTxtFileName); },
                kPostMsgTxt},
        Refusal{"MSGTOIDX.BBS missing",
                [](MessageBaseRefusals& t) { t.Remove(kMsgToIdxFileName); }, kPostMsgToIdx},
        Refusal{"MSGINFO.BBS shorter than its record",
                [](MessageBaseRefusals& t) { t.Write(kMsgInfoFileName, std::string(405, '\0')); },
                kPostMsgInfo},
        Refusal{"MSGINFO.BBS counts a message MSGHDR.BBS lacks",
                [](MessageBaseRefusals& t) {
                  t.SetInfo(InfoOfOne([](MsgInfoRecord& i) { i.TotalMsgs = 2; }));
                },
                kPostMsgHdr, "MSGHDR.BBS holds 1 headers, MSGINFO.BBS counts 2 messages"},
        Refusal{"MSGHDR.BBS short by its last header",
                [](MessageBaseRefusals& t) { t.Shorten(kMsgHdrFileName, 187); }, kPostMsgHdr,
                "MSGHDR.BBS holds 0 headers, MSGINFO.BBS counts 1 messages: the base is damaged"},
        Refusal{"MSGHDR.BBS short by a few bytes",
                [](MessageBaseRefusals& t) { t.Shorten(kMsgHdrFileName, 5); }, kPostMsgHdr,
                "MSGHDR.BBS holds 0 headers"},
        Refusal{"MSGIDX.BBS short by its last entry",
                [](MessageBaseRefusals& t) { t.Shorten(kMsgIdxFileName, 3); }, kPostMsgIdx,
                "MSGIDX.BBS holds 0 entries, MSGINFO.BBS counts 1 messages"},
        Refusal{"MSGIDX.BBS short by a byte",
                [](MessageBaseRefusals& t) { t.Shorten(kMsgIdxFileName, 1); }, kPostMsgIdx,
                "MSGIDX.BBS holds 0 entries"},
        Refusal{"MSGTOIDX.BBS short by its last entry",
                [](MessageBaseRefusals& t) { t.Shorten(kMsgToIdxFileName, 36); }, kPostMsgToIdx,
                "MSGTOIDX.BBS holds 0 entries, MSGINFO.BBS counts 1 messages"},
        Refusal{"MSGTOIDX.BBS short by 7 bytes",
                [](MessageBaseRefusals& t) { t.Shorten(kMsgToIdxFileName, 7); }, kPostMsgToIdx,
                "MSGTOIDX.BBS holds 0 entries"},
        Refusal{"MSGTXT.BBS short by the last message's block",
                [](MessageBaseRefusals& t) { t.Shorten(kMsgTxtFileName, 256); }, kPostMsgTxt,
                "MSGTXT.BBS holds 0 text blocks, message 1 uses blocks up to 0: the base is "
                "damaged"},
        Refusal{"MSGTXT.BBS short by 100 bytes",
                [](MessageBaseRefusals& t) { t.Shorten(kMsgTxtFileName, 100); }, kPostMsgTxt,
                "MSGTXT.BBS holds 0 text blocks"},
        Refusal{"HighMsg below the last message's number",
                [](MessageBaseRefusals& t) {
                  // The base's last message is number 1, so a highest number of 0 would have the
                  // next post use 1 a second time.
                  t.SetInfo(InfoOfOne([](MsgInfoRecord& i) { i.HighMsg = 0; }));
                },
                kPostMsgInfo,
                "MSGINFO.BBS's highest message number 0 is below message 1 of the base"},
        Refusal{"HighMsg at 65535",
                [](MessageBaseRefusals& t) {
                  // MsgNum has 16 bits, so there is no number left after 65535; adding one would
                  // wrap to 0.
                  t.SetInfo(InfoOfOne([](MsgInfoRecord& i) { i.HighMsg = 65535; }));
                },
                kPostMsgInfo, "the message base is full: the highest message number in "
                              "MSGINFO.BBS is at 65535"},
        Refusal{"TotalMsgs at 65535",
                [](MessageBaseRefusals& t) {
                  // The base holds one header, so this count is also more than MSGHDR.BBS has. The
                  // expected result shows that fullness is reported ahead of the missing headers.
                  t.SetInfo(InfoOfOne([](MsgInfoRecord& i) { i.TotalMsgs = 65535; }));
                },
                kPostMsgInfo, "the message base is full: the count of messages"},
        Refusal{"the board's count at 65535",
                [](MessageBaseRefusals& t) {
                  // Place 4 is board 5, the board the fixture posts on; a full counter of another
                  // board would not be what this row is about.
                  t.SetInfo(InfoOfOne([](MsgInfoRecord& i) { i.ActiveMsgs[4] = 65535; }));
                },
                kPostMsgInfo, "the message base is full: the count of messages on the board"},
        Refusal{"board 0", [](MessageBaseRefusals& t) { t.header_.Board = 0; }, kPostMsgInfo},
        Refusal{"board 201", [](MessageBaseRefusals& t) { t.header_.Board = 201; },
                kPostMsgInfo},
        Refusal{"the text would start past block 65535",
                [](MessageBaseRefusals& t) { t.Resize(kMsgTxtFileName, 65536 * 256); },
                kPostMsgTxt, "the message base is full: MSGTXT.BBS would pass block 65535"},
        Refusal{"the text's second block would be block 65536",
                [](MessageBaseRefusals& t) {
                  // The file then holds blocks 0 to 65534, leaving only number 65535. The filler's
                  // 300 characters need two blocks, so the second would be 65536.
                  t.Resize(kMsgTxtFileName, 65535 * 256);
                  t.filler_ = std::string(300, 'x');
                },
                kPostMsgTxt}),
    [](const ::testing::TestParamInfo<Refusal>& info) {
      std::string name;
      for (const char* c = info.param.what; *c; ++c) {
        // GoogleTest allows only letters, digits and underscores here, so "board 0" becomes
        // "board_0". Rows must still differ after that, as test names have to be unique. The cast
        // is needed because isalnum is undefined for negative char values.
        name += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
      }
      return name;
    });

TEST_F(MessageBaseTest, TheLastBlockNumberMayBe65535) {
  // Blocks 0 to 65534 exist though MSGINFO.BBS counts no message: a text is placed after the
  // blocks in the file, not after the counted ones. The short text then takes block 65535 alone,
  // the last number that fits.
  Resize(kMsgTxtFileName, 65535 * 256);
  ASSERT_EQ(Post(1), kPosted);
  EXPECT_EQ(posted_.StartBlock, 65535);
  EXPECT_EQ(posted_.NumBlocks, 1);
}

// Another writer holds the lock on MSGINFO.BBS.
class HeldLock {
 public:
  // ofd: an open-file-description lock (another node of this kind); otherwise a classic
  // record lock, as other programs take.
  HeldLock(const std::string& path, off_t offset, bool ofd) {
    fd_ = open(path.c_str(), O_RDWR);
    // Zeroed as a whole because an open-file-description lock requires l_pid to be 0.
    struct flock lock = {};
    lock.l_type = F_WRLCK;
    lock.l_whence = SEEK_SET;
    lock.l_start = offset;
    lock.l_len = 1;
    // Neither command waits; a lock that can't be had gives held() false. The two kinds of lock
    // conflict with each other even inside one process, which lets a single test play both
    // writers.
    held_ = fcntl(fd_, ofd ? F_OFD_SETLK : F_SETLK, &lock) == 0;
  }
  // Closing the descriptor is what releases the lock, of either kind, so the lock lasts as long as
  // the object.
  ~HeldLock() { close(fd_); }
  bool held() const { return held_; }

 private:
  int fd_ = -1;
  bool held_ = false;
};

TEST_F(MessageBaseTest, ALockOnEitherByteJustPastTheRecordRefusesThePostAtOnce) {
  ASSERT_EQ(Post(1), kPosted);
  const struct {
    off_t offset;
    bool ofd;
  } cases[] = {{406, true}, {407, true}, {406, false}, {407, false}};
  for (const auto& c : cases) {
    // Taken before the lock, and the second snapshot only after the post: reading MSGINFO.BBS
    // opens and closes it, and closing any descriptor of a file drops the classic record locks the
    // process holds on it.
    const auto before = Snapshot();
    {
      HeldLock other(base_ + kMsgInfoFileName, c.offset, c.ofd);
      ASSERT_TRUE(other.held());
      EXPECT_EQ(Post(1), kPostLocked) << c.offset << (c.ofd ? " ofd" : " classic");
      EXPECT_EQ(Snapshot(), before);
    }
    // A lock on the record itself or further on is no writers' lock.
    HeldLock elsewhere(base_ + kMsgInfoFileName, c.offset == 406 ? 405 : 408, c.ofd);
    // Bytes 405 and 408 are the neighbours of the locked range 406 to 407, so this also checks
    // that the range is no wider than it should be.
    EXPECT_EQ(Post(1), kPosted) << "released: " << c.offset;
  }
  EXPECT_NE(DebugText().find("Locking Message Base"), std::string::npos);
  EXPECT_NE(DebugText().find("Returned 33"), std::string::npos);
  ExpectWhole();
}

TEST_F(MessageBaseTest, PartialRecordsAtTheEndsOfTheFilesAreIgnored) {
  ASSERT_EQ(Post(1), kPosted);
  // An earlier crash left pieces of records behind.
  Append(kMsgHdrFileName, std::string(100, 'h'));
  Append(kMsgIdxFileName, "i");
  Append(kMsgToIdxFileName, std::string(20, 't'));
  Append(kMsgTxtFileName, std::string(7, 'x'));
  ASSERT_EQ(Post(1), kPosted);
  // MSGTXT.BBS is 263 bytes long here, which is one whole block and 7 bytes, so the new text
  // starts at block 1 and covers the piece.
  EXPECT_EQ(posted_.StartBlock, 1);
  // The piece made the file 287 bytes long. The new header is written at 187, after the one
  // counted record, and ends at 374, with nothing of the piece left.
  EXPECT_EQ(Read(kMsgHdrFileName).size(), 2u * 187);
  EXPECT_EQ(Read(kMsgIdxFileName).size(), 2u * 3);
  EXPECT_EQ(Read(kMsgToIdxFileName).size(), 2u * 36);
  ExpectWhole();
}

TEST_F(MessageBaseTest, LeftOversOfAnInterruptedPostAreWrittenOver) {
  ASSERT_EQ(Post(1), kPosted);
  // A post killed after writing its text, its header and its MSGIDX.BBS entry, before
  // MSGTOIDX.BBS and MSGINFO.BBS.
  const MessageBaseContents one = Contents();
  Append(kMsgTxtFileName, EncodeTextBlocks("lost")[0]);
  MsgHdrRecord lost = one.messages[0].header;
  lost.MsgNum = 2;
  lost.StartBlock = 1;
  // Two headers, so that the file holds three while one is counted. The next post writes over one
  // of them and has to cut off the other for the base to be whole.
  Append(kMsgHdrFileName, lost.Encode() + lost.Encode());
  Append(kMsgIdxFileName, MsgIdxRecord{2, 5}.Encode());
  ASSERT_EQ(Post(1), kPosted);
  const MessageBaseContents two = Contents();
  ASSERT_EQ(two.messages.size(), 2u);
  // MSGINFO.BBS was never updated for the lost post, so HighMsg is still 1 and number 2 is given
  // out again.
  EXPECT_EQ(two.messages[1].header.MsgNum, 2);
  EXPECT_EQ(two.messages[1].header.StartBlock, 2) << "the orphan text block stays unused";
  ExpectWhole();
}

TEST_F(MessageBaseTest, EveryStepIsInTheDebugLog) {
  ASSERT_EQ(Post(1), kPosted);
  const std::string log = DebugText();
  size_t at = 0;
  for (const std::string& line :
       {"Message Base Location : " + base_, std::string("Locking Message Base"),
        std::string("Returned 0"), std::string("Assigning and Opening Message Base Files"),
        std::string("Hdr Records : 0"), std::string("MsgInfo Says # msgs is 0"),
        std::string("New Msg Number is 1"), std::string("Gather and write message text"),
        std::string("Writing Text"), std::string("Write HDR"), std::string("Write MsgIdx"),
        std::string("Write IDX"), std::string("Writing MsgInfo.BBS"),
        std::string("Unlocking Message Base"), std::string("Finished PostMsg Function")}) {
    // The search goes on from the end of the last line found, so a step logged too early is not
    // found. The line break keeps "Hdr Records : 0" from matching a longer line.
    const size_t found = log.find(line + "\r\n", at);
    ASSERT_NE(found, std::string::npos) << line << " after " << log.substr(at);
    at = found + line.size();
  }
}

TEST_F(MessageBaseTest, CountersBelowTheFilesMakeTheRecordsPastThemLeftOvers) {
  for (int i = 0; i < 3; ++i) ASSERT_EQ(Post(1), kPosted);
  const MessageBaseContents three = Contents();
  // An older MSGINFO.BBS put back: it counts one message of the three in the files.
  MsgInfoRecord info;
  info.HighMsg = 1;
  info.TotalMsgs = 1;
  info.ActiveMsgs[4] = 1;
  SetInfo(info);
  ASSERT_EQ(Post(1), kPosted);
  const MessageBaseContents now = Contents();
  ASSERT_EQ(now.messages.size(), 2u) << "the records past the count were written over and cut";
  EXPECT_EQ(now.messages[0].header, three.messages[0].header);
  EXPECT_EQ(now.messages[0].text, three.messages[0].text);
  // The number follows the restored HighMsg of 1, not the number 3 that is still in the files.
  EXPECT_EQ(now.messages[1].header.MsgNum, 2);
  // The three posts took blocks 0, 1 and 2. Blocks 1 and 2 now belong to no header, which the
  // check for a whole base does not count as a fault.
  EXPECT_EQ(now.messages[1].header.StartBlock, 3) << "the left-over text blocks are not reused";
  ExpectWhole();
}

TEST_F(MessageBaseTest, ALockedBaseIsTriedAgainWhileTheWaitGoesOn) {
  ASSERT_EQ(Post(1), kPosted);
  testing::FaultyFileSystem files(testing::Disk(), &clock_);
  // Another writer holds the lock for 300 ms of the clock; the wait sleeps 50 ms a try.
  ASSERT_TRUE(files.HoldLock(base_ + kMsgInfoFileName, 407, 1, 300));
  int pauses = 0;
  const LockWait wait = [&] {
    ++pauses;
    clock_.AdvanceMs(50);
    return pauses < 100;
  };
  MessageLines lines;
  lines[1] = "waited\r";
  MsgHdrRecord header = header_;
  EXPECT_TRUE(PostMsg(files, header, lines, 1, base_, true, debug_, wait).ok());
  // The lock is tried at 0, 50, 100, 150, 200, 250 and 300 ms; the seventh try gets it, after six
  // pauses.
  EXPECT_EQ(pauses, 6);
  EXPECT_NE(DebugText().find("Lock taken after 7 tries"), std::string::npos);

  // A wait that gives up leaves the post refused as locked, and the base as it was.
  ASSERT_TRUE(files.HoldLock(base_ + kMsgInfoFileName, 407, 1, 10000));
  pauses = 0;
  // This wait doesn't move the clock, so the lock can't run out meanwhile. It says to go on twice
  // and gives up on the third call, which makes three tries.
  const LockWait short_wait = [&] { return ++pauses < 3; };
  const auto before = Snapshot();
  const Status locked = PostMsg(files, header, lines, 1, base_, true, debug_, short_wait);
  EXPECT_EQ(PostResultOf(locked), kPostLocked);
  // The detail says which step refused the post; the I/O error beside it is the one logged as 33.
  EXPECT_EQ(locked.io_error(), kIoLockViolation);
  EXPECT_EQ(pauses, 3);
  EXPECT_EQ(Snapshot(), before);
  EXPECT_NE(DebugText().find("Lock not taken in 3 tries"), std::string::npos);
  ExpectWhole();
}

// A file system that notes whether the debug log was written while some open held the
// writers' lock (another open's try at it fails then).
class LockWatchingFileSystem : public ForwardingFileSystem {
 public:
  // info is the file whose lock is probed and debug the path of the log to watch for; both must be
  // spelled as the poster opens them, since the paths are compared as text.
  LockWatchingFileSystem(FileSystem& target, std::string info, std::string debug)
      : ForwardingFileSystem(target), info_(std::move(info)), debug_(std::move(debug)) {}
  IoError OpenPath(std::string_view path, OpenMode mode, mode_t mode_bits,
                   std::unique_ptr<OpenFile>* file) override {
    if (path == debug_) {
      ++debug_writes;
      // Opened through target(), so the probe doesn't pass through this function again. It is gone
      // at the end of the block, before the log itself is opened, so a lock it managed to take
      // isn't kept.
      std::unique_ptr<OpenFile> probe;
      if (target().Open(info_, OpenMode::kReadWrite, &probe) == kIoOk &&
          !probe->TryLock(kMessageBaseLockOffset, kMessageBaseLockLength)) {
        ++writes_while_locked;
      }
    }
    return target().OpenPath(path, mode, mode_bits, file);
  }
  // Counts the opens of the log's path, each standing for one write of gathered lines.
  int debug_writes = 0;
  int writes_while_locked = 0;

 private:
  std::string info_, debug_;
};

TEST_F(MessageBaseTest, TheDebugLogIsWrittenOnlyOnceTheLockIsLetGo) {
  LockWatchingFileSystem files(testing::Disk(), base_ + kMsgInfoFileName, dir_.File("DEBUG002.TKD"));
  // The log must write through the watching file system to be noticed; the fixture's own debug_
  // goes straight to the disk and to another file.
  DebugLog debug(clock_, files);
  debug.Enable(dir_.File("DEBUG002.TKD"));
  for (int i = 0; i < 2; ++i) {
    MessageLines lines;
    lines[1] = "one\r";
    MsgHdrRecord header = header_;
    ASSERT_TRUE(PostMsg(files, header, lines, 1, base_, true, debug).ok());
  }
  // Without this the next check would pass even if the log had never been written.
  EXPECT_GT(files.debug_writes, 0);
  EXPECT_EQ(files.writes_while_locked, 0);
  // Every step is still there, in order, the locked ones gathered in one write.
  const std::string log = dir_.Read("DEBUG002.TKD");
  // find gives the first occurrence, so the order checked below is that of the first of the two
  // posts.
  const size_t written = log.find("Writing MsgInfo.BBS");
  ASSERT_NE(written, std::string::npos);
  EXPECT_LT(log.find("Returned 0"), written);
  EXPECT_LT(written, log.find("Unlocking Message Base"));
  EXPECT_LT(log.find("Unlocking Message Base"), log.find("Finished PostMsg Function"));
}

}  // namespace
}  // namespace vdx
