/*
 * Checks the handover text line by line, because the sysop reads it as it stands and its columns
 * matter. Door32Session supplies a caller whose record is not written back, and each test varies
 * the item or the drop file from there. The first test runs ApplyUpgrades itself before asking for
 * the lines, whereas the block test leaves that to UpgradeToApplyBlock.
 */
#include "sale/upgrade_handover.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "sale/caller_upgrades.h"

namespace vdx {
namespace {

// Sets the item's action on one flag: on is both bits set, off both clear.
void SetFlagAction(ItemRecord& item, int set, int flag, FlagAction action) {
  // Flags count from 1 but bits from 0, so flag 5 is bit 4, the value 0x10.
  const uint8_t bit = static_cast<uint8_t>(1u << (flag - 1));
  const bool on = action == FlagAction::kOn;
  item.FlagsFirst[set] = on ? item.FlagsFirst[set] | bit : item.FlagsFirst[set] & ~bit;
  item.FlagsSecond[set] = on ? item.FlagsSecond[set] | bit : item.FlagsSecond[set] & ~bit;
}

SessionValues Door32Session() {
  SessionValues session;
  session.drop_file = DropFileKind::kDoor32;
  session.caller_name = "Alex Morgan";
  session.user_record = 7;
  session.exit_info.SetSecurityLevel(100);
  return session;
}

TEST(UpgradeToApply, OneLineForEachThingTheItemChanges) {
  ItemRecord item = ItemRecord::Blank();
  item.Name = "Gold";
  item.SecLevel = 300;
  item.ExpiryDays = 30;
  SetFlagAction(item, 0, 1, FlagAction::kOn);
  SetFlagAction(item, 0, 3, FlagAction::kOn);
  SetFlagAction(item, 0, 5, FlagAction::kOff);
  // Sets 1 and 2 stay untouched, so the expected text goes from Flags A straight to Flags D.
  SetFlagAction(item, 3, 8, FlagAction::kOff);
  // 1 switches an attribute on and 2 switches it off; the three attributes left blank get no line.
  item.NoKill = 1;
  item.PostBill = 2;
  item.NetCredits = 500;
  SessionValues session = Door32Session();
  // Thirty days counted from 1 January 2026 end on 31 January, the 01-31-26 expected below.
  const DateTime today{2026, 1, 1, 12, 0, 0, 0, 4};
  ExitInfoRecord upgraded = session.exit_info;
  ApplyUpgrades(item, today, kRa200CreditLimit, &upgraded);
  EXPECT_EQ(UpgradeToApply(item, upgraded, session),
            (std::vector<std::string>{
                "Upgrade not written back: the BBS gave no EXITINFO.BBS. Apply it by hand:",
                "  User           : Alex Morgan, record 7 (DOOR32.SYS)",
                "  Security level : 300",
                "  Subscription   : until 01-31-26 (30 days more)",
                "  Flags A        : on 1 3, off 5",
                "  Flags D        : off 8",
                "  No Kill        : on",
                "  Post Bill      : off",
                "  Netmail credit : +500",
            }));
}

TEST(UpgradeToApply, AnItemThatChangesNothingAndACallerWithoutARecordNumber) {
  ItemRecord item = ItemRecord::Blank();
  item.Name = "Mug";
  SessionValues session = Door32Session();
  session.drop_file = DropFileKind::kDoorSys;
  // A record number of 0 means none is known, so ", record 7" drops out of the user line.
  session.user_record = 0;
  // The session's own record serves as the upgraded one, since a blank item has nothing to apply.
  EXPECT_EQ(UpgradeToApply(item, session.exit_info, session),
            (std::vector<std::string>{
                "Upgrade not written back: the BBS gave no EXITINFO.BBS. Apply it by hand:",
                "  User           : Alex Morgan (DOOR.SYS)",
                "  Nothing in the record to change.",
            }));
}

TEST(UpgradeToApplyBlock, OnlyWhereTheBbsRecordIsNotWritten) {
  ItemRecord item = ItemRecord::Blank();
  item.SecLevel = 200;
  const DateTime today{2026, 1, 1, 12, 0, 0, 0, 4};
  SessionValues session = Door32Session();
  const std::string block = UpgradeToApplyBlock(item, today, kRa200CreditLimit, session);
  // The search text starts with CR LF, so it also proves that the line before this one was ended
  // properly.
  EXPECT_NE(block.find("\r\n  Security level : 200\r\n"), std::string::npos) << block;
  EXPECT_EQ(session.exit_info.SecurityLevel(), 100) << "the session's record changed";
  // With this drop file the session writes its record back, so the same item and caller must give
  // an empty block.
  session.drop_file = DropFileKind::kDorinfo;
  EXPECT_EQ(UpgradeToApplyBlock(item, today, kRa200CreditLimit, session), "");
}

}  // namespace
}  // namespace vdx
