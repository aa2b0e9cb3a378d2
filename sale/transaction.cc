#include "sale/transaction.h"

#include <chrono>
#include <cstdio>

#include "console/door_services.h"
#include "console/title_box.h"
#include "platform/cp437.h"
#include "platform/door_strings.h"
#include "platform/file_system.h"
#include "platform/run_time_errors.h"
#include "platform/session_end.h"
#include "sale/caller_upgrades.h"
#include "sale/item_program.h"
#include "sale/item_program_env.h"
#include "sale/order_amounts.h"
#include "sale/order_sealing.h"
#include "sale/subscription_screen.h"
#include "sale/upgrade_handover.h"
#include "session/door_context.h"
#include "session/program_identity.h"

namespace vdx {
namespace {

constexpr mode_t kOwnerOnly = 0600;

constexpr const char* kWeekdays[] = {"Sunday",   "Monday", "Tuesday", "Wednesday",
                                     "Thursday", "Friday", "Saturday"};
constexpr const char* kMonths[] = {"January", "February", "March",     "April",
                                   "May",     "June",     "July",      "August",
                                   "September", "October", "November", "December"};

std::string DoubleLine(int count) {
  std::string line;
  for (int i = 0; i < count; ++i) line += Cp437FromUtf8("═");
  return line;
}

bool NamesItsPlace(std::string_view path) {
  return !path.empty() && (path[0] == '/' || path[0] == '\\' ||
                           (path.size() > 1 && path[1] == ':'));
}

}  // namespace

std::string LongDate(const DateTime& when) {
  using namespace std::chrono;
  const year_month_day date{year{when.year}, month{static_cast<unsigned>(when.month)},
                            day{static_cast<unsigned>(when.day)}};
  const unsigned weekday_index = date.ok() ? weekday{sys_days{date}}.c_encoding() : 0;
  const int month_index = when.month >= 1 && when.month <= 12 ? when.month - 1 : 0;
  return std::string(kWeekdays[weekday_index]) + " " + kMonths[month_index] + " " +
         std::to_string(when.day) + ", " + std::to_string(when.year);
}

std::string TwelveHourTime(const DateTime& when) {
  char text[32];
  if (when.hour < 12) {
    std::snprintf(text, sizeof text, "%d:%02d:%02d a.m.", when.hour, when.minute, when.second);
  } else if (when.hour == 12) {
    std::snprintf(text, sizeof text, "12:%02d:%02d p.m.", when.minute, when.second);
  } else {
    std::snprintf(text, sizeof text, "%2d:%02d:%02d p.m.", when.hour - 12, when.minute,
                  when.second);
  }
  return text;
}

std::string TransactionBlock(const TransactionBlockInput& input) {
  const ItemRecord& item = *input.item;
  const CardDetails& card = *input.card;
  const OrderAmounts amounts = OrderAmounts::Of(item);
  const std::string& cur = input.currency;
  const size_t extra = cur.size();
  const bool ship = item.ShipTo;

  std::string line8 = "MarkUp   " + cur + PadLeft(amounts.MarkupText(), 12) +
                      PadRight("  (" + amounts.MarkupPercentText() + "%)", 15);
  std::string line9 = "Shipping " + cur + PadLeft(amounts.ShippingText(), 12);
  std::string line10 = "         -------------" + std::string(extra, '-');
  if (ship) {
    line8 += "Ship To : " + card.ship_to[0];
    line9 += std::string(25, ' ') + card.ship_to[1];
    line10 += std::string(24, ' ') + card.ship_to[2];
  }
  const std::string lines[] = {
      "",
      DoubleLine(28) + Cp437FromUtf8("╡ Transaction Details ╞") + DoubleLine(28),
      input.caller_name + " completed on " + LongDate(input.when) + " at " +
          TwelveHourTime(input.when),
      item.Name,
      "  " + PadRight(card.holder, 31) + "Card Type   : " + card.type_name,
      "  " + PadRight(card.number, 31) + "Expiry Date : " + card.expiry,
      "Amount   " + cur + PadLeft(amounts.AmountText(), 12),
      line8,
      line9,
      line10,
      "TOTAL    " + cur + PadLeft(amounts.TotalText(), 12),
      "         =============" + std::string(extra, '='),
      input.phone_prompt ? "Contact Phone Number : " + card.phone : "",
      DoubleLine(79),
  };
  std::string block;
  for (const std::string& line : lines) block += line + "\r\n";
  return block;
}

std::string ReceiptsDirectory(FileSystem& files, std::string_view receipts_path,
                              const std::string& door_directory, bool* missing) {
  if (missing != nullptr) *missing = false;
  std::string path;
  for (char c : receipts_path) {
    if (c != ' ') path += c;
  }
  if (path.empty()) return door_directory;
  path = AddBackslash(path);
  const std::string full = NamesItsPlace(path) ? path : door_directory + path;
  if (files.DirectoryExists(full)) return full;
  if (missing != nullptr) *missing = true;
  return door_directory;
}

namespace {

// The octal text of a file mode: "0644".
std::string ModeText(mode_t mode) {
  char text[8];
  std::snprintf(text, sizeof text, "%04o", static_cast<unsigned>(mode));
  return text;
}

[[noreturn]] void ExitInfoNotWritten(IoError error, const std::string& path) {
  RunTimeError(error, "Cannot write " + path);
}

// What the sysop should know of the file the order went to: that it is not where ReceiptsPath
// says, and a mode that let others read it.
void LogWhereTheOrderWent(DoorContext& door, const std::string& tra, bool receipts_missing,
                          const ModeLimit& limit) {
  if (receipts_missing) {
    door.log().Line("ReceiptsPath \"" + door.config().ReceiptsPath +
                    "\" not found: order written to \"" + tra + "\"");
  }
  if (limit.narrowed_from) {
    door.log().Line("\"" + tra + "\" was mode " + ModeText(*limit.narrowed_from) +
                    ": narrowed to " + ModeText(*limit.narrowed_from & kOwnerOnly));
  } else if (limit.error != kIoOk) {
    door.log().Line("\"" + tra + "\" may be read by others: its mode cannot be narrowed (" +
                    RunTimeErrorText(limit.error) + ")");
  }
}

// Writes the order: its block in VENDAX.TRA, the caller's upgrades in EXITINFO.BBS and the
// order's messages.
void WriteOrder(DoorContext& door, const ItemRecord& item, const DateTime& now,
                const TemplatePoster& post) {
  const ConfigRecord& config = door.config();
  SessionValues& session = door.session();
  CardDetails& card = door.order().card;
  FileSystem& files = door.services().files();
  // With the sysop's public key in the door's directory the card details are sealed; a key
  // that cannot seal stores nothing.
  const SealingKey sealing = ReadSealingKey(files, door.directory());
  if (sealing.state == SealingKey::State::kUnusable) {
    RunTimeError(kIoInvalidFormat,
                 std::string(kPublicKeyFileName) + " cannot seal card numbers: " + sealing.fault);
  }

  // The upgraded record is written and flushed beside EXITINFO.BBS before the order goes to
  // VENDAX.TRA, so that only its rename follows the order: a run killed in between leaves an
  // order without its upgrade for as short a time as the disk allows. The order still shows
  // first, and an order that cannot be written upgrades nothing.
  ExitInfoRecord upgraded = session.exit_info;
  const UpgradeNotes notes =
      ApplyUpgrades(item, now, NetmailCreditLimit(door.flags()), &upgraded);
  PendingReplace exit_info_write(files);
  if (session.writes_bbs_record()) {
    if (IoError e = exit_info_write.Prepare(session.exit_info_path, upgraded.bytes());
        e != kIoOk) {
      ExitInfoNotWritten(e, session.exit_info_path);
    }
  }

  // The block goes to the file in one write and is flushed to disk: a confirmed order is
  // there whole or not at all. The file holds full card numbers, so only its owner may read
  // it, also when it was made with a wider mode. A sealed order goes to VENDAX.CRD first,
  // and its block shows the card masked.
  bool receipts_missing = false;
  const std::string receipts =
      ReceiptsDirectory(files, config.ReceiptsPath, door.directory(), &receipts_missing);
  const std::string tra = receipts + kTransactionFileName;
  std::string block;
  CheckIo(SealOrder(files, sealing, receipts,
                    {session.caller_name, now, &item, &card, config.CurrencySymbol,
                     config.PhonePrompt},
                    &block));
  // Where the BBS keeps no record the door can write, the upgrade goes with the order.
  const std::string upgrade =
      UpgradeToApplyBlock(item, now, NetmailCreditLimit(door.flags()), session);
  ModeLimit limit;
  CheckIo(files.AppendBlock(tra, block + upgrade, kOwnerOnly, true, &limit));
  if (session.writes_bbs_record()) {
    if (IoError e = exit_info_write.Commit(); e != kIoOk) {
      ExitInfoNotWritten(e, session.exit_info_path);
    }
  }

  card.previous_subscription_date = session.exit_info.SubscriptionDate();
  const uint16_t level_before = session.exit_info.SecurityLevel();
  session.exit_info = upgraded;
  LogWhereTheOrderWent(door, tra, receipts_missing, limit);
  if (notes.level_kept) {
    door.log().Line("Security level " + NumberText(item.SecLevel) + " of the item is below the " +
                    "caller's " + NumberText(level_before) + ", which is kept");
  }
  if (notes.subscription_lapsed) {
    door.log().Line("Subscription date " + card.previous_subscription_date +
                    " had passed: renewed from today");
  }
  if (notes.subscription_held) {
    door.log().Line("Subscription date held at " + session.exit_info.SubscriptionDate());
  }
  if (notes.credit_saturated) door.log().Line("Netmail credit held at its highest value");
  if (session.writes_bbs_record()) {
    door.log().Line("Rewriting \"" + session.exit_info_path + "\"");
  } else {
    door.log().Line(kUpgradeNotWrittenLine);
  }

  if (config.MsgArea != 0 && post) {
    const std::string sysop = door.SysopAddress();
    if (item.ThankMsg) post(door, "THANKYOU.MSG", session.caller_name, sysop);
    if (item.SysopMsg) post(door, "SYSOP.MSG", sysop, kProgramName);
    if (item.ReceiptMsg) post(door, "RECEIPT.MSG", session.caller_name, sysop);
  }
}

}  // namespace

void ProcessTransaction(DoorContext& door, const TemplatePoster& post) {
  using namespace pc;
  const ItemRecord* selected = door.order().SelectedItem();
  if (selected == nullptr) return;
  const ItemRecord item = *selected;
  Console& console = door.console();
  const DateTime now = door.services().clock().Now();

  for (int i = 0; i < 55; ++i) console.EraseChar(' ');
  console.Print(kBlack, kLightBlue, true, "     Please Wait.... Processing Sales Voucher....");

  const uint16_t security_before = door.session().exit_info.SecurityLevel();
  // The order's writes belong together: a lost line, the time running out or Ctrl-Break
  // while they are made ends the run only once the order is whole (record, upgrades and
  // messages), never between two of them.
  {
    HeldEnds whole_order(console);
    WriteOrder(door, item, now, post);
  }

  console.NewLine();
  ShowSubscriptionScreen(door, door.order().selected_slot, door.order().page_number);
  if (!item.External.empty()) {
    RunItemProgram(door, item.External,
                   ItemProgramEnvironment(door.session(), item, security_before,
                                          door.line_number()));
  }
}

}  // namespace vdx
