// Writes the seed inputs of every fuzz target: the files the door ships and the sample node's
// files, made by the same code as the real ones, and a few inputs that reach each target's
// harder paths. Usage: make_fuzz_seeds SOURCE_DIR OUT_DIR (OUT_DIR/<target>/ is made).

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "fuzz/fuzz_input.h"
#include "fuzz/sealing_key.h"
#include "messages/hudson_records.h"
#include "messages/jam_crc.h"
#include "messages/jam_records.h"
#include "records/config_record.h"
#include "records/exit_info.h"
#include "records/item_record.h"
#include "sealing/sealed_records.h"
#include "tests/fixtures/records/exitinfo_fixtures.h"
#include "tools/builders/sample_node.h"

namespace {

namespace fs = std::filesystem;
using namespace std::string_literals;
using vdx::fuzz::JoinParts;

// A file that cannot be opened gives an empty string, not an error.
std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

// Collects seed files under one root and remembers whether any write failed. A failure does not
// stop the seeds that follow; main turns it into the exit code at the end.
class Seeds {
 public:
  explicit Seeds(fs::path out) : out_(std::move(out)) {}

  // Writes bytes to OUT_DIR/target/name. The file is truncated first, so a repeated run replaces
  // its seeds, and two seeds of one target need different names.
  void Add(const std::string& target, const std::string& name, const std::string& bytes) {
    const fs::path dir = out_ / target;
    // Does nothing when the directory exists. If it cannot be made this overload throws, so that
    // failure does not go through ok_.
    fs::create_directories(dir);
    std::ofstream file(dir / name, std::ios::binary | std::ios::trunc);
    file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!file) {
      std::fprintf(stderr, "cannot write %s\n", (dir / name).c_str());
      ok_ = false;
    }
  }
  bool ok() const { return ok_; }

 private:
  fs::path out_;
  bool ok_ = true;
};

struct OldLayout {
  vdx::testing::OldExitInfo layout;
  const char* name;
  const char* options;  // the dorinfo target's option byte: the BBS's environment
};

// Each row yields three seeds in main: the record beside a drop file for dorinfo, the bare record
// for exitinfo_convert, and the record paired with the sample node's EXITINFO.BBS as "-changed".
// The five rows make fifteen files, and a new layout needs only a row here.
const OldLayout kOldLayouts[] = {
    {vdx::testing::OldExitInfo::kRa110, "ra110", "\x04"},
    {vdx::testing::OldExitInfo::kQbbs275, "qbbs275", "\x01"},
    {vdx::testing::OldExitInfo::kQbbs276, "qbbs276", "\x01"},
    {vdx::testing::OldExitInfo::kQbbs280, "qbbs280", "\x01"},
    {vdx::testing::OldExitInfo::kSbbs117, "sbbs117", "\x02"},
};

