#include "sale/sales_voucher.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/cp437.h"
#include "tests/testkit/sale/fake_door_context.h"
#include "tests/testkit/sale/test_shop.h"
#include "tests/testkit/test_text.h"

namespace vdx {
namespace {

using testing::FakeDoorContext;

// The voucher of the test shop's membership (slot 1) with a completed VISA card.
struct VoucherRun {
  explicit VoucherRun(bool ansi) : door(Options(ansi)) {
    door.order().page.slots[0] = testing::TwoMemberships()[0];
    door.order().selected_slot = 1;
    door.order().card = testing::VisaCard();
  }
  static testing::SessionOptions Options(bool ansi) {
    testing::SessionOptions options;
    options.ansi = ansi;
    return options;
  }
  void Start() {
    door.Start([this](DoorContext& d) { confirmed = ShowVoucher(d); });
  }
  FakeDoorContext door;
  bool confirmed = false;
};

TEST(SalesVoucher, TheCallersAnswer) {
  struct Case {
    bool ansi;
    std::string answer;
    bool confirmed;
    std::string logged;  // after "Displaying Sales Voucher"
  };
  const Case cases[] = {
      {true, "Y", true, "Processing Transaction / Order !"},
      {false, "y", true, "Processing Transaction / Order !"},
      {true, "N", false, "Transaction Cancelled!"},
      {false, "Q", false, "Transaction Cancelled!"},
      {true, "XZ\rN", false, "Transaction Cancelled!"},  // other keys are not answers
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Printable(c.answer) + (c.ansi ? " ANSI" : " plain"));
    VoucherRun run(c.ansi);
    run.Start();
    ASSERT_TRUE(run.door.Play({{"-=|=- Sales Voucher -=|=-", ""},
                               {"Is all of this right?", c.answer}}));
    EXPECT_EQ(run.door.Join(), testing::kStillRunning);
    EXPECT_EQ(run.confirmed, c.confirmed);
    EXPECT_EQ(run.door.LogLines(),
              (std::vector<std::string>{"Displaying Sales Voucher", c.logged}));
  }
}

TEST(SalesVoucher, NoItemSelectedShowsNothing) {
  VoucherRun run(true);
  run.door.order().selected_slot = 0;
  run.confirmed = true;
  const size_t before = run.door.h().Output().size();
  run.Start();
  EXPECT_EQ(run.door.Join(), testing::kStillRunning);
  EXPECT_FALSE(run.confirmed);
  EXPECT_EQ(run.door.h().Output().find("Sales Voucher", before), std::string::npos);
  EXPECT_TRUE(run.door.LogLines().empty());
}

TEST(SalesVoucher, LineByLine) {
  VoucherRun run(false);
  run.Start();
  ASSERT_TRUE(run.door.h().WaitForText("Is all of this right?"));
  const std::string voucher = Utf8FromCp437(run.door.PlainOutput());
  const std::string margin(60, ' ');
  const std::string expected =
      "  Card holder  : ALEX MORGAN\r\n"
      "  Card number  : 4111 1111 1111 1111\r\n"
      "  Card type    : VISA Card\r\n"
      "  Expires      : 12/29\r\n" +
      margin + "┌────────────┐\r\n" + margin + "│  08-01-94  │\r\n" +
      " ┌───┬──────────────────────────────────────────────────────┼────────────┤\r\n"
      " │QTY│            DESCRIPTION                               │   AMOUNT   │\r\n"
      " ├───┼──────────────────────────────────────────────────────┼────────────┤\r\n"
      " │ 1 │ Full Membership                                      │       25.00│\r\n"
      " │   │                         Card handling charge  10.00% │        2.50│\r\n"
      " │   │                          Postage and packing         │        0.00│\r\n"
      " ├───┼──────────────────────────────────────────────────────┼────────────┤\r\n"
      " │   │                                              Total $ │       27.50│\r\n"
      " └───┴──────────────────────────────────────────────────────┴────────────┘\r\n"
      "\r\n";
  EXPECT_NE(voucher.find(expected), std::string::npos) << voucher;
  run.door.h().Send("Q");
  EXPECT_EQ(run.door.Join(), testing::kStillRunning);
  EXPECT_FALSE(run.confirmed);
}

TEST(SalesVoucher, PositionedForAnsi) {
  VoucherRun run(true);
  run.Start();
  ASSERT_TRUE(run.door.h().WaitForText("Is all of this right?"));
  // The cursor moves and the text, without the colour changes.
  std::string output;
  for (const std::string raw = run.door.h().Output(); const char c : raw) {
    output += c;
    const size_t escape = output.rfind('\x1b');
    if (c == 'm' && escape != std::string::npos &&
        output.find_first_not_of("0123456789;[", escape + 1) == output.size() - 1) {
      output.erase(escape);
    }
  }
  // Each value lands at its place, without a line end.
  for (const std::string value :
       {"\x1b[9;65H08-01-94", "\x1b[13;5H1", "\x1b[13;9HFull Membership",
        "\x1b[13;63H       25.00", "\x1b[14;54H 10.00", "\x1b[14;63H        2.50",
        "\x1b[15;63H        0.00", "\x1b[17;63H       27.50\r\n\r\n\r\n"}) {
    EXPECT_NE(output.find(value), std::string::npos) << testing::Printable(value);
  }
  EXPECT_NE(output.find("\x1b[14;3H" + Cp437FromUtf8("│   │") +
                        "                         Card handling charge       % " +
                        Cp437FromUtf8("│            │")),
            std::string::npos);
  // The screen the sysop watches shows the invoice where the caller's does.
  ASSERT_TRUE(run.door.h().WaitIdle());
  EXPECT_EQ(Utf8FromCp437(run.door.h().Screen().RowText(17)),
            "  │   │                                              Total $ │       27.50│");
  run.door.h().Send("Y");
  EXPECT_EQ(run.door.Join(), testing::kStillRunning);
  EXPECT_TRUE(run.confirmed);
}

TEST(SalesVoucher, Date) {
  EXPECT_EQ(VoucherDate(DateTime{1994, 1, 8, 12, 0, 30, 0, 6}), "08-01-94");
  EXPECT_EQ(VoucherDate(DateTime{2026, 12, 31}), "31-12-26");
}

}  // namespace
}  // namespace vdx
