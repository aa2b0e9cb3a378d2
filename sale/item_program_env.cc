/*
 * Turns the session, the item and two values passed in into name and value pairs for a program's
 * environment. Level, date, flags and credit are read from the exit record as it stands, so the
 * upgrades must be in it before the call. The level before the order comes as an argument.
 */
#include "sale/item_program_env.h"

#include <string>

namespace vdx {
namespace {

// Bit 0 goes to the first character, the reverse of a written binary number: 0x05 gives 10100000
// and 0x80 gives 00000001.
std::string ZeroOneText(uint8_t bits) {
  std::string text(8, '0');
  for (int k = 0; k < 8; ++k) {
    if (bits & (1u << k)) text[k] = '1';
  }
  return text;
}

}  // namespace

EnvironmentValues ItemProgramEnvironment(const SessionValues& session, const ItemRecord& item,
                                         uint16_t security_before, std::string_view line_number) {
  const ExitInfoRecord& record = session.exit_info;
  EnvironmentValues values = {
      {"VENDAX_USER_NAME", session.caller_name},
      {"VENDAX_USER_RECORD", session.user_record > 0 ? std::to_string(session.user_record) : ""},
      {"VENDAX_NODE", session.node > 0 ? std::to_string(session.node) : std::string(line_number)},
      {"VENDAX_ITEM", item.Name},
      {"VENDAX_SECURITY", std::to_string(record.SecurityLevel())},
      {"VENDAX_SECURITY_OLD", std::to_string(security_before)},
      {"VENDAX_SUBSCRIPTION_DATE", record.SubscriptionDate()},
  };
  for (int set = 0; set < 4; ++set) {
    values.emplace_back(std::string("VENDAX_FLAGS_") + static_cast<char>('A' + set),
                        ZeroOneText(record.Flags(set)));
  }
  values.emplace_back("VENDAX_NETMAIL_CREDIT", std::to_string(record.NetmailCredit()));
  values.emplace_back("VENDAX_DROP_FILE", session.drop_file_path);
  values.emplace_back("VENDAX_UPGRADE_WRITTEN", session.writes_bbs_record() ? "1" : "0");
  return values;
}

}  // namespace vdx
