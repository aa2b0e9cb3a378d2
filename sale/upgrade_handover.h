#pragma once
// What an order changes in the caller's record, written out for the sysop to apply where the
// BBS keeps no record the door can write back (a session from DOOR32.SYS or DOOR.SYS): the
// lines follow the order's block in VENDAX.TRA and the text of SYSOP.MSG.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/clock.h"
#include "records/item_record.h"
#include "records/session_values.h"

namespace vdx {

// The activity-log line of an order whose upgrade stays with the sysop.
inline constexpr char kUpgradeNotWrittenLine[] =
    "upgrade not written back: the BBS gave no EXITINFO.BBS";

// The lines (without line ends) saying what the item changes: the caller and the record
// number, then one line for each thing the item changes (security level, subscription date,
// the flags it switches, the user attributes, netmail credit), with the values of upgraded,
// the caller's record after the order.
std::vector<std::string> UpgradeToApply(const ItemRecord& item, const ExitInfoRecord& upgraded,
                                        const SessionValues& session);

// For VENDAX.TRA: the lines of UpgradeToApply for the order about to be made (the item's
// upgrades applied to a copy of the session's record), each ending in CR LF; nothing when
// the session writes its record back to the BBS.
std::string UpgradeToApplyBlock(const ItemRecord& item, const DateTime& today,
                                int64_t credit_limit, const SessionValues& session);

}  // namespace vdx
