// Posting into JAM bases: the bytes of a new message read back at their offsets, a base of
// other programs' messages kept byte for byte, damaged bases refused untouched, a failing
// write taken back, and the lock on the first byte of .JHR shared with other programs.
#include "messages/jam_base.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>

#include "messages/jam_base_reader.h"
#include "messages/jam_crc.h"
#include "platform/clock.h"
#include "platform/debug_log.h"
#include "records/binary_fields.h"
#include "tests/testkit/faulty_file_system.h"
#include "tests/testkit/other_process_lock.h"
#include "tests/testkit/messages/jam_sample_bases.h"
#include "tests/testkit/temp_dir.h"

namespace vdx {
namespace {

using testing::Disk;
using testing::JamBaseFiles;
using Files = std::map<std::string, std::string>;

// One failure per file that is missing, unexpected or different, naming the first byte
// that differs (the files are too long to print).
void ExpectSameFiles(const Files& expected, const Files& got) {
  // The first pass goes over the expected files and catches those gone or changed; a missing file
  // is reported and the rest are still compared.
  for (const auto& [extension, bytes] : expected) {
    const auto it = got.find(extension);
    if (it == got.end()) {
      ADD_FAILURE() << extension << " is gone";
      continue;
    }
    if (it->second == bytes) continue;
    // Stops at the end of the shorter file, so when one is only a longer copy of the other, the
    // byte named is the shorter one's size.
    size_t at = 0;
    while (at < bytes.size() && at < it->second.size() && bytes[at] == it->second[at]) ++at;
    ADD_FAILURE() << extension << " differs from byte " << at << " (" << bytes.size() << " -> "
                  << it->second.size() << " bytes)";
  }
  // The second pass catches files that only the result has, such as a .jdt made by a post that
  // should have left nothing behind.
  for (const auto& [extension, bytes] : got) {
    if (!expected.contains(extension)) ADD_FAILURE() << extension << " was made";
  }
}

// Shared by the posting tests: a temporary directory, a virtual clock and the debug log that a
// post asks for.
class JamPosting : public ::testing::Test {
 protected:
  // Members are initialised in the order they are declared, so clock_ has to stay above debug_,
  // which is built from it.
  JamPosting() : debug_(clock_, Disk()) {}

  // Posts the same sample message each time; a test hands in its own file system to make writes
  // fail or to watch the opens.
  JamPostResult Post(const std::string& base, FileSystem& files = Disk()) {
    return PostJamMessage(files, base, testing::SampleJamMessage(), debug_);
  }
  // Reads the base back from the real disk, whatever file system the post used. The count is of
  // messages with a header, so removed index records are not in it. A failed ASSERT here leaves
  // only this helper, and the calling test goes on.
  void ExpectWhole(const std::string& base, size_t messages) {
    JamBaseContents contents;
    ASSERT_TRUE(ReadJamBase(Disk(), base, &contents).ok());
    for (const std::string& fault : JamBaseFaults(contents)) ADD_FAILURE() << fault;
    EXPECT_EQ(contents.messages.size(), messages);
  }

