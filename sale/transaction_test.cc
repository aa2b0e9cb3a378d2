#include "sale/transaction.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <functional>

#include "platform/cp437.h"
#include "platform/files.h"
#include "platform/run_time_errors.h"
#include "sale/order_amounts.h"
#include "tests/testkit/faulty_file_system.h"
#include "tests/testkit/sale/fake_door_context.h"
#include "tests/testkit/sale/test_shop.h"
#include "tests/testkit/temp_dir.h"

namespace vdx {
namespace {

using testing::FakeDoorContext;

ItemRecord Membership(bool ship_to) {
  ItemRecord item = ItemRecord::Blank();
  item.Name = "Full Membership";
  item.Amount = Real48::FromCents(10000);
  item.MarkUp = Real48::FromCents(1250);
  item.Shipping = Real48::FromCents(500);
  item.ShipTo = ship_to;
  return item;
}

CardDetails Card() {
  CardDetails card;
  card.holder = "ALEX MORGAN";
  card.number = "4111111111111111";
  card.expiry = "12/29";
  card.type_name = "VISA Card";
  card.phone = "01624-555123";
  card.ship_to = {"12 QUAY STREET", "PORT SAINT MARY", "IM9 1AB"};
  return card;
}

std::string Heading() {
  return Cp437FromUtf8(
      "════════════════════════════╡ Transaction Details ╞════════════════════════════");
}

std::string Footer() {
  std::string line;
  for (int i = 0; i < 79; ++i) line += Cp437FromUtf8("═");
  return line;
}

TEST(Transaction, BlockWithDeliveryAddressAndPhone) {
  const ItemRecord item = Membership(true);
  const CardDetails card = Card();
  const std::string block = TransactionBlock(
      {"Alex Morgan", DateTime{1994, 3, 1, 14, 5, 9, 0, 2}, &item, &card, "$", true});
  const std::string expected =
      "\r\n" + Heading() + "\r\n" +
      "Alex Morgan completed on Tuesday March 1, 1994 at  2:05:09 p.m.\r\n"
      "Full Membership\r\n"
      "  ALEX MORGAN                    Card Type   : VISA Card\r\n"
      "  4111111111111111               Expiry Date : 12/29\r\n"
      "Amount   $      100.00\r\n"
      "MarkUp   $       12.50  (12.50%)     Ship To : 12 QUAY STREET\r\n"
      "Shipping $        5.00                         PORT SAINT MARY\r\n"
      "         --------------                        IM9 1AB\r\n"
      "TOTAL    $      117.50\r\n"
      "         ==============\r\n"
      "Contact Phone Number : 01624-555123\r\n" +
      Footer() + "\r\n";
  EXPECT_EQ(block, expected);
  // The delivery address starts in column 47 + the length of the currency symbol (index 47).
  EXPECT_EQ(block.find("12 QUAY STREET") - block.find("MarkUp"), 47u);
}

TEST(Transaction, BlockWithoutDeliveryOrPhone) {
  const ItemRecord item = Membership(false);
  const CardDetails card = Card();
  const std::string block = TransactionBlock(
      {"Alex Morgan", DateTime{2026, 12, 21, 0, 7, 3, 0, 1}, &item, &card, "EUR", false});
  const std::string expected =
      "\r\n" + Heading() + "\r\n" +
      "Alex Morgan completed on Monday December 21, 2026 at 0:07:03 a.m.\r\n"
      "Full Membership\r\n"
      "  ALEX MORGAN                    Card Type   : VISA Card\r\n"
      "  4111111111111111               Expiry Date : 12/29\r\n"
      "Amount   EUR      100.00\r\n"
      "MarkUp   EUR       12.50  (12.50%)     \r\n"
      "Shipping EUR        5.00\r\n"
      "         ----------------\r\n"
      "TOTAL    EUR      117.50\r\n"
      "         ================\r\n"
      "\r\n" +
      Footer() + "\r\n";
  EXPECT_EQ(block, expected);
}

TEST(Transaction, TwelveHourClockAndLongDate) {
  struct Case {
    int hour;
    std::string text;
  };
  const Case cases[] = {{0, "0:30:05 a.m."},   {9, "9:30:05 a.m."},  {11, "11:30:05 a.m."},
                        {12, "12:30:05 p.m."}, {13, " 1:30:05 p.m."}, {23, "11:30:05 p.m."}};
  for (const Case& c : cases) {
    EXPECT_EQ(TwelveHourTime(DateTime{1994, 3, 1, c.hour, 30, 5}), c.text) << c.hour;
  }
  EXPECT_EQ(LongDate(DateTime{1994, 3, 1}), "Tuesday March 1, 1994");
  EXPECT_EQ(LongDate(DateTime{2000, 2, 29}), "Tuesday February 29, 2000");
  EXPECT_EQ(LongDate(DateTime{2026, 12, 20}), "Sunday December 20, 2026");
}

TEST(Transaction, AmountsAddUpToTheCent) {
  struct Case {
    int64_t amount, percent, shipping;  // cents, hundredths of a percent, cents
    std::string markup, total;
  };
  const Case cases[] = {
      {10000, 1250, 500, "12.50", "117.50"},
      {2500, 0, 0, "0.00", "25.00"},
      {10, 500, 0, "0.01", "0.11"},          // half a cent rounds up
      {1999, 1000, 199, "2.00", "23.98"},   // 1.999 rounds to 2.00; total is the sum shown
      {999999999, 10000, 999999999, "9999999.99", "29999999.97"},
  };
  for (const Case& c : cases) {
    ItemRecord item = ItemRecord::Blank();
    item.Amount = Real48::FromCents(c.amount);
    item.MarkUp = Real48::FromCents(c.percent);
    item.Shipping = Real48::FromCents(c.shipping);
    const OrderAmounts a = OrderAmounts::Of(item);
    EXPECT_EQ(a.MarkupText(), c.markup) << c.amount;
    EXPECT_EQ(a.TotalText(), c.total) << c.amount;
    EXPECT_EQ(a.total, a.amount + a.markup + a.shipping);
  }
}

TEST(Transaction, ReceiptsDirectory) {
  testing::TempDir dir;
  dir.Write("door/RECEIPTS/keep", "");
  const std::string door = dir.path() + "door/";
  EXPECT_EQ(ReceiptsDirectory(testing::Disk(), "", door), door);
  EXPECT_EQ(ReceiptsDirectory(testing::Disk(), "RECEIPTS", door), door + "RECEIPTS\\");
  EXPECT_EQ(ReceiptsDirectory(testing::Disk(), " rece ipts\\", door), door + "receipts\\");  // blanks out
  EXPECT_EQ(ReceiptsDirectory(testing::Disk(), "MISSING\\", door), door);  // not there: the door's own
  EXPECT_EQ(ReceiptsDirectory(testing::Disk(), dir.path() + "door/RECEIPTS", door),
            dir.path() + "door/RECEIPTS\\");
}

// Confirmed orders of the test shop alone: the caller's VISA card, the items on page 1, the
// clock at 12:00:30 on 01-08-94.
struct OrderRun {
  explicit OrderRun(std::vector<ItemRecord> items = testing::TwoMemberships()) {
    for (size_t i = 0; i < items.size(); ++i) door.order().page.slots[i] = items[i];
    door.order().card = testing::VisaCard();
  }
  // Processes an order of each slot in turn, a key at each thank-you screen; the exit code.
  // ends_early: the run is to end before any screen (a failed write), so no key is typed.
  int Process(std::vector<int> slots, bool ends_early = false) {
    door.Start([this, slots](DoorContext& d) {
      for (const int slot : slots) {
        d.order().selected_slot = slot;
        ProcessTransaction(d, [this](DoorContext&, std::string_view file, std::string_view to,
                                     std::string_view from) {
          posted.push_back(std::string(file) + " to " + std::string(to) + " from " +
                           std::string(from));
        });
      }
    });
    for (const int slot : ends_early ? std::vector<int>{} : slots) {
      if (slot == 0) continue;  // nothing to process, no screen
      if (!door.h().WaitForText("-- Press a key to go on --")) break;
      door.h().Send(" ");
    }
    return door.Join();
  }
  ExitInfoRecord OnFile() const {
    ExitInfoRecord record;
    EXPECT_TRUE(ExitInfoRecord::FromBytes(door.ReadDoorFile("EXITINFO.BBS"), &record).ok());
    return record;
  }
  FakeDoorContext door;
  std::vector<std::string> posted;
};

TEST(Transaction, AnOrderIsOnFileWithTheUpgrade) {
  OrderRun run;
  EXPECT_EQ(run.Process({1}), testing::kStillRunning);
  const std::string tra = run.door.ReadDoorFile("VENDAX.TRA");
  EXPECT_TRUE(tra.starts_with("\r\n" + Heading() + "\r\n")) << tra;
  EXPECT_NE(tra.find("Alex Morgan completed on Saturday January 8, 1994 at 12:00:30 p.m.\r\n"
                     "Full Membership\r\n"
                     "  ALEX MORGAN                    Card Type   : VISA Card\r\n"
                     "  4111 1111 1111 1111            Expiry Date : 12/29\r\n"),
            std::string::npos)
      << tra;
  EXPECT_TRUE(tra.ends_with("Contact Phone Number : 555 0101\r\n" + Footer() + "\r\n")) << tra;
  EXPECT_EQ(run.OnFile().SecurityLevel(), 200);
  EXPECT_EQ(run.OnFile().SubscriptionDate(), "02-07-94");
  EXPECT_EQ(run.door.session().exit_info.bytes(), run.OnFile().bytes()) << "the session's too";
  EXPECT_EQ(run.door.order().card.previous_subscription_date, "");
  EXPECT_TRUE(run.door.Logged("Rewriting \"" + run.door.directory() + "EXITINFO.BBS\""));
  for (const std::string& line : run.door.LogLines()) {
    EXPECT_EQ(line.find("4111"), std::string::npos) << "a card number in the log: " << line;
  }
  EXPECT_TRUE(run.posted.empty()) << "no message area";
}

TEST(Transaction, TheOrdersMessagesAsTheItemAsks) {
  struct Case {
    int16_t msg_area;
    bool thank, sysop, receipt;
    std::vector<std::string> posted;
  };
  const Case cases[] = {
      {1, true, true, true,
       {"THANKYOU.MSG to Alex Morgan from Orla Penwick", "SYSOP.MSG to Orla Penwick from Vendax",
        "RECEIPT.MSG to Alex Morgan from Orla Penwick"}},
      {1, false, true, false, {"SYSOP.MSG to Orla Penwick from Vendax"}},
      {1, false, false, false, {}},
      {0, true, true, true, {}},  // no message area: nothing posted
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.msg_area << c.thank << c.sysop << c.receipt);
    std::vector<ItemRecord> items = testing::TwoMemberships();
    items[0].ThankMsg = c.thank;
    items[0].SysopMsg = c.sysop;
    items[0].ReceiptMsg = c.receipt;
    OrderRun run(items);
    run.door.config().MsgArea = c.msg_area;
    EXPECT_EQ(run.Process({1}), testing::kStillRunning);
    EXPECT_EQ(run.posted, c.posted);
  }
}

TEST(Transaction, WhereTheOrderGoesAndWhoMayReadIt) {
  struct Case {
    std::string name;
    std::function<void(FakeDoorContext&)> setup;
    std::string tra;                  // where the order lands, in the door's directory
    std::vector<std::string> logged;  // with DOOR for the door's directory
    std::vector<std::string> not_logged;
  };
  const Case cases[] = {
      {"an earlier file readable by all",
       [](FakeDoorContext& d) {
         d.WriteDoorFile("VENDAX.TRA", "EARLIER ORDER\r\n");
         ASSERT_EQ(chmod((d.directory() + "VENDAX.TRA").c_str(), 0644), 0);
       },
       "VENDAX.TRA", {"\"DOOR" "VENDAX.TRA\" was mode 0644: narrowed to 0600"}, {}},
      {"a new file", [](FakeDoorContext&) {}, "VENDAX.TRA", {}, {"narrowed", "ReceiptsPath"}},
      {"ReceiptsPath missing",
       [](FakeDoorContext& d) { d.config().ReceiptsPath = "RECEIPTS\\"; }, "VENDAX.TRA",
       {"ReceiptsPath \"RECEIPTS\\\" not found: order written to \"DOOR" "VENDAX.TRA\""}, {}},
      {"ReceiptsPath there",
       [](FakeDoorContext& d) {
         d.WriteDoorFile("RECEIPTS/keep", "");
         d.config().ReceiptsPath = "RECEIPTS\\";
       },
       "RECEIPTS/VENDAX.TRA", {}, {"ReceiptsPath"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    OrderRun run;
    c.setup(run.door);
    EXPECT_EQ(run.Process({1}), testing::kStillRunning);
    const std::string tra = run.door.ReadDoorFile(c.tra);
    EXPECT_NE(tra.find("\r\nFull Membership\r\n"), std::string::npos) << tra;
    struct stat st;
    ASSERT_EQ(stat((run.door.directory() + c.tra).c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u) << "only the owner may read the card numbers";
    for (std::string line : c.logged) {
      line.replace(line.find("DOOR"), 4, run.door.directory());
      EXPECT_TRUE(run.door.Logged(line)) << line;
    }
    for (const std::string& text : c.not_logged) EXPECT_FALSE(run.door.Logged(text)) << text;
  }
}

TEST(Transaction, FilesThatFailWhileTheOrderIsProcessed) {
  struct Case {
    std::string name;
    std::function<void(testing::FaultyFileSystem&, FakeDoorContext&)> faults;
    int exit_code;
    bool order_on_file;  // the whole block is in VENDAX.TRA
  };
  const Case cases[] = {
      {"the block cannot be appended",
       [](testing::FaultyFileSystem& f, FakeDoorContext&) {
         f.FailWrite(1, kIoWriteError, "VENDAX.TRA");
       },
       kIoWriteError, false},
      {"EXITINFO.BBS cannot be replaced",
       [](testing::FaultyFileSystem& f, FakeDoorContext&) { f.FailRenames(kIoAccessDenied); },
       kIoAccessDenied, true},
      // The upgraded record is flushed beside EXITINFO.BBS before the order is written: a
      // disk that cannot flush stops the order before anything of it is on file.
      {"nothing can be flushed",
       [](testing::FaultyFileSystem& f, FakeDoorContext&) { f.FailSyncs(kIoWriteError); },
       kIoWriteError, false},
      {"a directory where VENDAX.TRA should be",
       [](testing::FaultyFileSystem&, FakeDoorContext& d) {
         ASSERT_TRUE(std::filesystem::create_directory(d.directory() + "VENDAX.TRA"));
       },
       kIoAccessDenied, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    OrderRun run;
    c.faults(run.door.files(), run.door);
    const std::string exit_info = run.door.ReadDoorFile("EXITINFO.BBS");
    EXPECT_EQ(run.Process({1}, true), c.exit_code);
    EXPECT_EQ(run.door.ReadDoorFile("EXITINFO.BBS"), exit_info)
        << "EXITINFO.BBS changed or half-written";
    const std::string tra = std::filesystem::is_directory(run.door.directory() + "VENDAX.TRA")
                                ? ""
                                : run.door.ReadDoorFile("VENDAX.TRA");
    if (c.order_on_file) {
      EXPECT_TRUE(tra.starts_with("\r\n") && tra.ends_with(Footer() + "\r\n")) << tra;
    } else {
      EXPECT_EQ(tra, "") << "part of a block";
    }
    for (const auto& entry : std::filesystem::directory_iterator(run.door.directory())) {
      EXPECT_FALSE(entry.path().filename().string().starts_with("."))
          << "a temporary file left: " << entry.path();
    }
  }
}

TEST(Transaction, LaterOrdersNeitherTakeAccessAwayNorRenewIntoThePast) {
  std::vector<ItemRecord> items = {testing::ShopItem("Full Membership", 2500),
                                   testing::ShopItem("Month Pass", 500)};
  items[0].SecLevel = 200;
  items[0].ExpiryDays = 30;
  items[1].SecLevel = 150;
  items[1].ExpiryDays = 30;
  OrderRun run(items);
  // The caller's subscription ran out a month before the call (the clock says 01-08-94).
  ExitInfoRecord record = run.door.session().exit_info;
  record.SetSubscriptionDate("12-08-93");
  run.door.SetExitInfo(record);
  EXPECT_EQ(run.Process({1, 2}), testing::kStillRunning);
  const std::string output = run.door.PlainOutput();
  EXPECT_EQ(output.find("upgraded to level", output.rfind("Thank-you for your support!")),
            std::string::npos)
      << "an upgrade to a lower level promised";
  EXPECT_EQ(run.OnFile().SecurityLevel(), 200) << "a paid order took access away";
  EXPECT_EQ(run.OnFile().SubscriptionDate(), "03-09-94") << "30 days from today, then 30 more";
  EXPECT_TRUE(run.door.Logged("Subscription date 12-08-93 had passed: renewed from today"));
  EXPECT_TRUE(run.door.Logged(
      "Security level 150 of the item is below the caller's 200, which is kept"));
  EXPECT_FALSE(run.door.Logged("Subscription date 02-07-94 had passed"));
  EXPECT_EQ(run.door.order().card.previous_subscription_date, "02-07-94");
  const std::string tra = run.door.ReadDoorFile("VENDAX.TRA");
  EXPECT_NE(tra.find("\r\nFull Membership\r\n"), std::string::npos) << tra;
  EXPECT_NE(tra.find("\r\nMonth Pass\r\n"), std::string::npos) << tra;
}

TEST(Transaction, ThankYouScreens) {
  struct Case {
    std::string name;
    int page_number;
    std::vector<std::string> screens;  // files written to the door's directory
    std::string shown;
  };
  const Case cases[] = {
      {"the item's own screen", 1, {"SUB12.ASC", "SUBSCR.ASC"}, "screen SUB12"},
      {"the common screen", 1, {"SUB2.ASC", "SUBSCR.ASC"}, "screen SUBSCR"},
      {"the own screen of an item on page 1", 0, {"SUB2.ASC", "SUBSCR.ASC"}, "screen SUB2"},
      {"the built-in text", 1, {"SUB2.ASC"},
       "Thank-you for your support!\r\nYour security level has been upgraded to level 300\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<ItemRecord> items = testing::TwoMemberships();
    items[1] = testing::ShopItem("Twelfth", 1200);
    items[1].SecLevel = 300;
    OrderRun run(items);
    run.door.order().page_number = c.page_number;
    for (const std::string& screen : c.screens) {
      run.door.WriteDoorFile(screen, "screen " + screen.substr(0, screen.find('.')) + "\r\n");
    }
    EXPECT_EQ(run.Process({2}), testing::kStillRunning);
    EXPECT_NE(run.door.PlainOutput().find(c.shown), std::string::npos) << run.door.PlainOutput();
    EXPECT_NE(run.door.ReadDoorFile("VENDAX.TRA").find("\r\nTwelfth\r\n"), std::string::npos);
  }
}

TEST(Transaction, NoItemSelectedProcessesNothing) {
  OrderRun run;
  EXPECT_EQ(run.Process({0}), testing::kStillRunning);
  EXPECT_FALSE(FileExists(run.door.directory() + "VENDAX.TRA"));
  EXPECT_EQ(run.OnFile().SecurityLevel(), 100);
}

}  // namespace
}  // namespace vdx
