#include "sale/transaction.h"

#include <gtest/gtest.h>

#include "platform/cp437.h"
#include "sale/order_amounts.h"
#include "tests/testkit/faulty_file_system.h"
#include "tests/testkit/temp_dir.h"

namespace vdx {
namespace {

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

}  // namespace
}  // namespace vdx
