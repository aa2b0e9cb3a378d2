#include "door/message_writer.h"

#include <algorithm>

#include "door/door_context.h"
#include "door/template_codes.h"
#include "door/upgrade_handover.h"
#include "doorsvc/door_services.h"
#include "doorsvc/door_strings.h"
#include "doorsvc/drop_files.h"
#include "doorsvc/text_lines.h"
#include "platform/clock.h"
#include "platform/file_system.h"

namespace vdx {
namespace {

// The reason line of each failing result of PostMsg.
const char* ReasonLine(int result) {
  // Results without a line here give nullptr, and PostMessage then logs the failure without a
  // reason.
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

}  // namespace

void MessageWriter::PostTemplate(DoorContext& door, std::string_view file_name,
                                 std::string_view to_name, std::string_view from_name) {
  const std::string name(file_name);
  const std::string path = door.directory() + name;
  FileSystem& files = door.services().files();
  // A template that is not there is no error: nothing is logged, and last_result_ keeps the value
  // of the post before.
  if (!files.FileExists(path)) return;
  std::string contents;
  if (files.ReadWholeFile(path, &contents) != kIoOk) {
    door.log().Line("Unable to read : " + name + " menu template");
    return;
  }
  std::vector<std::string> template_lines = TextLines(contents);
  if (template_lines.size() > static_cast<size_t>(kTemplateLinesMax)) {
    door.log().Line("Template " + name + " cut to " + NumberText(kTemplateLinesMax) + " of its " +
                    NumberText(static_cast<int64_t>(template_lines.size())) + " lines");
    template_lines.resize(kTemplateLinesMax);
  }

  for (size_t i = 1; i < lines_.size(); ++i) lines_[i].clear();
  const TemplateValues values{door.session().exit_info, door.session().caller_security,
                              door.order(), door.services().clock().Now()};
  int n = 0;
  for (const std::string& line : template_lines) {
    // The CR is added before the cut, so it counts towards the limit: at 80 characters, a line of
    // 79 keeps its break, while one of 80 loses it and runs into the next.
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
      // The notice shares the template's line limit; what does not fit is dropped, which leaves
      // room for the closing lines.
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
  // Bounds the indexes count + 1 and count + 2 written below.
  const int count = std::clamp(line_count, 0, kMessageLinesMax);
  const ConfigRecord& config = door.config();
  const DateTime now = door.services().clock().Now();
  // Starts from an empty header, so the fields not set here do not keep values of the last
  // message.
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
  // Stays -1 when the function returns before PostMsg is tried.
  last_result_ = -1;

  if (config.MsgArea == 0) return;
  // Checked before the cast to uint8_t, which would turn 300 into board 44.
  if (config.MsgArea < 1 || config.MsgArea > kMessageBoards) {
    door.log().Line(kPostFailedLine);
    door.log().Line("Reason : Msg Area " + NumberText(config.MsgArea) + " is not 1-200");
    return;
  }
  header_.Board = static_cast<uint8_t>(config.MsgArea);
  // count + 2 is the index of the tear line, the last line to be written.
  last_result_ = PostMsg(door.services().files(), header_, lines_, count + 2,
                         door.PathInDoorDirectory(config.MessageBase), PostingAllowed(door),
                         door.services().debug_log());
  if (last_result_ == kPosted) {
    door.log().Line("Writing Message for \"" + header_.WhoTo + "\" in Msg Area " +
                    NumberText(config.MsgArea));
    return;
  }
  door.log().Line(kPostFailedLine);
  if (const char* reason = ReasonLine(last_result_)) door.log().Line(reason);
}

}  // namespace vdx
