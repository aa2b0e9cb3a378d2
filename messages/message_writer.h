#pragma once
// The message writer: the door's messages into the BBS's message base. Template messages
// (THANKYOU.MSG, SYSOP.MSG, RECEIPT.MSG, BADCARDS.MSG in the door's directory) are filled
// with the caller's and the order's values (messages/template_codes.h); the query editor fills
// the text lines and the subject itself. PostMessage completes the header, the PID kludge
// and the tear line and hands the message to PostMsg. Neither shows the caller anything;
// what happened goes to the activity log, and a failed post never stops the door.

#include <string>
#include <string_view>

#include "messages/hudson_records.h"
#include "messages/message_base.h"

namespace vdx {

class DoorContext;

inline constexpr char kDoorPidKludge[] = "\x01PID: VENDAX; - 1.10\r";
inline constexpr char kDoorTearLine[] = "--- VENDAX - 1.10\r";
inline constexpr char kTemplateSubject[] = "Vendax!";

// Lines 1 to kTemplateLinesMax of the text buffer take a template's lines; PostTemplate adds
// an empty line and PostMessage two more, up to line 210.
inline constexpr int kTemplateLinesMax = kMessageLines - 4;
// The text lines a message can hold before PostMessage's empty line and tear line.
inline constexpr int kMessageLinesMax = kMessageLines - 3;
inline constexpr size_t kMessageLineMax = 80;
inline constexpr size_t kSubjectMax = MsgHdrRecord::kSubjectMax;

// Owns the 211-line text buffer and the subject buffer, shared by the template messages and
// the query editor for the whole run, and the header of the last message.
class MessageWriter {
 public:
  // Builds and posts the template file_name (in the door's directory) to to_name from
  // from_name. A missing template does nothing; an unreadable one (a directory too) is
  // logged. Only what can be posted is read: a template of more than kTemplateLinesMax lines
  // is cut there, each line at 255 characters, the whole at what those lines can take, with
  // a log line.
  void PostTemplate(DoorContext& door, std::string_view file_name, std::string_view to_name,
                     std::string_view from_name);
  // Posts lines 1 to line_count (cut to 0-kMessageLinesMax) and the subject to to_name from
  // from_name, private and local, in the configuration's MsgArea; logs the outcome. A
  // MsgArea of 0 posts nothing and logs nothing; one outside 1-200 posts nothing. Messages
  // that wait in the door's spool go in first; a locked base is waited for a few seconds; a
  // message the base does not take is kept in the spool (messages/message_delivery.h). A
  // forced end meanwhile stops the wait and comes once the message is posted or kept.
  void PostMessage(DoorContext& door, int line_count, std::string_view to_name,
                   std::string_view from_name);

  // The text buffer, lines 0 to 210 (line 0 is the kludge line).
  MessageLines& lines() { return lines_; }
  const MessageLines& lines() const { return lines_; }
  std::string& line(int number) { return lines_.at(static_cast<size_t>(number)); }
  std::string& subject() { return subject_; }
  const std::string& subject() const { return subject_; }
  // The header of the last message PostMessage made, and PostMsg's result (-1 when nothing
  // was handed to it).
  const MsgHdrRecord& header() const { return header_; }
  int last_result() const { return last_result_; }

 private:
  MessageLines lines_;
  std::string subject_;
  MsgHdrRecord header_;
  int last_result_ = -1;
};

}  // namespace vdx
