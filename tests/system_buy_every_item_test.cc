// The built door program sells every item of the sample shop to one caller on a real TCP
// socket (spoken as telnet), and the orders and upgrades are on disk afterwards.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <ctime>
#include <string>
#include <vector>

#include "messages/message_base_reader.h"
#include "records/exit_info.h"
#include "tests/testkit/door/door_process.h"
#include "tests/testkit/faulty_file_system.h"
#include "tests/testkit/temp_dir.h"
#include "tools/builders/item_source.h"

namespace vdx {
namespace {

// Today + days as the record writes it, MM-DD-YY.
std::string LocalDatePlus(int days) {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  using namespace std::chrono;
  // tm_year counts from 1900 and tm_mon from 0, hence the two corrections. The sum is done on
  // sys_days, a plain count of days, so it carries over month ends and leap days: 30 December 2025
  // plus 3 days gives 2 January 2026, written "01-02-26".
  const year_month_day later{sys_days{year_month_day{year{local.tm_year + 1900},
                                                     month{static_cast<unsigned>(local.tm_mon + 1)},
                                                     day{static_cast<unsigned>(local.tm_mday)}}} +
                             std::chrono::days{days}};
  char text[16];
  std::snprintf(text, sizeof text, "%02u-%02u-%02d", static_cast<unsigned>(later.month()),
                static_cast<unsigned>(later.day()), static_cast<int>(later.year()) % 100);
  return text;
}

TEST(SystemSale, OneCallerBuysEverySampleItemOverTelnet) {
  testing::TempDir dir;
  std::string failed;
  ASSERT_TRUE(testing::MakeRemoteSampleNode(dir, &failed)) << failed;
  testing::DoorProcess door(dir, /*tcp=*/true);
  ASSERT_TRUE(door.WaitFor("< Press any key to continue >")) << door.output();
  ASSERT_TRUE(door.Send(" "));

  struct Purchase {
    std::vector<std::string> keys;  // from the main menu to the item's confirmation
    std::string name;
    bool ship_to;
  };
  // The order matters: the transaction file and the messages are checked in this sequence further
  // down. The last item is on the list's next page, so its keys go through N.
  const Purchase purchases[] = {
      {{"P", "1"}, "Full Membership (one year)", false},
      {{"P", "2"}, "Gold Membership (one year, 500 netmail credits)", false},
      {{"P", "3"}, "Month Pass (30 days)", false},
      {{"P", "4"}, "Harbour Light BBS mug, posted to you", true},
      {{"P", "5"}, "Netmail credits (100)", false},
      {{"P", "N", "1"}, "Lifetime Membership, for members of level 100 and up", false},
  };
  for (const Purchase& p : purchases) {
    SCOPED_TRACE(p.name);
    ASSERT_TRUE(door.WaitFor("Your choice: ")) << door.output();
    for (const std::string& key : p.keys) {
      // The main menu's "Your choice: " was already awaited above, so only the keys after P wait
      // for a prompt here. The item list writes "Your choice : " with a space before the colon, so
      // neither text can be mistaken for the other.
      ASSERT_TRUE(door.WaitFor(key == "P" ? "" : "Your choice : "));
      ASSERT_TRUE(door.Send(key));
    }
    ASSERT_TRUE(door.WaitFor("Buy this one?"));
    ASSERT_TRUE(door.Send("Y"));
    ASSERT_TRUE(door.WaitFor("Your choice : "));
    ASSERT_TRUE(door.Send("V"));
    ASSERT_TRUE(door.WaitFor("correct?"));
    ASSERT_TRUE(door.Send("Y"));
    ASSERT_TRUE(door.WaitFor("Name of the card holder"));
    ASSERT_TRUE(door.Send("Alex Morgan\r"));
    ASSERT_TRUE(door.WaitFor("Card number (digits only):"));
    // Typed in groups of four, although the prompt asks for digits only; the door must still
    // accept it as a valid number.
    ASSERT_TRUE(door.Send("4111 1111 1111 1111\r"));
    ASSERT_TRUE(door.WaitFor("Card was verified as a valid VISA Card Number."));
    ASSERT_TRUE(door.WaitFor("Expiry date (MM/YY):"));
    ASSERT_TRUE(door.Send("12/49\r"));
    ASSERT_TRUE(door.WaitFor("Is all of this right?"));
    ASSERT_TRUE(door.Send("Y"));
    // Only the mug is posted, so only its order stops for an address. The three lines go out
    // together, each ended by its own CR.
    if (p.ship_to) {
      ASSERT_TRUE(door.WaitFor("Where shall we send your order?"));
      ASSERT_TRUE(door.Send("12 Quay Street\rPort Saint Mary\rIM9 1AB\r"));
    }
    ASSERT_TRUE(door.WaitFor("Please Enter a Contact Phone Number "));
    ASSERT_TRUE(door.Send("01624 555123\r"));
    ASSERT_TRUE(door.WaitFor("Is all of this right?"));
    ASSERT_TRUE(door.Send("Y"));
    // The same question closes the card, phone and voucher steps; waiting for the voucher's title
    // first ties the last answer to the voucher.
    ASSERT_TRUE(door.WaitFor("Sales Voucher"));
    ASSERT_TRUE(door.WaitFor("Is all of this right?"));
    ASSERT_TRUE(door.Send("Y"));
    ASSERT_TRUE(door.WaitFor("-- Press a key to go on --")) << door.output();
    ASSERT_TRUE(door.Send(" "));
  }
  ASSERT_TRUE(door.WaitFor("Your choice: "));
  ASSERT_TRUE(door.Send("Q"));
  ASSERT_TRUE(door.WaitFor("THE HARBOUR LIGHT BBS"));
  // The door has exited by here, so the files read below are no longer being written by it.
  EXPECT_EQ(door.Wait(), 0);

  const std::string tra = dir.Read("door/VENDAX.TRA");
  // Each search starts where the previous name was found, which checks the order as well as the
  // presence. After a miss, at stays npos and the later names fail too, so the first failure is
  // the one to read.
  size_t at = 0;
  for (const Purchase& p : purchases) {
    at = tra.find("\r\n" + p.name + "\r\n", at);
    EXPECT_NE(at, std::string::npos) << p.name << " missing or out of order\n" << tra;
  }
  // The address was typed in mixed case and is stored in capitals.
  EXPECT_NE(tra.find("Ship To : 12 QUAY STREET\r\n"), std::string::npos) << tra;

  ExitInfoRecord record;
  ASSERT_TRUE(ExitInfoRecord::FromBytes(dir.Read("node/EXITINFO.BBS"), &record).ok());
  EXPECT_EQ(record.SecurityLevel(), 500);
  EXPECT_EQ(record.NetmailCredit(), 25 + 500 + 100 + 2000);
  // Each membership's days are added to those bought before: 365 + 365 + 30 + 3650 is 4410 days
  // from today.
  EXPECT_EQ(record.SubscriptionDate(), LocalDatePlus(365 + 365 + 30 + 3650));
  EXPECT_EQ(record.FlagsA(), 0x07);
  EXPECT_EQ(record.FlagsB(), 0x01);
  EXPECT_EQ(record.Attribute1(), ExitInfoRecord::kNoKillBit | ExitInfoRecord::kXferPriorityBit);
  EXPECT_EQ(record.Attribute2(), ExitInfoRecord::kPagePriorityBit);

  // The messages each item asks for, in order: thank-you, sysop, receipt.
  std::vector<ItemRecord> items;
  ASSERT_TRUE(ParseItemSource(testing::SourceFile("dist/vendax_dat.txt"), &items).ok());
  std::vector<std::string> expected_to;
  // Positions in the item source, counted from 0: keys 1 to 5 are items 0 to 4, and N then 1 is
  // item 10.
  for (const size_t index : {0, 1, 2, 3, 4, 10}) {
    if (items[index].ThankMsg) expected_to.push_back("Alex Morgan");
    if (items[index].SysopMsg) expected_to.push_back("Orla Penwick");
    if (items[index].ReceiptMsg) expected_to.push_back("Alex Morgan");
  }
  MessageBaseContents base;
  ASSERT_TRUE(ReadMessageBase(testing::Disk(), dir.path() + "node/MSGBASE/", &base).ok());
  EXPECT_TRUE(MessageBaseFaults(base).empty());
  std::vector<std::string> to;
  for (const StoredMessage& message : base.messages) {
    to.push_back(message.header.WhoTo);
    // This finds the number only with its digits run together; the log check at the end looks for
    // the first four digits, which catches the spaced form as well.
    EXPECT_EQ(message.text.find("4111111111111111"), std::string::npos) << message.text;
  }
  EXPECT_EQ(to, expected_to);

  const std::string log = dir.Read("door/VENDAX.LOG");
  size_t orders = 0;
  // Searching on from i + 1 steps past the match just counted.
  for (size_t i = log.find("Processing Transaction / Order !"); i != std::string::npos;
       i = log.find("Processing Transaction / Order !", i + 1)) {
    ++orders;
  }
  EXPECT_EQ(orders, std::size(purchases)) << log;
  EXPECT_EQ(log.find("4111"), std::string::npos) << "a card number in the activity log";
}

}  // namespace
}  // namespace vdx
