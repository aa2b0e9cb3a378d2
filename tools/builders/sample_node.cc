/*
 * Builds the bytes of a sample BBS node and its door directory, then writes them out. The Sample
 * functions each return one file's contents as a string and touch no disk. MakeSampleNode makes
 * the directories, gathers its output files as path and bytes in memory, reads the shipped files
 * and parses the catalogue source, and writes only once all of that has succeeded. A missing or
 * bad source file therefore stops the run before any file is replaced, though directories may
 * already have been made.
 */
#include "tools/builders/sample_node.h"

#include <vector>

#include "messages/jam_records.h"
#include "platform/clock.h"
#include "records/config_record.h"
#include "records/exit_info.h"
#include "records/item_record.h"
#include "tools/builders/item_source.h"

namespace vdx {
namespace {

constexpr size_t kConfigRaSize = 6331;
// Seven 6-byte slots, one a weekday: the last starts at 595 + 36 = 631 and ends at 636, so the end
// times follow directly at 637.
constexpr size_t kPageStartAt = 595;
constexpr size_t kPageEndAt = 637;
constexpr size_t kMaxPagesAt = 1485;
constexpr size_t kMsgInfoSize = 406;

// Stores text as a length byte followed by its characters: "23:59" at 637 puts 5 in byte 637 and
// the text in 638 to 642. The caller must leave room for text.size() + 1 bytes; longer text would
// run into the next field, and past the end it would lengthen the record.
void PutString(std::string& record, size_t at, std::string_view text) {
  record[at] = static_cast<char>(text.size());
  record.replace(at + 1, text.size(), text);
}

// Base names only; MakeSampleNode copies both an .ANS and an .ASC file of each, so both must exist
// in the dist directory.
const char* const kScreens[] = {"VDXMAIN", "VDXHELP",  "VDXHELP1", "VDXHELP2",
                                "VDXWARN", "SUBSCR",   "SUB2"};
// The shop's other files: the message templates and the bad-card list.
const char* const kShopFiles[] = {"THANKYOU.MSG", "SYSOP.MSG", "RECEIPT.MSG", "BADCARDS.MSG",
                                  "BADCARDS.LST"};

}  // namespace

// The fields are known by their line number alone, so the order must stay. Only the fourth line
// depends on remote.
std::string SampleDorinfo(bool remote) {
  const std::vector<std::string> lines = {
      kSampleBbsName,
      "ORLA",
      "PENWICK",
      remote ? "COM1" : "COM0",
      "38400 BAUD,N,8,1",
      "0",
      kSampleCallerFirst,
      kSampleCallerLast,
      "PORT SAINT MARY",
      "1",
      std::to_string(kSampleSecurity),
      "60",
  };
  std::string text;
  for (const std::string& line : lines) text += line + "\r\n";
  return text;
}

std::string SampleDoor32Sys(int comm_type, int handle) {
  const std::vector<std::string> lines = {
      std::to_string(comm_type), std::to_string(handle), "38400", "Harbour Light BBS 1.0",
      "7", "Alex Morgan", "Skipper", std::to_string(kSampleSecurity), "60", "1", "1",
  };
  std::string text;
  for (const std::string& line : lines) text += line + "\r\n";
  return text;
}

// The first 31 lines are common to both forms. The other 21 are either filled in or left blank,
// which gives 52 lines each way.
std::string SampleDoorSys(std::string_view port, bool short_form) {
  std::vector<std::string> lines = {
      std::string(port), "38400", "8", "1", "38400", "Y", "N", "Y", "Y",
      "Alex Morgan", "Port Saint Mary", "01624-555124", "01624-555123", kSamplePassword,
      std::to_string(kSampleSecurity), "42", "12-19-26", "3600", "60", "GR", "24", "N",
      "1,2,3", "1", "12/31/27", "7", "Z", "3", "9", "0", "9999",
  };
  if (!short_form) {
    for (const char* line : {"07/01/80", "/bbs/", "/bbs/", "Orla Penwick", "Skipper", "00:00",
                             "Y", "N", "Y", "7", "0", "12-19-26", "19:42", "19:42", "9999",
                             "0", "120", "860", "", "0", "17"}) {
      lines.push_back(line);
    }
  } else {
    // Growing from 31 to 52 entries appends empty strings, and the loop below turns each into a
    // bare line end.
    lines.resize(52);
  }
  std::string text;
  for (const std::string& line : lines) text += line + "\r\n";
  return text;
}

// The caller's name is spelled out here and in the DOOR32.SYS and DOOR.SYS text, so a change to
// kSampleCallerFirst or kSampleCallerLast reaches DORINFO1.DEF only.
std::string SampleExitInfo() {
  ExitInfoRecord r;
  r.SetBaudRate(38400);
  r.SetSystemCalls(4711);
  r.SetUserName("Alex Morgan");
  r.SetLocation("Port Saint Mary");
  r.SetAddress1("12 Quay Street");
  r.SetAddress2("Port Saint Mary");
  r.SetAddress3("IM9 1AB");
  r.SetHandle("Skipper");
  r.SetDataPhone("01624-555123");
  r.SetVoicePhone("01624-555124");
  r.SetLastTime("19:42");
  r.SetLastDate("12-19-26");
  r.SetFlags(0, 0x05);  // A1 and A3
  r.SetNetmailCredit(25);
  r.SetMsgsPosted(17);
  r.SetSecurityLevel(kSampleSecurity);
  r.SetNumCalls(42);
  r.SetUploads(3);
  r.SetDownloads(9);
  r.SetUploadsK(120);
  r.SetDownloadsK(860);
  r.SetElapsed(4);
  r.SetScreenLength(24);
  r.SetFirstDate("03-14-25");
  r.SetBirthDate("07-01-80");
  r.SetSubscriptionDate("");
  r.SetDateFormat(1);
  return r.bytes();
}

std::string SampleConfigRa() {
  std::string record(kConfigRaSize, '\0');
  for (int day = 0; day < 7; ++day) {
    PutString(record, kPageStartAt + 6 * day, "00:00");
    PutString(record, kPageEndAt + 6 * day, "23:59");
  }
  // A raw byte value, not the digit '3'.
  record[kMaxPagesAt] = 3;
  return record;
}

std::string SamplePageRa() {
  return "; The sysop's page tune: TONE hertz duration (in 7 ms units), WAIT milliseconds.\r\n"
         "TONE 880 20\r\n"
         "TONE 660 20\r\n"
         "WAIT 300\r\n"
         "TONE 880 20\r\n"
         "TONE 660 20\r\n"
         "WAIT 1000\r\n";
}

// The paths are relative to the door directory, from which the door is run, and must match the
// node and message base names MakeSampleNode uses.
std::string SampleVendaxCfg(bool jam) {
  ConfigRecord config = ConfigRecord::Defaults();
  config.MessageBase = jam ? "../node/jam/general" : "../node/MSGBASE/";
  config.MsgArea = 1;
  config.LogFile = "VENDAX.LOG";
  return config.Encode();
}

Status MakeSampleNode(FileSystem& files, const SampleNodeOptions& options) {
  std::string base = options.directory;
  if (!base.empty() && base.back() != '/') base += '/';
  const std::string node = base + "node/";
  const std::string msgbase = node + (options.jam ? "jam/" : "MSGBASE/");
  const std::string door = base + "door/";
  // Parents come before children, since each call makes one level. An empty base means the current
  // directory and is skipped. The trailing slash is cut off for MakeDirectory.
  for (const std::string& dir : {base, node, msgbase, door}) {
    if (dir.empty() || files.DirectoryExists(dir)) continue;
    if (IoError e = files.MakeDirectory(dir.substr(0, dir.size() - 1)); e != kIoOk) {
      return Status::IoFailure(e, dir);
    }
  }

  struct Output {
    std::string path;
    std::string bytes;
  };
  std::vector<Output> outputs;
  switch (options.drop) {
    case DropFileKind::kDorinfo:
      outputs.push_back({node + "DORINFO1.DEF", SampleDorinfo(options.remote)});
      outputs.push_back({node + "EXITINFO.BBS", SampleExitInfo()});
      break;
    case DropFileKind::kDoor32:
      outputs.push_back({node + "DOOR32.SYS", SampleDoor32Sys(options.remote ? 2 : 0, -1)});
      break;
    case DropFileKind::kDoorSys:
      outputs.push_back({node + "DOOR.SYS", SampleDoorSys(options.remote ? "COM1:" : "COM0:")});
      break;
  }
  outputs.insert(outputs.end(), {
      {node + "CONFIG.RA", SampleConfigRa()},
      {node + "PAGE.RA", SamplePageRa()},
      {door + "VENDAX.CFG", SampleVendaxCfg(options.jam)},
  });
  if (options.jam) {
    JamFixedHeader fixed;
    // The creation time is taken from the real clock, so this file differs from run to run while
    // the other header fields keep their defaults.
    fixed.DateCreated = JamDate(RealClock().Now());
    outputs.insert(outputs.end(), {{msgbase + "general.jhr", fixed.Encode()},
                                   {msgbase + "general.jdt", ""},
                                   {msgbase + "general.jdx", ""},
                                   {msgbase + "general.jlr", ""}});
  } else {
    // The count constructor is needed for a record of zero bytes; a literal would end at its first
    // zero. Zero counters agree with the empty index, header and text files.
    outputs.insert(outputs.end(), {{msgbase + "MSGINFO.BBS", std::string(kMsgInfoSize, '\0')},
                                   {msgbase + "MSGIDX.BBS", ""},
                                   {msgbase + "MSGHDR.BBS", ""},
                                   {msgbase + "MSGTXT.BBS", ""},
                                   {msgbase + "MSGTOIDX.BBS", ""}});
  }
  std::string dist = options.dist_directory;
  if (!dist.empty() && dist.back() != '/') dist += '/';
  std::vector<std::string> shipped = {"VENDAX.LAN"};
  for (const char* screen : kScreens) {
    shipped.push_back(std::string(screen) + ".ANS");
    shipped.push_back(std::string(screen) + ".ASC");
  }
  for (const char* file : kShopFiles) shipped.push_back(file);
  // One language file, 7 screens in two forms and 5 shop files make 20 reads, and the first that
  // fails ends the run.
  for (const std::string& name : shipped) {
    std::string bytes;
    if (IoError e = files.ReadWholeFile(dist + name, &bytes); e != kIoOk) {
      return Status::IoFailure(e, dist + name);
    }
    outputs.push_back({door + name, std::move(bytes)});
  }
  // The sample catalogue from its text source.
  std::string source;
  if (IoError e = files.ReadWholeFile(dist + kSampleItemSource, &source); e != kIoOk) {
    return Status::IoFailure(e, dist + kSampleItemSource);
  }
  std::vector<ItemRecord> items;
  if (Status parsed = ParseItemSource(source, &items); !parsed.ok()) {
    // The source was readable but not valid, so the file name is joined to the parser's message
    // and an invalid-format error number is set for the caller to report.
    return Status::Damaged(dist + kSampleItemSource + " " + parsed.message(), kIoInvalidFormat);
  }
  std::string catalogue;
  // Encoded records are laid end to end with no separator, in the order of the source.
  for (const ItemRecord& item : items) catalogue += item.Encode();
  outputs.push_back({door + kItemFileName, std::move(catalogue)});

  // A failure here ends the loop at once: files earlier in the list are already replaced, later
  // ones are untouched. Running again with the same options rewrites them all.
  for (const Output& out : outputs) {
    if (IoError e = files.ReplaceFile(out.path, out.bytes); e != kIoOk) {
      return Status::IoFailure(e, out.path);
    }
  }
  return Status::Ok();
}

}  // namespace vdx
