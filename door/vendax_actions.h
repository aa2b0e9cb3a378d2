#pragma once
// The door's menu actions as the real program runs them: item selection with card entry,
// the sales voucher, the order's processing, the query message editor and the message
// writer, paging and the sysop's chat, each delegating to the Part that does the work.

#include "door/door_main.h"

namespace vdx {

class VendaxActions : public MenuActions {
 public:
};

}  // namespace vdx
