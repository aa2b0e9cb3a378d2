#include "sale/sales_voucher.h"

#include <cstdio>

#include "console/door_services.h"
#include "console/title_box.h"
#include "platform/cp437.h"
#include "platform/door_strings.h"
#include "sale/order_amounts.h"
#include "session/door_context.h"

namespace vdx {
namespace {

using namespace pc;

constexpr int kLabelWidth = 45;
constexpr int kNameWidth = 52;
constexpr int kAmountWidth = 12;
constexpr int kPercentWidth = 6;

// A frame row of the invoice: the corners and joints with the runs of fill between them (3
// for the quantity, 54 for the description, 12 for the amount), in code page 437.
std::string Rule(const char* left, const char* first, const char* second, const char* right) {
  const std::string dash = Cp437FromUtf8("─");
  auto run = [&](int n) {
    std::string out;
    for (int i = 0; i < n; ++i) out += dash;
    return out;
  };
  return Cp437FromUtf8(left) + run(3) + Cp437FromUtf8(first) + run(54) + Cp437FromUtf8(second) +
         run(12) + Cp437FromUtf8(right);
}

std::string Bar() { return Cp437FromUtf8("│"); }

std::string DateBoxTop() { return Cp437FromUtf8("┌────────────┐"); }

std::string Heading() {
  return Bar() + "QTY" + Bar() + "            DESCRIPTION                               " + Bar() +
         "   AMOUNT   " + Bar();
}

class Voucher {
 public:
  explicit Voucher(DoorContext& door)
      : door_(door),
        console_(door.console()),
        item_(*door.order().SelectedItem()),
        amounts_(OrderAmounts::Of(item_)),
        currency_(door.config().CurrencySymbol),
        date_(VoucherDate(door.services().clock().Now())) {}

  bool Run() {
    TitleBox(console_, door_.Text(18));
    const CardDetails& card = door_.order().card;
    Detail(19, card.holder);
    Detail(20, card.number);
    Detail(21, card.type_name);
    Detail(22, card.expiry);
    if (console_.ansi_mode()) {
      Positioned();
    } else {
      Lines();
    }
    door_.log().Line("Displaying Sales Voucher");
    PrintCentred(console_, kLightGreen, false, door_.Text(17), false);
    if (ReadAnswer(console_, "NQY") == 'Y') {
      door_.log().Marked('$', "Processing Transaction / Order !");
      return true;
    }
    door_.log().Line("Transaction Cancelled!");
    return false;
  }

 private:
  void Detail(int text, std::string_view value) {
    console_.Print(kBlack, kBlue, false, door_.Text(text));
    console_.PrintLn(kBlack, kWhite, false, value);
  }

  std::string MarkupLabel() { return PadLeft(door_.Text(23), kLabelWidth); }
  std::string ShippingLabel() { return PadLeft(door_.Text(24), kLabelWidth); }
  std::string TotalLabel() { return Replicate(43, ' ') + PadLeft("Total " + currency_, 10); }

  void Blue(std::string_view text) { console_.PrintLn(kBlack, kBlue, false, text); }

  // The invoice line by line, for a caller without ANSI.
  void Lines() {
    const std::string margin = Replicate(60, ' ');
    Blue(margin + DateBoxTop());
    console_.Print(kBlack, kBlue, false, margin + Bar() + "  ");
    console_.PrintLn(kBlack, kWhite, false, date_ + "  " + Bar());
    Blue(" " + Rule("┌", "┬", "┼", "┤"));
    Blue(" " + Heading());
    Blue(" " + Rule("├", "┼", "┼", "┤"));
    Blue(" " + Bar() + " 1 " + Bar() + " " + PadRight(item_.Name, kNameWidth) + " " + Bar() +
         PadLeft(amounts_.AmountText(), kAmountWidth) + Bar());
    Blue(" " + Bar() + "   " + Bar() + MarkupLabel() + " " +
         PadLeft(amounts_.MarkupPercentText(), kPercentWidth) + "% " + Bar() +
         PadLeft(amounts_.MarkupText(), kAmountWidth) + Bar());
    Blue(" " + Bar() + "   " + Bar() + ShippingLabel() + "         " + Bar() +
         PadLeft(amounts_.ShippingText(), kAmountWidth) + Bar());
    Blue(" " + Rule("├", "┼", "┼", "┤"));
    Blue(" " + Bar() + "   " + Bar() + TotalLabel() + " " + Bar() +
         PadLeft(amounts_.TotalText(), kAmountWidth) + Bar());
    Blue(" " + Rule("└", "┴", "┴", "┘"));
    console_.NewLine();
  }

  void At(int column, int row, std::string_view text, int foreground, bool line_end) {
    console_.AnsiGoto(row, column);
    if (line_end) {
      console_.PrintLn(kBlack, foreground, false, text);
    } else {
      console_.Print(kBlack, foreground, false, text);
    }
  }

  // The frame drawn at its places, then the values written into it.
  void Positioned() {
    const std::string amount_gap = Replicate(kAmountWidth, ' ');
    const std::string empty_row = Bar() + "   " + Bar() + Replicate(54, ' ') + Bar() + amount_gap + Bar();
    At(62, 8, DateBoxTop(), kBlue, true);
    At(62, 9, Bar() + amount_gap + Bar(), kBlue, true);
    At(3, 10, Rule("┌", "┬", "┼", "┤"), kBlue, true);
    At(3, 11, Heading(), kBlue, true);
    At(3, 12, Rule("├", "┼", "┼", "┤"), kBlue, true);
    At(3, 13, empty_row, kBlue, true);
    At(3, 14, Bar() + "   " + Bar() + MarkupLabel() + "       % " + Bar() + amount_gap + Bar(),
       kBlue, true);
    At(3, 15, Bar() + "   " + Bar() + ShippingLabel() + "         " + Bar() + amount_gap + Bar(),
       kBlue, true);
    At(3, 16, Rule("├", "┼", "┼", "┤"), kBlue, true);
    At(3, 17, Bar() + "   " + Bar() + TotalLabel() + " " + Bar() + amount_gap + Bar(), kBlue,
       true);
    At(3, 18, Rule("└", "┴", "┴", "┘"), kBlue, true);

    At(65, 9, date_, kWhite, false);
    At(5, 13, "1", kWhite, false);
    At(9, 13, item_.Name, kWhite, false);
    At(63, 13, PadLeft(amounts_.AmountText(), kAmountWidth), kWhite, false);
    At(54, 14, PadLeft(amounts_.MarkupPercentText(), kPercentWidth), kWhite, false);
    At(63, 14, PadLeft(amounts_.MarkupText(), kAmountWidth), kWhite, false);
    At(63, 15, PadLeft(amounts_.ShippingText(), kAmountWidth), kWhite, false);
    At(63, 17, PadLeft(amounts_.TotalText(), kAmountWidth), kWhite, false);
    console_.NewLine();
    console_.NewLine();
    console_.NewLine();
  }

  DoorContext& door_;
  Console& console_;
  const ItemRecord& item_;
  OrderAmounts amounts_;
  std::string currency_;
  std::string date_;
};

}  // namespace

std::string VoucherDate(const DateTime& when) {
  char text[16];
  std::snprintf(text, sizeof text, "%02d-%02d-%02d", when.day % 100, when.month % 100,
                when.year % 100);
  return text;
}

bool ShowVoucher(DoorContext& door) {
  if (door.order().SelectedItem() == nullptr) return false;
  return Voucher(door).Run();
}

}  // namespace vdx
