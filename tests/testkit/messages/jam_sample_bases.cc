/*
 * Builds JAM bases on disk from the record encoders and reads a base's files back as raw bytes for
 * comparison. The writers gather header, text and index in strings and pass them to WriteFiles in
 * one go, so each stored offset is simply the size a string has reached. Message contents follow
 * from the loop index and fixed dates, so two runs give the same bytes. The path a writer returns
 * has no extension and is what JamBaseFiles takes.
 */
#include "tests/testkit/messages/jam_sample_bases.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "messages/jam_crc.h"
#include "messages/jam_records.h"
#include "platform/ascii.h"

namespace vdx::testing {
namespace {

std::string NameIn(const TempDir& dir, std::string_view name) { return dir.File(name); }

void WriteFiles(const TempDir& dir, std::string_view name, const std::string& header,
                const std::string& text, const std::string& index, const std::string& last_read) {
  const std::string n(name);
  dir.Write(n + ".jhr", header);
  dir.Write(n + ".jdt", text);
  dir.Write(n + ".jdx", index);
  dir.Write(n + ".jlr", last_read);
}

}  // namespace

std::string SampleJamReserved() {
  std::string reserved(JamFixedHeader::kReservedSize, '\0');
  // The cast keeps the low eight bits: the pattern starts 0xA5, 0xA8, 0xBF, so a writer that
  // clears or shifts the bytes shows up.
  for (size_t i = 0; i < reserved.size(); ++i) reserved[i] = static_cast<char>(0xA5 ^ (i * 13));
  return reserved;
}

std::string WriteEmptyJamBase(const TempDir& dir, std::string_view name, uint32_t base_msg_num) {
  JamFixedHeader fixed;
  fixed.DateCreated = 758030400;
  fixed.BaseMsgNum = base_msg_num;
  fixed.Reserved = SampleJamReserved();
  WriteFiles(dir, name, fixed.Encode(), "", "", "");
  return NameIn(dir, name);
}

std::string WriteFiftyMessageJamBase(const TempDir& dir, std::string_view name) {
  JamFixedHeader fixed;
  fixed.DateCreated = 758030400;
  fixed.ModCounter = 0xFFFFFFFF;  // the next change wraps it to 0
  fixed.BaseMsgNum = kSampleBaseMsgNum;
  fixed.Reserved = SampleJamReserved();
  std::string header, text, index;
  for (int i = 0; i < kSampleRecords; ++i) {
    const uint32_t number = kSampleBaseMsgNum + static_cast<uint32_t>(i);
    // At i = 10 the index still gets a record, since a message's place there is its number minus
    // BaseMsgNum; leaving it out would shift 511 and later. No header or text is written.
    if (number == 510) {
      index += JamIndexRecord{}.Encode();
      continue;
    }
    const std::string receiver = i % 3 == 0 ? "All" : "Sysop";
    const std::string msgid = "2:280/464 " + std::to_string(0x5f000000 + i);
    const std::vector<JamSubfield> subfields = {
        {JamSubfield::kSenderName, 0, "Caller " + std::to_string(i)},
        {JamSubfield::kReceiverName, 0, receiver},
        {JamSubfield::kSubject, 0, "Subject " + std::to_string(i)},
        {4, 0, msgid},
        {2000, 0, "TZUTC: 0100"},
    };
    // The filler varies the length: i = 0 adds none, i = 18 adds 306 % 300 = 6 letters "s".
    const std::string body = "Line of message " + std::to_string(number) + "\r" +
                             std::string(static_cast<size_t>(i * 17 % 300), 'a' + i % 26) +
                             "\r--- tosser\r";
    JamMessageHeader h;
    h.SubfieldLen = static_cast<uint32_t>(EncodeSubfields(subfields).size());
    h.MSGIDcrc = JamCrc(msgid);
    h.DateWritten = 758030400 + static_cast<uint32_t>(i) * 60;
    h.DateProcessed = h.DateWritten;
    h.MessageNumber = number;
    h.Attribute = kJamLocal | (number == 520 ? kJamDeleted : 0);
    // Taken before body is appended below, so it is where this text starts in the .jdt.
    h.TxtOffset = static_cast<uint32_t>(text.size());
    h.TxtLen = static_cast<uint32_t>(body.size());
    // The fixed header goes in front of these records in the .jhr, hence kSize: the first message
    // lies at kSize + 0.
    index += JamIndexRecord{JamCrc(receiver),
                            static_cast<uint32_t>(JamFixedHeader::kSize + header.size())}
                 .Encode();
    header += h.Encode() + EncodeSubfields(subfields);
    text += body;
    // 50 records less 510, skipped above, and 520 leave 48.
    if (number != 520) ++fixed.ActiveMsgs;
  }
  std::string last_read(32, '\0');
  for (size_t i = 0; i < last_read.size(); ++i) last_read[i] = static_cast<char>(i + 1);
  // The fixed header is encoded only now because the loop counted ActiveMsgs.
  WriteFiles(dir, name, fixed.Encode() + header, text, index, last_read);
  return NameIn(dir, name);
}

JamMessage SampleJamMessage() {
  JamMessage m;
  m.sender = "Vendax";
  m.receiver = "Orla Penwick";
  m.subject = "Vendax!";
  m.pid = "VENDAX; - 1.10";
  m.text = "Order from Alex Morgan\r\r--- VENDAX - 1.10\r";
  m.date_written = JamDate({1994, 1, 8, 12, 0, 0});
  return m;
}

std::map<std::string, std::string> JamBaseFiles(const std::string& base) {
  const auto lower = [](std::string text) {
    for (char& c : text) c = AsciiLower(c);
    return text;
  };
  std::map<std::string, std::string> files;
  const std::filesystem::path path(base);
  const std::string stem = lower(path.filename().string());
  for (const auto& entry : std::filesystem::directory_iterator(path.parent_path())) {
    const std::string name = lower(entry.path().filename().string());
    // Exactly four more characters than the stem: for "base", "base.jhr" passes and "base2.jhr"
    // does not.
    if (name.size() != stem.size() + 4 || !name.starts_with(stem)) continue;
    std::ifstream in(entry.path(), std::ios::binary);
    files[name.substr(stem.size())] =
        std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  return files;
}

}  // namespace vdx::testing