// Starts from Blank(), so fields not set here keep their blank values. Money is given in cents:
// 2500 is 25.00, 1000 is 10.00 and 350 is 3.50.
vdx::ItemRecord SampleItem() {
  vdx::ItemRecord item = vdx::ItemRecord::Blank();
  item.Name = "One year of full access";
  item.Amount = vdx::Real48::FromCents(2500);
  item.MarkUp = vdx::Real48::FromCents(1000);
  item.Shipping = vdx::Real48::FromCents(350);
  item.ShipTo = true;
  item.SecLevel = 100;
  item.ExpiryDays = 365;
  // Sets the lowest bit of the first byte and the highest bit of the third, leaving the second and
  // fourth clear, so both ends of a flag byte are used.
  item.FlagsFirst = {0x01, 0, 0x80, 0};
  item.External = "upgrade.sh *N";
  item.MinSecLevel = 10;
  item.NoKill = 1;
  item.PostBill = 2;
  item.ThankMsg = item.SysopMsg = item.ReceiptMsg = true;
  item.NetCredits = 500;
  return item;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: make_fuzz_seeds SOURCE_DIR OUT_DIR\n");
    return 2;
  }
  const fs::path source = argv[1];
  Seeds seeds(argv[2]);

  // Drop files: the sample node's, local and remote, and every old EXITINFO.BBS layout.
  const std::string exitinfo = vdx::SampleExitInfo();
  seeds.Add("dorinfo", "local", JoinParts({vdx::SampleDorinfo(false), exitinfo, "\x04"}));
  seeds.Add("dorinfo", "remote", JoinParts({vdx::SampleDorinfo(true), exitinfo, ""}));
  // The drop file stops after two lines while the exit record beside it is complete, so the reader
  // runs out of lines early.
  seeds.Add("dorinfo", "short-lines", JoinParts({"BBS\r\nSYS\r\n", exitinfo, ""}));
  seeds.Add("drop_file", "door32-local", JoinParts({vdx::SampleDoor32Sys(0, 0), "\x00"}));
  seeds.Add("drop_file", "door32-socket", JoinParts({vdx::SampleDoor32Sys(2, 5), "\x06"}));
  seeds.Add("drop_file", "doorsys-52", JoinParts({vdx::SampleDoorSys("COM0:"), "\x01"}));
  seeds.Add("drop_file", "doorsys-31", JoinParts({vdx::SampleDoorSys("COM1:", true), "\x07"}));
  for (const OldLayout& old : kOldLayouts) {
    const std::string record = vdx::testing::MakeOldExitInfo(old.layout);
    seeds.Add("dorinfo", old.name, JoinParts({vdx::SampleDorinfo(false), record, old.options}));
    seeds.Add("exitinfo_convert", old.name, record);
    seeds.Add("exitinfo_convert", std::string(old.name) + "-changed", JoinParts({record, exitinfo}));
  }

  // The data files.
  seeds.Add("config_record", "defaults", vdx::ConfigRecord::Defaults().Encode());
  seeds.Add("config_record", "sample", vdx::SampleVendaxCfg());
  const std::string item = SampleItem().Encode();
  seeds.Add("item_record", "one", item);
  seeds.Add("item_record", "blank-and-one", vdx::ItemRecord::Blank().Encode() + item);
  std::string eleven;
  for (int i = 0; i < 11; ++i) eleven += item;
  // Pages hold ten items, so the eleventh falls on page 2, which the item_record target loads as
  // well as page 1. The 100 extra bytes test what happens to a tail behind the last full item.
  seeds.Add("item_record", "two-pages", eleven + item.substr(0, 100));
  seeds.Add("language_record", "dist", ReadFile(source / "dist" / "VENDAX.LAN"));

  // Screens: the shipped ones, and one with every control code and macro.
  const std::string codes =
      "\x0c\x04Hello \x06" "A from \x06" "B, level \x06" "O\r\n"
      "\x0b" "I \x0b" "J \x0b" "O \x0b" "R \x0b[1F colour \x0b]001\r\n"
      "\x1b[1;33mbold\x1b[0m \x1b[2J\x1b[10;5H\x1b[s\x1b[u\x1b[K\x05\x17\x01\x02\x03\r\n";
  // Sixty lines run past two screens of 25 rows, so the text has to be paged more than once.
  std::string long_screen;
  for (int i = 0; i < 60; ++i) long_screen += "line " + std::to_string(i) + "\r\n";
  // The s suffix keeps the option bytes' leading zero; without it the literal would be read as a C
  // string and end before its first byte.
  seeds.Add("show_file", "codes", JoinParts({codes, "\r", "\x00\x0f\x0e"s}));
  seeds.Add("show_file", "paged", JoinParts({long_screen, "Yn\r", "\x02\x07\x0c"}));
  seeds.Add("show_file", "more-hotkey", JoinParts({long_screen, "Q", "\x0c\x07\x0c"}));
  for (const auto& entry : fs::directory_iterator(source / "dist")) {
    const std::string ext = entry.path().extension().string();
    if (ext != ".ANS" && ext != ".ASC") continue;
    const std::string screen = ReadFile(entry.path());
    seeds.Add("show_file", entry.path().filename().string(), screen);
    // The .ANS screens serve local_ansi as well, while the .ASC ones go to show_file alone. The
    // extension test is case-sensitive.
    if (ext == ".ANS") seeds.Add("local_ansi", entry.path().filename().string(), screen);
  }
  // Includes a write at row 25, column 80 and a move to 99;99, the places where a cursor could
  // leave the screen, which the target checks for.
  seeds.Add("local_ansi", "sequences",
            "\x1b[0;1;37;40mA\x1b[5;31mB\x1b[2J\x1b[25;80Hx\x1b[A\x1b[B\x1b[C\x1b[D\x1b[s"
            "\x1b[1;1f\x1b[u\x1b[K\x1b[99;99H\x1b[0J\r\n\b\x07\x1b[=7h\x1b[?25l");

  // The caller's telnet bytes and the sysop's terminal keys.
  seeds.Add("telnet_filter", "negotiation",
            "\xff\xfb\x01\xff\xfb\x03\xff\xfd\x18\xff\xfa\x18\x00VT100\xff\xf0hi\r\n\r\x00"s
            "\xff\xff\xff\xf1\xff\xfa\x1f\x00\x50\x00\x19\xff\xff\xff\xf0x"s);
  // Near the end one sequence is broken off by the next ESC, and that one by a byte above 127, so
  // the filter also meets sequences that are never completed.
  seeds.Add("caller_key_filter", "keys",
            "P\x1bOP1\x1b[11~\x1b[A\x1b\x1b[1;5C\x1b\rq\x1b[?25h\x1bO\x1b[\x82x");
  // The literal is split before the c because a hex escape takes every hex digit after it:
  // unsplit, \x1bc would be a single escape. Several sequences match the bindings of the
  // key_decoder target, such as \x1bOP for kf1 and \x1b[3~ for kdch1.
  seeds.Add("key_decoder", "xterm",
            "a\x1bOP\x1b[15~\x1b[1;5A\x1b[3~\x1b\x1b[Z\x1b" "c\x7f\r\n\t");
  // Holds the older mouse report and the newer one that starts with "<". In the older form a
  // coordinate is sent as its value plus 32, so "!" (33) means 1, the lowest row and column the
  // target accepts.
  seeds.Add("key_decoder", "mouse", "\x1b[M !!\x1b[<0;10;5M\x1b[<0;10;5m\x1b[<64;1;1M");
  // Characters of two, three and four bytes, then a lead byte with nothing after it. The target
  // fails if that last byte is still held back once the Esc delay has passed.
  seeds.Add("key_decoder", "utf8", "\xc3\xa9\xe2\x96\x88\xf0\x9f\x98\x80\xc3");
  // The target reads UTF-8 when bit 0 of the option byte is clear, so 1 selects CP437.
  seeds.Add("key_decoder", "cp437", JoinParts({"\x82\x8a\xdb\x1b[A", "\x01"}));

  // The sysop's bad-card list and numbers.
  const std::string bad_cards =
      "; cards reported stolen\r\n4111-1111-1111-1111\r\n5500 0000 0000 0004\r\n"
      "3400/0000\\0000009\r\n601100*\r\n*\r\n\r\n\x1a" "4012888888881881\r\n";
  for (const char* number : {"4111 1111 1111 1111", "6011000990139424", "4012888888881881",
                             "4111111111111112", "12345", ""}) {
    seeds.Add("bad_cards", std::string("number-") + std::to_string(std::string(number).size()) +
                               number[0], JoinParts({bad_cards, number}));
  }

  seeds.Add("bad_cards", "dist", JoinParts({ReadFile(source / "dist" / "BADCARDS.LST"),
                                            "4000 0012 3456 7899"}));

  // Message templates, line by line, with a caller's record, an item and card details.
  const std::string card_details =
      "ALEX MORGAN\n4111 1111 1111 1111 - *FAILED*\n12/29\n555 0101\n06-30-94\nVISA Card\n"
      "12 Harbour Road\nPort Saint Mary\nPSM 4";
  for (const auto& entry : fs::directory_iterator(source / "dist")) {
    if (entry.path().extension() != ".MSG") continue;
    const std::string text = ReadFile(entry.path());
    // Counts lines from 0 within each file, blank ones included, so the number in a seed's name
    // finds its line in the template.
    int number = 0;
    for (size_t at = 0; at < text.size(); ++number) {
      // A last line without a newline makes find return npos, and min turns that into the text's
      // size. For "A\nB" the lines are 0 to 1 and 2 to 3, then at becomes 4 and the loop ends. The
      // newline is left out of the seed, but a carriage return before it stays.
      const size_t end = std::min(text.find('\n', at), text.size());
      seeds.Add("template_codes", entry.path().stem().string() + "-" + std::to_string(number),
                JoinParts({text.substr(at, end - at), card_details, exitinfo, item, "\x03"}));
      at = end + 1;
    }
  }

  // Hudson message base records: a header, the counters, a text.
  vdx::MsgHdrRecord header;
  header.MsgNum = 12;
  header.StartBlock = 3;
  header.NumBlocks = 2;
  header.MsgAttr = vdx::MsgHdrRecord::kPrivateBit | vdx::MsgHdrRecord::kLocalBit;
  header.Board = 1;
  header.PostTime = "12:00";
  header.PostDate = "01-08-94";
  header.WhoTo = "Orla Quinn";
  header.WhoFrom = "Vendax";
  header.Subject = "New order";
  seeds.Add("hudson_records", "header", header.Encode());
  // Agrees with the header above: 12 is the highest message number, and all 12 messages are
  // counted in the first board's slot.
  vdx::MsgInfoRecord info;
  info.LowMsg = 1;
  info.HighMsg = 12;
  info.TotalMsgs = 12;
  info.ActiveMsgs[0] = 12;
  seeds.Add("hudson_records", "info", info.Encode());
  // Each run of 300 is longer than the 255 characters a Hudson text block can hold, so the text
  // must be cut in the middle of a run and joined again.
  seeds.Add("hudson_records", "text", std::string(300, 'x') + "\r" + std::string(300, 'y'));

  // Message bases for a post: empty, holding one message, and with a counter at its end.
  const std::string message = "Thank you for your order.\rIt reaches the sysop today.\r";
  seeds.Add("message_base", "empty",
            JoinParts({std::string(vdx::MsgInfoRecord::kSize, '\0'), "", "", "", "", message, "\x01"}));
  vdx::MsgInfoRecord one_info;
  one_info.LowMsg = one_info.HighMsg = one_info.TotalMsgs = 1;
  one_info.ActiveMsgs[0] = 1;
  // Reuses the names, date and subject of the header above; only the number and the block range
  // change, to fit a base whose single text block is block 0.
  vdx::MsgHdrRecord first = header;
  first.MsgNum = 1;
  first.StartBlock = 0;
  first.NumBlocks = 1;
  // In the order the message_base seeds pass them: counters, index, header, text, receiver index.
  // "First" is short enough for one block, so taking element 0 agrees with NumBlocks.
  const std::string one_base[] = {one_info.Encode(), vdx::MsgIdxRecord{1, 1}.Encode(), first.Encode(),
                                  vdx::EncodeTextBlocks("First\r")[0],
                                  vdx::MsgToIdxRecord{first.WhoTo}.Encode()};
  seeds.Add("message_base", "one",
            JoinParts({one_base[0], one_base[1], one_base[2], one_base[3], one_base[4], message, "\x01"}));
  seeds.Add("message_base", "one-other-board",
            JoinParts({one_base[0], one_base[1], one_base[2], one_base[3], one_base[4], message, "\xc8"}));
  // The index and header files hold two records while the counters still say one, and the text
  // file ends in 7 stray bytes, as if an earlier post had stopped partway.
  seeds.Add("message_base", "left-overs",
            JoinParts({one_base[0], one_base[1] + one_base[1], one_base[2] + one_base[2],
                       one_base[3] + "partial", one_base[4], message, "\x01"}));
  vdx::MsgInfoRecord full = one_info;
  // One below 65535, the largest 16-bit number, so a single message number is left. The other
  // counters still describe one message.
  full.HighMsg = 65534;
  seeds.Add("message_base", "nearly-full",
            JoinParts({full.Encode(), one_base[1], one_base[2], one_base[3], one_base[4], message, "\x01"}));

  // JAM bases for a post: empty, holding two messages (one deleted), and without its other files.
  vdx::JamFixedHeader jam_fixed;
  seeds.Add("jam_records", "empty", JoinParts({jam_fixed.Encode(), "", "", message, ""}));
  // Differs from "empty" only in the option byte: with 1 the jam_records target does not write
  // .jdx and .jdt at all, where "empty" gives them zero length.
  seeds.Add("jam_records", "header-only", JoinParts({jam_fixed.Encode(), "", "", message, "\x01"}));
  std::string jam_headers, jam_index, jam_texts;
  for (uint32_t n = 1; n <= 2; ++n) {
    const std::vector<vdx::JamSubfield> subfields = {{vdx::JamSubfield::kSenderName, 0, "Vendax"},
                                                     {vdx::JamSubfield::kReceiverName, 0, "Sysop"}};
    vdx::JamMessageHeader h;
    // The header has to state the encoded size of the subfields that follow it, as a reader finds
    // the next header by it.
    h.SubfieldLen = static_cast<uint32_t>(vdx::EncodeSubfields(subfields).size());
    h.MessageNumber = n;
    h.Attribute = vdx::kJamLocal | (n == 1 ? vdx::kJamDeleted : 0);
    // Taken before this message's text is appended, so it points at the text's start: 0 for the
    // first message and 6 for the second. TxtLen is 6 because "Text1" and its carriage return are
    // six bytes.
    h.TxtOffset = static_cast<uint32_t>(jam_texts.size());
    h.TxtLen = 6;
    // Must come before jam_headers grows, as the offset is where this header will start, counted
    // from the start of the file: kSize for the first, kSize plus the first header and its
    // subfields for the second. The CRC is of the same name as the receiver subfield.
    jam_index += vdx::JamIndexRecord{vdx::JamCrc("Sysop"),
                                     static_cast<uint32_t>(vdx::JamFixedHeader::kSize + jam_headers.size())}
                     .Encode();
    jam_headers += h.Encode() + vdx::EncodeSubfields(subfields);
    jam_texts += "Text" + std::to_string(n) + "\r";
  }
  // One and not two, because message 1 carries the deleted attribute.
  jam_fixed.ActiveMsgs = 1;
  seeds.Add("jam_records", "two",
            JoinParts({jam_fixed.Encode() + jam_headers, jam_index, jam_texts, message, ""}));

  // Whole sessions: the caller's keys for the menu, the help screens, and orders.
  const std::string card = "alex morgan\r4111 1111 1111 1111\r12/29\rY555 0101\rY";
  seeds.Add("door_session", "menu", " H\r1\r2\rW\r\rQ");
  seeds.Add("door_session", "hang-up", " L");
  seeds.Add("door_session", "order", " P1YVY" + card + "Y  Q");
  seeds.Add("door_session", "order-shipped", " P2YMY" + card + "12 Harbour Road\rPort Saint Mary\r\rYY  Q");
  // The last digit is changed from 1 to 2, which raises the Luhn sum from 30 to 31; a valid number
  // needs a multiple of 10.
  seeds.Add("door_session", "order-refused", " P1YVYalex morgan\r4111111111111112\rN  Q");
  seeds.Add("door_session", "order-plain", JoinParts({" P1YVY" + card + "Y  Q", "\x01"}));
  seeds.Add("door_session", "order-utf8", JoinParts({" P1YVY" + card + "Y  Q", "\x02"}));
  seeds.Add("door_session", "page", " Yplease help with my order\r  Q");
  seeds.Add("door_session", "page-own-files",
            JoinParts({" Yquestion\r  Q", "\x1c", vdx::SampleConfigRa(),
                       "TONE 440 20\r\nWAIT 100\r\n; comment\r\nTONE 880 99999 WAIT 99999\r\n",
                       ReadFile(source / "dist" / "BADCARDS.LST")}));
  seeds.Add("door_session", "message", " MA question\rHello sysop,\rwhere is my order?\r\r/S\r  Q");
  // The message editor's key stream: typing, wrapping, then its functions.
  const std::string long_line(75, 'w');
  // The first letter of each entry also names its seed, so a new entry needs a letter not yet used
  // here or it overwrites another file.
  for (const char* keys : {"L\r", "D1\r", "E1\rnew text\r", "I1\rinserted\r", "C\rmore\r\r", "Q\rY",
                           "S\r"}) {
    // 75 letters and " wrapped" make 83 characters, more than an 80-column line holds, so the
    // editor has to wrap. The two backspaces then arrive right after a carriage return, at the
    // start of a line.
    seeds.Add("door_session", std::string("editor-") + keys[0],
              JoinParts({"Subject\rfirst line\r" + long_line + " wrapped\r\x08\x08x\r\r" + keys + "  Q",
                         "\x20"}));
  }

  // The paging files.
  seeds.Add("paging", "sample", JoinParts({vdx::SampleConfigRa(), vdx::SamplePageRa(), "\x0c"}));
  // A negative pitch, a word in place of a number, and a wait of 99999999999, which is beyond the
  // 2147483647 a 32-bit integer can hold.
  seeds.Add("paging", "tune", JoinParts({vdx::SampleConfigRa(),
                                         "TONE 440 20\nWAIT 100\n;x\nTONE -5 abc\nWAIT 99999999999\n",
                                         "\x30"}));

  // Sealed card details: whole records of the target's key and another's, one cut short.
  const vdx::SecretKey sealing = vdx::fuzz::SealingKey();
  vdx::SecretKey other;
  // Gives up at once when no second key can be made; the seeds written so far remain.
  if (!vdx::GenerateKeys(&other)) return 1;
  const std::string sealed = vdx::SealedRecord(sealing.public_key, "an order");
  // The record for the other key sits between two the target can open, so reading has to continue
  // past one that fails.
  seeds.Add("sealed_records", "records",
            sealed + vdx::SealedRecord(other.public_key, "another board's order") + sealed);
  // One whole record, then the first half of the same one, so the data ends inside a record.
  seeds.Add("sealed_records", "cut-short", sealed + sealed.substr(0, sealed.size() / 2));

  return seeds.ok() ? 0 : 1;
}
