#pragma once
// The door's menu actions as the real program runs them: item selection with card entry,
// the sales voucher, the order's processing, the query message editor and the message
// writer, paging and the sysop's chat, each delegating to the Part that does the work.

#include "door/card_entry.h"
#include "door/door_main.h"

namespace vdx {

class VendaxActions : public MenuActions {
 public:
  // The sale: item selection, card entry, the voucher and the order's processing.
  void ClearOrder(Door& door) override;
  void ResetSelection(Door& door) override;
  bool SelectItem(Door& door) override;
  bool ShowVoucher(Door& door) override;
  void ProcessTransaction(Door& door) override;

 private:
  // Posts the order's message templates and BADCARDS.MSG.
  TemplatePoster template_poster_;
};

}  // namespace vdx
