/*
 * Turns the upgrade an order brings into lines the sysop can carry out by hand.
 * UpgradeToApplyBlock first asks the session whether its record is written back, and only if not
 * applies the item to its own copy of the record and hands that copy to UpgradeToApply. There the
 * item's fields decide which lines appear, while the security level and date shown are read from
 * the upgraded record. That record must therefore already have had the same item applied.
 */
#include "sale/upgrade_handover.h"

#include "platform/door_strings.h"
#include "sale/caller_upgrades.h"

namespace vdx {
namespace {

// "  Label          : value", the values in one column.
std::string Field(std::string_view label, std::string_view value) {
  // The label is padded to 15 columns so that the colons line up: "Flags A" gets eight blanks,
  // "Security level" one.
  return "  " + PadRight(label, 15) + ": " + std::string(value);
}

// The flags of a set the item switches: "on 1 3, off 5"; empty when it leaves them all.
std::string FlagChanges(const ItemRecord& item, int set) {
  // Each number brings its own leading blank, so flags 1 and 3 collect as " 1 3" and join straight
  // onto "on".
  std::string on, off;
  for (int flag = 1; flag <= 8; ++flag) {
    const FlagAction action = item.GetFlagAction(set, flag);
    if (action == FlagAction::kOn) on += " " + std::to_string(flag);
    if (action == FlagAction::kOff) off += " " + std::to_string(flag);
  }
  std::string text;
  if (!on.empty()) text = "on" + on;
  // The comma is needed only after an "on" part: "on 1 3, off 5", but plain "off 8".
  if (!off.empty()) text += (text.empty() ? "off" : ", off") + off;
  return text;
}

}  // namespace

std::vector<std::string> UpgradeToApply(const ItemRecord& item, const ExitInfoRecord& upgraded,
                                        const SessionValues& session) {
  std::vector<std::string> lines = {
      "Upgrade not written back: the BBS gave no EXITINFO.BBS. Apply it by hand:"};
  std::string who = session.caller_name;
  if (session.user_record > 0) who += ", record " + std::to_string(session.user_record);
  lines.push_back(Field("User", who + " (" + DropFileName(session.drop_file) + ")"));
  // Counted after the heading and the user line, so an unchanged size at the end means that the
  // item changes nothing. Lines that are not changes must be added above this point.
  const size_t first_change = lines.size();
  if (item.SecLevel != 0) {
    lines.push_back(Field("Security level", std::to_string(upgraded.SecurityLevel())));
  }
  if (item.ExpiryDays != 0) {
    lines.push_back(Field("Subscription", "until " + upgraded.SubscriptionDate() + " (" +
                                              std::to_string(item.ExpiryDays) + " days more)"));
  }
  for (int set = 0; set < 4; ++set) {
    const std::string changes = FlagChanges(item, set);
    if (!changes.empty()) {
      lines.push_back(Field(std::string("Flags ") + static_cast<char>('A' + set), changes));
    }
  }
  const struct {
    const char* name;
    uint8_t action;
  } attributes[] = {{"No Kill", item.NoKill},
                    {"Xfer Priority", item.XferPriority},
                    {"Hidden", item.Hidden},
                    {"Page Priority", item.PagePriority},
                    {"Post Bill", item.PostBill}};
  for (const auto& attribute : attributes) {
    const AttributeAction action = ToAttributeAction(attribute.action);
    if (action == AttributeAction::kLeave) continue;
    lines.push_back(Field(attribute.name, action == AttributeAction::kOn ? "on" : "off"));
  }
  if (item.NetCredits != 0) {
    // std::to_string writes the minus sign itself, so only a gain needs a sign added: 500 gives
    // "+500", -20 gives "-20".
    lines.push_back(Field("Netmail credit",
                          (item.NetCredits > 0 ? "+" : "") + std::to_string(item.NetCredits)));
  }
  if (lines.size() == first_change) lines.push_back("  Nothing in the record to change.");
  return lines;
}

std::string UpgradeToApplyBlock(const ItemRecord& item, const DateTime& today,
                                int64_t credit_limit, const SessionValues& session) {
  if (session.writes_bbs_record()) return "";
  // ApplyUpgrades works on a copy, so the session's own record keeps its values from before the
  // order.
  ExitInfoRecord upgraded = session.exit_info;
  ApplyUpgrades(item, today, credit_limit, &upgraded);
  std::string block;
  for (const std::string& line : UpgradeToApply(item, upgraded, session)) block += line + "\r\n";
  return block;
}

}  // namespace vdx
