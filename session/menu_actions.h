#pragma once
// The keys of the main menu that reach the door's features, and the sysop's Alt-C.

#include <string>
#include <string_view>

namespace vdx {

class DoorContext;

// What the main menu and the sysop's Alt-C reach: item selection and card entry, the
// sales voucher, order processing, the query message editor, the message writer, paging and
// chat. The door calls them in the menu's order and keeps the purchase flag between them;
// the defaults do nothing (no order is made, no message saved), so a key simply returns to
// the menu.
class MenuActions {
 public:
  virtual ~MenuActions() = default;
  // At the top of every menu pass: forget the card details of the last order.
  virtual void ClearOrder(DoorContext& door) { (void)door; }
  // "P", before "Performing Transaction" is logged: the selected slot and the page number of
  // the item list back to 0.
  virtual void ResetSelection(DoorContext& door) { (void)door; }
  // Item selection with card entry; true when the caller picked and confirmed an item and
  // completed the card details (the purchase flag).
  virtual bool SelectItem(DoorContext& door) {
    (void)door;
    return false;
  }
  // The sales voucher of a selected order; true when the caller confirmed it.
  virtual bool ShowVoucher(DoorContext& door) {
    (void)door;
    return false;
  }
  // A confirmed order: the transaction file, the caller's upgrades, messages, thank-you
  // screen and external program.
  virtual void ProcessTransaction(DoorContext& door) { (void)door; }

  // What the query message editor leaves: whether the caller saved, the subject, and the
  // number of text lines in the message buffers.
  struct QueryMessageResult {
    bool saved = false;
    std::string subject;
    int lines = 0;
  };
  // "M": the query message editor.
  virtual QueryMessageResult EditQueryMessage(DoorContext& door) {
    (void)door;
    return {};
  }
  // The message writer: posts lines 1 to line_count of the message buffers to `to`, from
  // `from`.
  virtual void PostMessage(DoorContext& door, int line_count, std::string_view to,
                           std::string_view from) {
    (void)door;
    (void)line_count;
    (void)to;
    (void)from;
  }

  // "Y": paging the sysop.
  virtual void PageSysop(DoorContext& door) { (void)door; }
  // Alt-C at the local keyboard: the sysop breaks in for a chat.
  virtual void SysopChat(DoorContext& door) { (void)door; }
};

}  // namespace vdx
