#pragma once
// A confirmed order's processing: the transaction block appended to VENDAX.TRA (the file the
// sysop charges the cards from), the caller's upgrades written to EXITINFO.BBS, the order's
// messages, the thank-you screen and the item's external program.

#include <string>
#include <string_view>

#include "platform/clock.h"
#include "sale/card_entry.h"
#include "session/order.h"

namespace vdx {

class DoorContext;
class FileSystem;

inline constexpr char kTransactionFileName[] = "VENDAX.TRA";

// The long date of the block: "Tuesday March 1, 1994".
std::string LongDate(const DateTime& when);
// The 12-hour time of the block: "9:05:07 a.m.", "12:00:00 p.m.", " 1:30:00 p.m.".
std::string TwelveHourTime(const DateTime& when);

// What a transaction block is made of.
struct TransactionBlockInput {
  std::string caller_name;
  DateTime when;
  const ItemRecord* item = nullptr;  // required
  const CardDetails* card = nullptr; // required
  std::string currency;
  bool phone_prompt = false;
};

// The block's 14 lines, each ending in CR LF: an empty line, the framed heading, who ordered
// what when, the card, the amounts (with the delivery address beside them when the item ships)
// and the contact phone.
std::string TransactionBlock(const TransactionBlockInput& input);

// The directory VENDAX.TRA goes to: ReceiptsPath without blanks when that directory exists
// (relative to door_directory unless it names its place from the root or a drive), else the
// door's directory. *missing (when given) says whether ReceiptsPath named a directory that
// is not there.
std::string ReceiptsDirectory(FileSystem& files, std::string_view receipts_path,
                              const std::string& door_directory, bool* missing = nullptr);

// Processes the door's confirmed Order; post sends the order's message templates.
void ProcessTransaction(DoorContext& door, const TemplatePoster& post);

}  // namespace vdx
