#pragma once
// What an item's external program learns of the caller and the order, in its environment, so
// that it can apply the upgrade with the BBS's own tools:
//   VENDAX_USER_NAME          the caller's name
//   VENDAX_USER_RECORD        the caller's record number, where the drop file gives one (else
//                             empty)
//   VENDAX_NODE               the node number of the drop file, else the door's line number
//   VENDAX_ITEM               the item's name
//   VENDAX_SECURITY           the security level after the order; VENDAX_SECURITY_OLD before
//   VENDAX_SUBSCRIPTION_DATE  the subscription date after the order (MM-DD-YY, or empty)
//   VENDAX_FLAGS_A ... _D     eight characters 0 or 1, flag 1 first, after the order
//   VENDAX_NETMAIL_CREDIT     the netmail credit after the order
//   VENDAX_DROP_FILE          the drop file the session started from
//   VENDAX_UPGRADE_WRITTEN    1 when EXITINFO.BBS took the upgrade, else 0
// Never the card's number, expiry date or holder.

#include <cstdint>
#include <string_view>

#include "platform/environment_scope.h"
#include "records/item_record.h"
#include "records/session_values.h"

namespace vdx {

// The variables above for an order of item whose upgrades the session's record now holds;
// security_before: the caller's level before the order.
EnvironmentValues ItemProgramEnvironment(const SessionValues& session, const ItemRecord& item,
                                         uint16_t security_before, std::string_view line_number);

}  // namespace vdx
