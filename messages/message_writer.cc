#include "messages/message_writer.h"

#include <algorithm>
#include <memory>
#include <utility>

#include "console/console.h"
#include "console/door_services.h"
#include "messages/message_delivery.h"
#include "messages/message_spool.h"
#include "messages/template_codes.h"
#include "platform/clock.h"
#include "platform/door_strings.h"
#include "platform/file_system.h"
#include "platform/proper_case.h"
#include "records/session_values.h"
#include "sale/upgrade_handover.h"
#include "session/door_context.h"

namespace vdx {
namespace {

// The reason line of each failing result of PostMsg whose Status has no words of its own.
const char* ReasonLine(int result) {
  switch (result) {
    case kPostBbsUnknown: return "Reason : RA or QBBS not True";
    case kPostMsgInfo: return "Reason : MSGINFO.BBS not found";
    case kPostMsgIdx: return "Reason : MSGIDX.BBS not found";
    case kPostMsgHdr: return "Reason : MSGHDR.BBS not found";
    case kPostMsgTxt: return "Reason : MSGTXT.BBS not found";
    case kPostMsgToIdx: return "Reason : MSGTOIDX.BBS not found";
    case kPostLocked: return "Reason : Unable to lock Message Base";
    default: return nullptr;
  }
}

constexpr char kPostFailedLine[] = "ERROR Writing Message to Message Base";

// Whether the message base may be written: a recognised BBS for a session from DORINFO1.DEF
// and EXITINFO.BBS; always for one from another drop file, where MessageBase alone names
// the Hudson base.
bool PostingAllowed(DoorContext& door) {
  return door.flags().Any() || !door.session().writes_bbs_record();
}

// A locked base is tried again every 50 ms for 5 seconds.
constexpr int kLockSliceMs = 50;
constexpr int kLockWaitMs = 5000;

// A template line takes at most 255 characters, as a line of a Pascal text file does; the
// rest of a longer line is passed over.
constexpr size_t kTemplateLineChars = 255;
constexpr size_t kReadChunk = 16384;

// No more of a template is read than its lines can take with their line ends.
constexpr uint64_t kTemplateBytesMax = kTemplateLinesMax * (kTemplateLineChars + 2);

// How much of a template was left unread.
enum class TemplateCut { kNone, kLines, kBytes };

// The template's first max_lines lines (LF or CR LF ends a line, chr(26) the file, a last
// line without an end counts), read no further than they reach and never past
// kTemplateBytesMax; *cut says what stopped the reading before the end.
IoError ReadTemplateLines(FileSystem& files, const std::string& path, size_t max_lines,
                          std::vector<std::string>* lines, TemplateCut* cut) {
  std::unique_ptr<OpenFile> file;
  if (const IoError e = files.Open(path, OpenMode::kRead, &file); e != kIoOk) return e;
  lines->clear();
  *cut = TemplateCut::kNone;
  std::string line;
  bool in_line = false;
  std::string chunk(kReadChunk, '\0');
  uint64_t offset = 0;
  for (bool ended = false; !ended;) {
    if (offset >= kTemplateBytesMax) {
      *cut = TemplateCut::kBytes;
      break;
    }
    size_t got = 0;
    const size_t want = static_cast<size_t>(std::min<uint64_t>(chunk.size(), kTemplateBytesMax - offset));
    if (const IoError e = file->ReadAt(offset, chunk.data(), want, &got); e != kIoOk) {
      return e;
    }
    offset += got;
    ended = got == 0;
    for (size_t i = 0; i < got && !ended; ++i) {
      const char c = chunk[i];
      if (c == '\x1A') {
        ended = true;
      } else if (lines->size() == max_lines) {
        *cut = TemplateCut::kLines;
        return kIoOk;
      } else if (c == '\n') {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        line.resize(std::min(line.size(), kTemplateLineChars));
        lines->push_back(std::exchange(line, {}));
        in_line = false;
      } else {
        in_line = true;
        if (line.size() <= kTemplateLineChars) line += c;  // one more, for a CR before the LF
      }
    }
  }
  if (in_line) {
    line.resize(std::min(line.size(), kTemplateLineChars));
    lines->push_back(std::move(line));
  }
  return kIoOk;
}

}  // namespace

void MessageWriter::PostTemplate(DoorContext& door, std::string_view file_name,
                                 std::string_view to_name, std::string_view from_name) {
  const std::string name(file_name);
  const std::string path = door.directory() + name;
  FileSystem& files = door.services().files();
  const bool directory = files.DirectoryExists(path);
  if (!directory && !files.FileExists(path)) return;
  std::vector<std::string> template_lines;
  TemplateCut cut = TemplateCut::kNone;
  if (directory ||
      ReadTemplateLines(files, path, kTemplateLinesMax, &template_lines, &cut) != kIoOk) {
    door.log().Line("Unable to read : " + name + " menu template");
    return;
  }
  if (cut == TemplateCut::kLines) {
    door.log().Line("Template " + name + " cut to " + NumberText(kTemplateLinesMax) + " lines");
  } else if (cut == TemplateCut::kBytes) {
    door.log().Line("Template " + name + " cut at " +
                    UnsignedText(kTemplateBytesMax) + " bytes");
  }

  for (size_t i = 1; i < lines_.size(); ++i) lines_[i].clear();
  const TemplateValues values{door.session().exit_info, door.session().caller_security,
                              door.order(), door.services().clock().Now()};
  int n = 0;
  for (const std::string& line : template_lines) {
    lines_[++n] = (SubstituteTemplateCodes(line, values) + "\r").substr(0, kMessageLineMax);
  }
  // Where the BBS keeps no record the door can write, the sysop's notice of the order says
  // what to change in it.
  const ItemRecord* item = door.order().SelectedItem();
  if (name == "SYSOP.MSG" && !door.session().writes_bbs_record() && item != nullptr) {
    std::vector<std::string> upgrade =
        UpgradeToApply(*item, door.session().exit_info, door.session());
    upgrade.insert(upgrade.begin(), "");
    for (const std::string& line : upgrade) {
      if (n == kTemplateLinesMax) break;
      lines_[++n] = (line + "\r").substr(0, kMessageLineMax);
    }
  }
  lines_[n + 1] = "\r";
  subject_ = kTemplateSubject;
  door.log().Line("Posting template message (" + name + ")");
  PostMessage(door, n + 1, to_name, from_name);
}

void MessageWriter::PostMessage(DoorContext& door, int line_count, std::string_view to_name,
                                std::string_view from_name) {
  const int count = std::clamp(line_count, 0, kMessageLinesMax);
  const ConfigRecord& config = door.config();
  const DateTime now = door.services().clock().Now();
  header_ = MsgHdrRecord{};
  header_.WhoTo = ProperCase(to_name.substr(0, MsgHdrRecord::kNameMax));
  header_.WhoFrom = ProperCase(from_name.substr(0, MsgHdrRecord::kNameMax));
  header_.Subject = subject_.substr(0, MsgHdrRecord::kSubjectMax);
  header_.PostDate = DateText(now);
  header_.PostTime = TimeText(now).substr(0, MsgHdrRecord::kTimeMax);
  header_.MsgAttr = MsgHdrRecord::kPrivateBit | MsgHdrRecord::kLocalBit;
  lines_[0] = kDoorPidKludge;
  lines_[count + 1] = "\r";
  lines_[count + 2] = kDoorTearLine;
  last_result_ = -1;

  if (config.MsgArea == 0) return;
  if (config.MsgArea < 1 || config.MsgArea > kMessageBoards) {
    door.log().Line(kPostFailedLine);
    door.log().Line("Reason : Msg Area " + NumberText(config.MsgArea) + " is not 1-200");
    return;
  }
  header_.Board = static_cast<uint8_t>(config.MsgArea);

  // A lost line, the time running out or Ctrl-Break stop the wait for the base's lock and end
  // the run once the message is in the base or kept.
  Console& console = door.console();
  HeldEnds whole_message(console);
  Clock& clock = door.services().clock();
  const int64_t give_up_at = clock.MonotonicMs() + kLockWaitMs;
  const DeliveryPlace place{
      door.services().files(),
      door.services().debug_log(),
      door.PathInDoorDirectory(config.MessageBase),
      door.directory() + kMessageSpoolDirectory,
      PostingAllowed(door),
      [&console, &clock, give_up_at] {
        if (console.end_held() || clock.MonotonicMs() >= give_up_at) return false;
        console.Sleep(kLockSliceMs);
        console.CheckTime();
        return !console.end_held();
      },
      now,
      door.services().ThisNode()};
  const Delivery delivery = DeliverMessage(place, header_, JoinedText(lines_, count + 2));
  last_result_ = PostResultOf(delivery.posted);
  for (const std::string& line : delivery.log_lines) door.log().Line(line);
  const std::string to = "\"" + header_.WhoTo + "\"";
  if (last_result_ == kPosted) {
    door.log().Line("Writing Message for " + to + " in Msg Area " + NumberText(config.MsgArea));
    return;
  }
  door.log().Line(kPostFailedLine);
  if (!delivery.posted.message().empty()) {
    door.log().Line("Reason : " + delivery.posted.message());
  } else if (const char* reason = ReasonLine(last_result_)) {
    door.log().Line(reason);
  }
  if (!delivery.kept_id.empty()) {
    door.log().Line("Message for " + to + " kept to be posted later: " + kMessageSpoolDirectory +
                    delivery.kept_id + ".MSG");
  } else if (delivery.keep_error != kIoOk) {
    door.log().Line("Message for " + to + " lost: it could not be kept in " +
                    std::string(kMessageSpoolDirectory) + " (error " +
                    NumberText(delivery.keep_error) + ")");
  }
}

}  // namespace vdx
