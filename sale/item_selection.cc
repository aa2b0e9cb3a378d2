#include "sale/item_selection.h"

#include "console/door_services.h"
#include "console/title_box.h"
#include "platform/door_strings.h"
#include "platform/session_end.h"
#include "sale/card_entry.h"
#include "session/door_context.h"

namespace vdx {
namespace {

constexpr int kItemNameWidth = 57;
constexpr int kAmountWidth = 10;

// What ShowItemList reports.
enum ListResult { kItemPicked = 0, kQuit = 1, kNextPage = 2, kPreviousPage = 3 };
// What ShowItemList does before it waits for the key.
enum ListMode { kDraw = 0, kWaitOnly = 99 };
// Which paging option the list offers.
enum PageMode { kFirstOfTwo = 0, kOnlyPage = 1, kSecondOfTwo = 2 };

// The list on screen and the keys it accepts, for one run of the dialogue.
class ItemList {
 public:
  explicit ItemList(DoorContext& door) : door_(door), console_(door.console()) {}

  void set_page_mode(int mode) { page_mode_ = mode; }
  int listed() const { return listed_; }

  // Loads page 1 (items 1-10) or 2 (items 11-20) into the order; a damaged VENDAX.DAT ends
  // the run with its run-time error.
  void LoadItemPage(int page) {
    listed_ = 0;
    Order& order = door_.order();
    order.page_number = page - 1;
    const Status status =
        vdx::LoadItemPage(door_.services().files(), door_.directory() + kItemFileName, page,
                          &order.page);
    EndRun(status);
  }

  // Mode kDraw draws the list and waits for a key; kWaitOnly only waits, the list being on
  // the screen already.
  int ShowItemList(int mode) {
    if (mode == kDraw) Draw();
    return WaitForKey();
  }

 private:
  void Draw() {
    using namespace pc;
    static constexpr const char* kBaseKeys[] = {"NQ", "Q", "PQ"};
    keys_ = KeySetOf(kBaseKeys[page_mode_]);
    TitleBox(console_, door_.Text(1));
    const Order& order = door_.order();
    const std::string& currency = door_.config().CurrencySymbol;
    for (int slot = 1; slot <= static_cast<int>(ItemRecord::kPageSize); ++slot) {
      const ItemRecord& item = order.page.slots[slot - 1];
      if (item.Name.empty() || item.MinSecLevel > door_.session().caller_security) continue;
      OptionLine(console_, 3, ItemLine(slot, item, currency), &keys_);
      ++listed_;
    }
    console_.NewLine();
    PageOption("   (", door_.Text(2), false);
    if (page_mode_ == kFirstOfTwo) {
      PageOption("         (", door_.Text(3), true);
    } else if (page_mode_ == kSecondOfTwo) {
      PageOption("         (", door_.Text(5), true);
    } else {
      console_.NewLine();
    }
    console_.NewLine();
    console_.Print(kBlack, kLightGreen, false, door_.Text(4));
  }

  // "(" + the text's first character + ")" and the rest, as the quit and paging options.
  void PageOption(std::string_view opening, std::string_view text, bool line_end) {
    using namespace pc;
    console_.Print(kBlack, kYellow, false, opening);
    console_.Print(kBlack, kLightCyan, false, text.substr(0, 1));
    console_.Print(kBlack, kYellow, false, ")");
    const std::string_view rest = text.empty() ? text : text.substr(1);
    if (line_end) {
      console_.PrintLn(kBlack, kCyan, false, rest);
    } else {
      console_.Print(kBlack, kCyan, false, rest);
    }
  }

  int WaitForKey() {
    using namespace pc;
    unsigned char key;
    do {
      key = UpCase(console_.GetKey());
    } while (!keys_.test(key));
    if (key == 'Q') return kQuit;
    if (key == 'N') return kNextPage;
    if (key == 'P') return kPreviousPage;
    console_.NewLine();
    console_.NewLine();
    const int slot = key == '0' ? 10 : key - '0';
    Order& order = door_.order();
    console_.Print(kBlack, kYellow, false, "   (");
    console_.Print(kBlack, kLightCyan, false, std::string(1, static_cast<char>(key)));
    console_.Print(kBlack, kYellow, false, ") ");
    console_.PrintLn(kBlack, kCyan, false,
                     ItemText(order.page.slots[slot - 1], door_.config().CurrencySymbol));
    console_.NewLine();
    order.selected_slot = slot;
    return kItemPicked;
  }

  DoorContext& door_;
  Console& console_;
  int page_mode_ = kOnlyPage;
  int listed_ = 0;
  KeySet keys_;
};

}  // namespace

std::string ItemText(const ItemRecord& item, std::string_view currency) {
  const std::string text = PadRight(item.Name, kItemNameWidth) + std::string(currency) +
                           PadLeft(item.Amount.MoneyText(), kAmountWidth);
  return text.substr(0, 80);
}

std::string ItemLine(int slot, const ItemRecord& item, std::string_view currency) {
  std::string line = (std::to_string(slot) + " " + ItemText(item, currency)).substr(0, 80);
  if (line.starts_with("10")) line.erase(0, 1);
  return line;
}

bool SelectItem(DoorContext& door, const TemplatePoster& post) {
  Console& console = door.console();
  Order& order = door.order();
  console.ClearScreen();
  ItemList list(door);
  list.LoadItemPage(1);
  list.set_page_mode(order.page.HasSecondPage() ? kFirstOfTwo : kOnlyPage);

  bool draw = true;
  int result = kQuit;
  unsigned char answer = 0;
  for (;;) {
    if (draw) result = list.ShowItemList(kDraw);
    draw = false;
    if (result == kNextPage || result == kPreviousPage) {
      draw = true;
      list.set_page_mode(result == kNextPage ? kSecondOfTwo : kFirstOfTwo);
    }
    answer = 0;
    if (result == kItemPicked) {
      const std::string confirm = door.Text(6);
      console.Print(pc::kBlack, pc::kLightBlue, false, confirm);
      answer = ReadAnswer(console, "NQY");
      if (answer == 'N') {
        if (console.ansi_mode()) {
          // The question and the echoed choice are rubbed out; the cursor goes back after
          // the selection prompt, and the caller picks again on the same screen.
          for (size_t i = 0; i < confirm.size(); ++i) console.EraseChar(' ');
          console.AnsiGoto(list.listed() + 10, 78);
          for (int i = 0; i < 77; ++i) console.EraseChar(' ');
          console.AnsiGoto(list.listed() + 8, 15);
          result = list.ShowItemList(kWaitOnly);
        } else {
          draw = true;
        }
      }
    }
    if (result == kNextPage) list.LoadItemPage(2);
    if (result == kPreviousPage) list.LoadItemPage(1);
    if (result == kQuit || answer == 'Q' || answer == 'Y') break;
  }
  if (answer != 'Y') {
    order.selected_slot = 0;
    return false;
  }
  return EnterCardDetails(door, post);
}

}  // namespace vdx
