#pragma once
// The door's menu actions as the real program runs them: item selection with card entry,
// the sales voucher, the order's processing, the query message editor and the message
// writer, paging and the sysop's chat, each delegating to the Part that does the work.

#include "door/door_main.h"
#include "door/message_writer.h"

namespace vdx {

class VendaxActions : public MenuActions {
 public:
  void PostMessage(Door& door, int line_count, std::string_view to,
                   std::string_view from) override {
    messages_.PostMessage(door, line_count, to, from);
  }

  // The message writer with the run's text and subject buffers.
  MessageWriter& messages() { return messages_; }

 private:
  MessageWriter messages_;
};

}  // namespace vdx
