#pragma once
// The door's menu actions as the real program runs them: item selection with card entry,
// the sales voucher, the order's processing, the query message editor and the message
// writer, paging and the sysop's chat, each handing the work to the module that does it.

#include "door/door_main.h"
#include "messages/message_writer.h"
#include "messages/query_editor.h"
#include "sale/card_entry.h"

namespace vdx {

class VendaxActions : public MenuActions {
 public:
  // The sale: item selection, card entry, the voucher and the order's processing.
  void ClearOrder(DoorContext& door) override;
  void ResetSelection(DoorContext& door) override;
  bool SelectItem(DoorContext& door) override;
  bool ShowVoucher(DoorContext& door) override;
  void ProcessTransaction(DoorContext& door) override;
  // "Y" and Alt-C: paging the sysop and the sysop's chat.
  void PageSysop(DoorContext& door) override;
  void SysopChat(DoorContext& door) override;

  // The query message editor and the message writer.
  QueryMessageResult EditQueryMessage(DoorContext& door) override {
    return vdx::EditQueryMessage(door, messages_);
  }
  void PostMessage(DoorContext& door, int line_count, std::string_view to,
                   std::string_view from) override {
    messages_.PostMessage(door, line_count, to, from);
  }

  // The message writer with the run's text and subject buffers.
  MessageWriter& messages() { return messages_; }

 private:
  MessageWriter messages_;
  // Posts the order's message templates and BADCARDS.MSG.
  TemplatePoster template_poster_ = [this](DoorContext& door, std::string_view file_name,
                                           std::string_view to_name, std::string_view from_name) {
    messages_.PostTemplate(door, file_name, to_name, from_name);
  };
};

}  // namespace vdx
