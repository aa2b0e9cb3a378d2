/*
 * Checks the environment built for an item's program against literal values. One test fills a
 * session and compares the whole set, so an added, missing or renamed variable fails it; the other
 * leaves most of the session at its defaults and looks at the fallbacks.
 */
#include "sale/item_program_env.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace vdx {
namespace {

std::map<std::string, std::string> AsMap(const EnvironmentValues& values) {
  return {values.begin(), values.end()};
}

TEST(ItemProgramEnvironment, TheCallerAndTheOrder) {
  SessionValues session;
  session.drop_file = DropFileKind::kDoor32;
  session.drop_file_path = "/bbs/node1/door32.sys";
  session.caller_name = "Alex Morgan";
  session.user_record = 7;
  session.node = 3;
  session.exit_info.SetSecurityLevel(200);
  session.exit_info.SetSubscriptionDate("01-31-27");
  // 0x05 sets bits 0 and 2, which are flags 1 and 3; 0x80 below sets bit 7, flag 8. Sets 1 and 2
  // are left alone and must come out as eight zeros.
  session.exit_info.SetFlags(0, 0x05);
  session.exit_info.SetFlags(3, 0x80);
  session.exit_info.SetNetmailCredit(500);
  ItemRecord item = ItemRecord::Blank();
  item.Name = "Gold";
  // The line number 2 must lose to the session's node 3.
  EXPECT_EQ(AsMap(ItemProgramEnvironment(session, item, 100, "2")),
            (std::map<std::string, std::string>{
                {"VENDAX_USER_NAME", "Alex Morgan"},
                {"VENDAX_USER_RECORD", "7"},
                {"VENDAX_NODE", "3"},
                {"VENDAX_ITEM", "Gold"},
                {"VENDAX_SECURITY", "200"},
                {"VENDAX_SECURITY_OLD", "100"},
                {"VENDAX_SUBSCRIPTION_DATE", "01-31-27"},
                {"VENDAX_FLAGS_A", "10100000"},
                {"VENDAX_FLAGS_B", "00000000"},
                {"VENDAX_FLAGS_C", "00000000"},
                {"VENDAX_FLAGS_D", "00000001"},
                {"VENDAX_NETMAIL_CREDIT", "500"},
                {"VENDAX_DROP_FILE", "/bbs/node1/door32.sys"},
                {"VENDAX_UPGRADE_WRITTEN", "0"},
            }));
}

TEST(ItemProgramEnvironment, ADorinfoSessionWithoutRecordNumberOrNode) {
  SessionValues session;
  // With no node set, the line number 2 takes its place. The drop file kind also keeps its
  // default, for which the upgrade counts as written, unlike the Door32 session above.
  session.drop_file_path = "/bbs/node1/DORINFO1.DEF";
  const std::map<std::string, std::string> env =
      AsMap(ItemProgramEnvironment(session, ItemRecord::Blank(), 0, "2"));
  EXPECT_EQ(env.at("VENDAX_USER_RECORD"), "");
  EXPECT_EQ(env.at("VENDAX_NODE"), "2");
  EXPECT_EQ(env.at("VENDAX_UPGRADE_WRITTEN"), "1");
}

}  // namespace
}  // namespace vdx