  testing::TempDir dir_;
  VirtualClock clock_;
  DebugLog debug_;
};

// Checks the raw bytes rather than what the reader makes of them, so an error shared by writer and
// reader cannot hide.
TEST_F(JamPosting, ANewMessageInAnEmptyBaseLiesAtItsOffsets) {
  const std::string base = testing::WriteEmptyJamBase(dir_, "general");
  const JamPostResult posted = Post(base);
  ASSERT_EQ(posted.code, JamPostCode::kPosted) << posted.reason;
  EXPECT_EQ(posted.number, 1u);
  const Files files = JamBaseFiles(base);
  const std::string& jhr = files.at(".jhr");
  const JamMessage m = testing::SampleJamMessage();

  // Fixed header: one active message, one change, everything else as it was.
  EXPECT_EQ(jhr.substr(0, 4), std::string("JAM\0", 4));
  EXPECT_EQ(GetU32(jhr, 8), 1u);   // ModCounter
  EXPECT_EQ(GetU32(jhr, 12), 1u);  // ActiveMsgs
  EXPECT_EQ(GetU32(jhr, 20), 1u);  // BaseMsgNum
  // The reserved part fills the fixed header from byte 24 to 1023 and must come through the
  // rewrite of the counters unchanged.
  EXPECT_EQ(jhr.substr(24, 1000), testing::SampleJamReserved());

  // The message header at 1024, then its subfields.
  const std::string h = jhr.substr(1024);
  // Each subfield is a 16-bit LoID, a 16-bit HiID and a 32-bit data length, low byte first, then
  // the data without a terminator. The explicit length of 8 keeps the zero bytes, at which a plain
  // literal would end.
  const std::string subfields = std::string("\x02\0\0\0\x06\0\0\0", 8) + "Vendax" +
                                std::string("\x03\0\0\0\x0C\0\0\0", 8) + "Orla Penwick" +
                                std::string("\x06\0\0\0\x07\0\0\0", 8) + "Vendax!" +
                                std::string("\x07\0\0\0\x0E\0\0\0", 8) + "VENDAX; - 1.10";
  // The subfields come to 4 * 8 + 6 + 12 + 7 + 14 = 71 bytes, and nothing may follow them.
  ASSERT_EQ(h.size(), 76 + subfields.size());
  EXPECT_EQ(h.substr(0, 4), std::string("JAM\0", 4));
  EXPECT_EQ(GetU16(h, 4), 1);  // Revision
  // Pairs of an offset in the message header and the 32-bit value there. Absent CRCs are stored as
  // 0xFFFFFFFF, not 0. The text offset is 0 because .JDT was empty, and 758030400 is 1994-01-08
  // 12:00:00 in seconds since 1970.
  const std::pair<size_t, uint32_t> words[] = {
      {8, static_cast<uint32_t>(subfields.size())},  // SubfieldLen
      {12, 0},           {16, 0xFFFFFFFF}, {20, 0xFFFFFFFF},  // TimesRead, MSGIDcrc, REPLYcrc
      {24, 0},           {28, 0},          {32, 0},           // replies
      {36, 758030400},   {40, 0},          {44, 0},           // dates
      {48, 1},           {52, 0x00800005}, {56, 0},           // number, attributes
      {60, 0},           {64, static_cast<uint32_t>(m.text.size())},  // TxtOffset, TxtLen
      {68, 0xFFFFFFFF},  {72, 0},                             // PasswordCRC, Cost
  };
  for (const auto& [offset, value] : words) EXPECT_EQ(GetU32(h, offset), value) << offset;
  EXPECT_EQ(h.substr(76), subfields);
  EXPECT_EQ(files.at(".jdt"), m.text);
  // Low byte first: the addressee's CRC 0xB61A5D44, then the header offset 0x400, which is 1024,
  // just past the fixed header.
  EXPECT_EQ(files.at(".jdx"), std::string("\x44\x5D\x1A\xB6\x00\x04\0\0", 8));
  // Posting adds no last-read record.
  EXPECT_EQ(files.at(".jlr"), "");
  ExpectWhole(base, 1);
}

// Three posts in a row into a base with a removed record, a deleted message and a counter about to
// wrap. The old content must remain as a prefix of the grown files, apart from two counters in the
// fixed header.
TEST_F(JamPosting, OtherProgramsMessagesStayByteForByte) {
  const std::string base = testing::WriteFiftyMessageJamBase(dir_, "general");
  const Files before = JamBaseFiles(base);
  for (uint32_t n = 0; n < 3; ++n) {
    const JamPostResult posted = Post(base);
    ASSERT_EQ(posted.code, JamPostCode::kPosted) << posted.reason;
    // Numbers follow the index records, not the messages left: 500 + 50 gives 550 for the first
    // post, although only 49 messages have a header.
    EXPECT_EQ(posted.number, testing::kSampleBaseMsgNum + testing::kSampleRecords + n);
  }
  const Files after = JamBaseFiles(base);
  EXPECT_EQ(after.at(".jlr"), before.at(".jlr"));
  for (const char* extension : {".jdt", ".jdx"}) {
    EXPECT_EQ(after.at(extension).substr(0, before.at(extension).size()), before.at(extension))
        << extension;
  }
  const std::string& old_jhr = before.at(".jhr");
  const std::string& new_jhr = after.at(".jhr");
  // The three comparisons on .JHR leave out just bytes 8 to 15, ModCounter and ActiveMsgs, the
  // only old bytes a post may change.
  EXPECT_EQ(new_jhr.substr(1024, old_jhr.size() - 1024), old_jhr.substr(1024));
  EXPECT_EQ(new_jhr.substr(0, 8), old_jhr.substr(0, 8));
  // The sample starts at 0xFFFFFFFF, so three posts take it through 0 and 1 to 2.
  EXPECT_EQ(GetU32(new_jhr, 8), 2u) << "ModCounter wraps from 0xFFFFFFFF";
  // The sample's 48 are its 50 records less the removed one and the deleted one; the deleted
  // message still has a header, hence 49 in the count of messages below.
  EXPECT_EQ(GetU32(new_jhr, 12), 48u + 3);
  EXPECT_EQ(new_jhr.substr(16, 1024 - 16), old_jhr.substr(16, 1024 - 16));

  JamBaseContents contents;
  ASSERT_TRUE(ReadJamBase(Disk(), base, &contents).ok());
  for (const std::string& fault : JamBaseFaults(contents)) ADD_FAILURE() << fault;
  ASSERT_EQ(contents.messages.size(), 49u + 3);
  const JamStoredMessage& last = contents.messages.back();
  EXPECT_EQ(last.number, 552u);
  EXPECT_EQ(last.header.MessageNumber, 552u);
  EXPECT_EQ(SubfieldText(last.subfields, JamSubfield::kReceiverName), "Orla Penwick");
  EXPECT_EQ(last.text, testing::SampleJamMessage().text);
}

// The name asked for differs in case from the .JHR on disk, and the new files must follow the one
// on disk.
TEST_F(JamPosting, FilesAreFoundWithoutRegardToCaseAndMissingOnesMadeInTheirCase) {
  struct Case {
    const char* jhr;
    const char* asked;
    const char* made;
  };
  for (const Case& c : {Case{"general.jhr", "GENERAL", "general.jdt"},
                        Case{"SALES.JHR", "sales", "SALES.JDT"}}) {
    SCOPED_TRACE(c.jhr);
    testing::TempDir dir;
    JamFixedHeader fixed;
    // A fixed header alone is a valid empty base; the post has to make the other files itself.
    dir.Write(c.jhr, fixed.Encode());
    const JamPostResult posted = PostJamMessage(Disk(), dir.File(c.asked), testing::SampleJamMessage(), debug_);
    ASSERT_EQ(posted.code, JamPostCode::kPosted) << posted.reason;
    EXPECT_EQ(dir.Read(c.made), testing::SampleJamMessage().text);
    // All four files exist now, the last-read file too, though the post has nothing to put in it.
    EXPECT_EQ(JamBaseFiles(dir.File(c.asked)).size(), 4u);
  }
}

// Each case damages one thing in a good base, writes it to disk and expects a refusal that names
// the damage and changes no byte.
TEST_F(JamPosting, ADamagedBaseIsRefusedAndLeftAsItWas) {
  // The returned function captures by copy, since offset and value are gone once set_u32 returns.
  const auto set_u32 = [](size_t offset, uint32_t value) {
    return [=](Files& f) { PutU32(f[".jhr"], offset, value); };
  };
  // Offsets into the sample base: its last index record (number 549) and that header.
  const auto last_header = [](Files& f) -> size_t { return GetU32(f[".jdx"], f[".jdx"].size() - 4); };
  // Most cases strike the end of the base, where a new message would be appended. Cutting one byte
  // from .JDT or .JHR is enough, because the last message's text and subfields reach to the end of
  // those files. Cutting .JHR at the last header + 40 leaves a part of its 76 bytes.
  const struct {
    const char* what;
    std::function<void(Files&)> damage;
    const char* reason;
  } cases[] = {
      {"signature JAN", [](Files& f) { f[".jhr"][2] = 'N'; }, "does not start with \"JAM\""},
      {".JHR shorter than the fixed header", [](Files& f) { f[".jhr"].resize(1000); },
       "shorter than its fixed header"},
      {"index of a partial record", [](Files& f) { f[".jdx"].resize(f[".jdx"].size() - 3); },
       "not whole 8-byte records"},
      {"index shorter than ActiveMsgs", set_u32(12, 51), "holds 50 records, the fixed header counts 51"},
      {"last header past .JHR",
       [&](Files& f) { f[".jhr"].resize(last_header(f) + 40); }, "past the end of .JHR"},
      {"last record pointing past .JHR",
       [](Files& f) { PutU32(f[".jdx"], f[".jdx"].size() - 4, 0x00FFFFFF); }, "past the end of .JHR"},
      {"last header not a header",
       [&](Files& f) { f[".jhr"][last_header(f)] = 'X'; }, "not a message header"},
      {"last header numbered otherwise",
       [&](Files& f) { PutU32(f[".jhr"], last_header(f) + 48, 7); }, "its header says message 7"},
      {"last text past .JDT", [](Files& f) { f[".jdt"].resize(f[".jdt"].size() - 1); },
       "past the end of .JDT"},
      {"last subfields past .JHR", [](Files& f) { f[".jhr"].resize(f[".jhr"].size() - 1); },
       "subfields run past the end"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    testing::TempDir dir;
    const std::string base = testing::WriteFiftyMessageJamBase(dir, "general");
    Files damaged = JamBaseFiles(base);
    c.damage(damaged);
    for (const auto& [extension, bytes] : damaged) dir.Write("general" + extension, bytes);
    const JamPostResult result = Post(base);
    EXPECT_EQ(result.code, JamPostCode::kDamaged);
    EXPECT_NE(result.reason.find(c.reason), std::string::npos) << result.reason;
    // Compared with the damaged files, not the good ones: a refused post must not repair anything
    // either.
    ExpectSameFiles(damaged, JamBaseFiles(base));
  }
}

// A stray .JDT does not make a base; only the .JHR decides. The post must neither touch that file
// nor make the others beside it.
TEST_F(JamPosting, WithoutAHeaderFileThereIsNoBaseAndNothingIsMade) {
  dir_.Write("general.jdt", "");
  const JamPostResult result = Post(dir_.File("general"));
  EXPECT_EQ(result.code, JamPostCode::kNotFound);
  EXPECT_EQ(result.reason, dir_.File("general") + ".JHR not found");
  ExpectSameFiles(Files{{".jdt", ""}}, JamBaseFiles(dir_.File("general")));
}

TEST_F(JamPosting, AFailedWriteAtAnyStepLeavesTheBaseAsItWas) {
  // Writes of a post: the text, the header with its subfields, the index record, the
  // counters of the fixed header.
  for (const bool fifty : {false, true}) {
    testing::TempDir dir;
    const std::string base = fifty ? testing::WriteFiftyMessageJamBase(dir, "general")
                                   : testing::WriteEmptyJamBase(dir, "general");
    // The rounds share one base, so each relies on the one before having been undone in full.
    for (int nth = 1; nth <= 4; ++nth) {
      SCOPED_TRACE(std::to_string(nth) + (fifty ? " of fifty" : " of empty"));
      const Files before = JamBaseFiles(base);
      testing::FaultyFileSystem faulty(Disk());
      faulty.FailWrite(nth);
      EXPECT_EQ(Post(base, faulty).code, JamPostCode::kIoError);
      // Shows that the nth write was reached and failed; if a post made fewer writes, the later
      // rounds would prove nothing.
      EXPECT_EQ(faulty.failed().size(), 1u);
      ExpectSameFiles(before, JamBaseFiles(base));
    }
    // The post lengthens the files by 42 text bytes, 143 of header and 8 of index.
    for (uint64_t room : {0u, 20u, 100u, 190u}) {
      // Here the disk fills up after a number of bytes, so a write can stop partway and leave a
      // piece at the end of a file, which has to be cut off again.
      SCOPED_TRACE(room);
      const Files before = JamBaseFiles(base);
      testing::FaultyFileSystem faulty(Disk());
      faulty.DiskFullAfter(room);
      EXPECT_EQ(Post(base, faulty).code, JamPostCode::kIoError);
      ExpectSameFiles(before, JamBaseFiles(base));
    }
    // After all the failures the same base still takes a post, so nothing left behind stands in
    // its way, a lock included.
    EXPECT_EQ(Post(base).code, JamPostCode::kPosted);
  }
}

TEST_F(JamPosting, MissingFilesMadeByAFailedPostAreRemovedAgain) {
  dir_.Write("general.jhr", JamFixedHeader{}.Encode());
  testing::FaultyFileSystem faulty(Disk());
  // The second write is the message header. By then the text is already in a .JDT that this post
  // made, so undoing means removing the file, not just shortening it.
  faulty.FailWrite(2);
  EXPECT_EQ(Post(dir_.File("general"), faulty).code, JamPostCode::kIoError);
  ExpectSameFiles(Files{{".jhr", JamFixedHeader{}.Encode()}}, JamBaseFiles(dir_.File("general")));
}

// Other programs that write to JAM bases lock one byte at offset 0 of .JHR, so a post has to
// respect exactly that range.
TEST_F(JamPosting, ALockOnTheFirstByteHeldByAnotherProcessRefusesThePost) {
  const std::string base = testing::WriteFiftyMessageJamBase(dir_, "general");
  const Files before = JamBaseFiles(base);
  {
    // The braces bound the lock's life: it must be gone before the later posts, which expect to
    // succeed.
    testing::OtherProcessLock lock(base + ".jhr", 0, 1);
    ASSERT_TRUE(lock.ok());
    const JamPostResult result = Post(base);
    EXPECT_EQ(result.code, JamPostCode::kLocked);
    EXPECT_NE(result.reason.find("locked by another writer"), std::string::npos);
    ExpectSameFiles(before, JamBaseFiles(base));
  }
  {
    // A lock past the first byte is not the writers' lock.
    testing::OtherProcessLock lock(base + ".jhr", 1, 1023);
    ASSERT_TRUE(lock.ok());
    EXPECT_EQ(Post(base).code, JamPostCode::kPosted);
  }
  EXPECT_EQ(Post(base).code, JamPostCode::kPosted) << "the lock is free again";
  // Two of the three posts went through; the refused one must not count.
  ExpectWhole(base, 49 + 2);
}

TEST_F(JamPosting, TheDoorHoldsTheLockWhileItPosts) {
  // Another process trying the writers' lock while the post writes finds it taken.
  const std::string base = testing::WriteEmptyJamBase(dir_, "general");
  // Looks in from inside the post: the override runs each time the post opens a file, and tries
  // the lock at the moment the .JDT is opened.
  struct Probe : testing::FaultyFileSystem {
    using FaultyFileSystem::FaultyFileSystem;
    IoError OpenPath(std::string_view path, OpenMode mode, mode_t bits,
                     std::unique_ptr<OpenFile>* file) override {
      // The .JDT opened for writing marks the point where the post is about to change the base, so
      // the lock must already be held by then.
      if (mode == OpenMode::kReadWrite && path.ends_with(".jdt")) {
        testing::OtherProcessLock other(jhr, 0, 1);
        // Stays false if no such open happens, so the test fails rather than passing unproved.
        taken_while_posting = !other.ok();
      }
      return FaultyFileSystem::OpenPath(path, mode, bits, file);
    }
    std::string jhr;
    bool taken_while_posting = false;
  } probe(Disk());
  // Set after construction because the inherited constructors know nothing of this field; it must
  // be in place before the post.
  probe.jhr = base + ".jhr";
  EXPECT_EQ(Post(base, probe).code, JamPostCode::kPosted);
  EXPECT_TRUE(probe.taken_while_posting);
  // The same lock that was refused during the post must now be granted.
  testing::OtherProcessLock after(base + ".jhr", 0, 1);
  EXPECT_TRUE(after.ok()) << "let go after the post";
}

}  // namespace
}  // namespace vdx
