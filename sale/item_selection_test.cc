/*
 * Plays callers' dialogues against SelectItem and checks the order, the output and the screen they
 * leave behind; the line texts are also compared directly. A script pairs a text on the caller's
 * screen with the keys sent for it, and an empty text stands where no new prompt is due. The
 * dialogue is begun with Start, fed with keys and joined, and the order and the returned flag are
 * read after Join.
 */
#include "sale/item_selection.h"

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
using testing::ScriptStep;

// The end of the card entry that follows a confirmed item: Enter at the card types leaves it.
const std::vector<ScriptStep> kLeaveAtTheCardTypes = {{"Your choice : ", "\r"}};

// No row ends in a purchase: the caller quits at the list or at the confirmation, or confirms an
// item and then leaves at the card types. The two endings differ in the order, since quitting
// resets the slot to 0 while a confirmed pick keeps it even though SelectItem returns false.
TEST(ItemSelection, CallerScripts) {
  struct Case {
    std::string name;
    bool ansi;
    std::vector<ItemRecord> items;  // empty: no VENDAX.DAT at all
    std::vector<ScriptStep> steps;
    int slot;                       // the order's selected slot afterwards
    // Counted from 0, so items 11-20, loaded as page 2, are expected as 1.
    int page_number;
    std::string item;               // the selected item's name
    std::vector<std::string> shown;      // in what the caller saw (plain or with sequences)
    std::vector<std::string> not_shown;
  };
  const std::vector<ItemRecord> two = testing::TwoMemberships();
  // One item more than a page holds: item 11 lands in slot 1 of the second page and is picked with
  // key 1, while item 10 on the first page is picked with key 0.
  const std::vector<ItemRecord> eleven = testing::ElevenItems();
  std::vector<ItemRecord> levels = {testing::ShopItem("Visible", 100),
                                    testing::ShopItem("Too High", 200),
                                    testing::ShopItem("At The Level", 300)};
  // The expected output fits a caller at level 100: 101 is hidden, and 100 is shown because the
  // list skips just the levels above the caller's. A skipped item keeps its slot number, so key 2
  // is ignored and not passed on to the third item.
  levels[1].MinSecLevel = 101;
  levels[2].MinSecLevel = 100;
  // The paging texts lack their first letter because it is printed apart, as the key in
  // parentheses. After N an ANSI caller gets no new prompt, so the next step has an empty text; a
  // plain caller gets the list again and the step waits for its prompt. With two items listed, the
  // ANSI cursor goes to row 2 + 10 = 12, column 78, to rub out the choice, then to row 2 + 8 = 10,
  // column 15, after the prompt.
  const Case cases[] = {
      {"quit at the list", true, two, {{"Your choice : ", "q"}}, 0, 0, "",
       {"(1) Full Membership", "(2) Gold Membership", "(Q)uit to the main menu"},
       {"ext page of items"}},
      {"no catalogue at all", true, {}, {{"Your choice : ", "1N"}, {"", "Q"}}, 0, 0, "",
       {"(Q)uit to the main menu"}, {"Buy this one?"}},
      {"quit at the item's confirmation", false, two,
       {{"Your choice : ", "1"}, {"Buy this one?", "Q"}}, 0, 0, "", {"(1) Full Membership"}, {}},
      {"ANSI: another item after N, on the same screen", true, two,
       std::vector<ScriptStep>{{"Your choice : ", "1"}, {"Buy this one?", "N"}, {"", "2"},
                               {"Buy this one?", "Y"}} + kLeaveAtTheCardTypes,
       2, 0, "Gold Membership", {"\x1b[12;78H", "\x1b[10;15H"}, {}},
      {"plain: N shows the list again", false, two,
       std::vector<ScriptStep>{{"Your choice : ", "1"}, {"Buy this one?", "N"},
                               {"Your choice : ", "2"}, {"Buy this one?", "Y"}} +
           kLeaveAtTheCardTypes,
       2, 0, "Gold Membership", {}, {}},
      {"second page, plain caller", false, eleven,
       std::vector<ScriptStep>{{"ext page of items", "N"}, {"revious page of items", "1"},
                               {"Buy this one?", "Y"}} + kLeaveAtTheCardTypes,
       1, 1, "Item number 11", {"(1) Item number 11"}, {}},
      {"back from the second page, ANSI", true, eleven,
       std::vector<ScriptStep>{{"ext page of items", "N"}, {"revious page of items", "P"},
                               {"ext page of items", "0"}, {"Buy this one?", "Y"}} +
           kLeaveAtTheCardTypes,
       10, 0, "Item number 10", {"(0) Item number 10"}, {}},
      {"items above the caller's level are neither shown nor taken", true, levels,
       {{"Your choice : ", "2"}, {"", "q"}}, 0, 0, "", {"Visible", "At The Level"},
       {"Too High", "Buy this one?"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    testing::SessionOptions options;
    options.ansi = c.ansi;
    FakeDoorContext door(options);
    if (!c.items.empty()) door.SetItems(c.items);
    // Starts as true so that the false expected below has to come from SelectItem.
    bool bought = true;
    // No script here gets as far as a card number, so the poster for listed cards can be null.
    door.Start([&](DoorContext& d) { bought = SelectItem(d, nullptr); });
    ASSERT_TRUE(door.Play(c.steps));
    EXPECT_EQ(door.Join(), testing::kStillRunning);
    EXPECT_FALSE(bought);
    EXPECT_EQ(door.order().selected_slot, c.slot);
    EXPECT_EQ(door.order().page_number, c.page_number);
    const ItemRecord* item = door.order().SelectedItem();
    EXPECT_EQ(item == nullptr ? "" : item->Name, c.item);
    const std::string output = door.h().Output();
    const std::string plain = door.PlainOutput();
    for (const std::string& text : c.shown) {
      // Cursor sequences show up in the raw output, while a text printed in several colours is
      // whole in the plain one, so a match in either counts.
      EXPECT_TRUE(output.find(text) != std::string::npos || plain.find(text) != std::string::npos)
          << testing::Printable(text);
    }
    for (const std::string& text : c.not_shown) {
      EXPECT_EQ(plain.find(text), std::string::npos) << text;
    }
  }
}

// The confirmation question comes twice, after the card details and after the phone number, and
// both need a Y. The holder typed in small letters is stored in capitals, and the card number
// keeps its blanks.
TEST(ItemSelection, ConfirmedItemWithCompletedCardIsAPurchase) {
  FakeDoorContext door;
  door.SetItems(testing::TwoMemberships());
  bool bought = false;
  door.Start([&](DoorContext& d) { bought = SelectItem(d, nullptr); });
  ASSERT_TRUE(door.Play({{"Your choice : ", "1"},
                         {"Buy this one?", "Y"},
                         {"Your choice : ", "V"},
                         {"correct?", "Y"},
                         {"Name of the card holder", "alex morgan\r"},
                         {"Card number (digits only):", "4111 1111 1111 1111\r"},
                         {"Expiry date (MM/YY):", "12/29\r"},
                         {"Is all of this right?", "Y"},
                         {"Please Enter a Contact Phone Number ", "555 0101\r"},
                         {"Is all of this right?", "Y"}}));
  EXPECT_EQ(door.Join(), testing::kStillRunning);
  EXPECT_TRUE(bought);
  EXPECT_EQ(door.order().selected_slot, 1);
  EXPECT_EQ(door.order().card.holder, "ALEX MORGAN");
  EXPECT_EQ(door.order().card.number, "4111 1111 1111 1111");
}

TEST(ItemSelection, TitleBoxAndItemListOnTheScreen) {
  for (const bool ansi : {true, false}) {
    SCOPED_TRACE(ansi ? "ANSI" : "plain");
    testing::SessionOptions options;
    options.ansi = ansi;
    FakeDoorContext door(options);
    door.SetItems(testing::TwoMemberships());
    door.Start([](DoorContext& d) { SelectItem(d, nullptr); });
    // The prompt is the last text the list draws, so the rows above it are complete once it
    // appears. The dialogue then still waits for a key until Q is sent below.
    ASSERT_TRUE(door.h().WaitForText("Your choice : "));
    ASSERT_TRUE(door.h().WaitIdle());
    const CellScreen screen = door.h().Screen();
    std::vector<std::string> rows;
    // The screen holds CP437 text and the expected box characters are UTF-8, hence the conversion.
    // Screen rows count from 1, so rows[0] is row 1.
    for (int row = 1; row <= 9; ++row) rows.push_back(Utf8FromCp437(screen.RowText(row)));
    std::string bar;
    // 78 characters and two corners, or two more equal signs, fill 80 columns. The title has 36
    // characters, so 21 blanks on both sides fill the 78 inside the box, and 22 centre it in 80
    // without one.
    for (int i = 0; i < 78; ++i) bar += ansi ? "═" : "=";
    const std::string title = "-=|=- Items Offered To Members -=|=-";
    // 7 columns for the number, 57 for the name, 1 for the currency and 10 for the amount: the
    // line ends in column 75.
    const std::string item1 =
        "   (1) Full Membership                                          $     25.00";
    const std::string item2 =
        "   (2) Gold Membership                                          $     50.00";
    if (ansi) {
      EXPECT_EQ(rows[0], "╔" + bar + "╗");
      EXPECT_EQ(rows[1], "║" + std::string(21, ' ') + title + std::string(21, ' ') + "║");
      EXPECT_EQ(rows[2], "╚" + bar + "╝");
      EXPECT_EQ(rows[3], "");
      EXPECT_EQ(rows[4], item1);
      EXPECT_EQ(rows[5], item2);
      EXPECT_EQ(rows[7], "   (Q)uit to the main menu");
    } else {
      EXPECT_EQ(rows[0], "==" + bar);
      EXPECT_EQ(rows[1], std::string(22, ' ') + title);
      EXPECT_EQ(rows[2], "==" + bar);
      EXPECT_EQ(rows[3], "");
      EXPECT_EQ(rows[4], item1);
    }
    door.h().Send("Q");
    EXPECT_EQ(door.Join(), testing::kStillRunning);
  }
}

TEST(ItemSelection, ItemLines) {
  ItemRecord item = testing::ShopItem("Full Membership", 2500);
  EXPECT_EQ(ItemLine(1, item, "$"),
            "1 Full Membership                                          $     25.00");
  // Slot 10 loses its 1; the 17 characters compared are the 0, a blank and the 15 of the name.
  EXPECT_EQ(ItemLine(10, item, "$").substr(0, 17), "0 Full Membership") << "keyed 0";
  item.Name = std::string(70, 'X');
  EXPECT_EQ(ItemText(item, "EUR"), std::string(57, 'X') + "EUR     25.00") << "cut at 57";
}

}  // namespace
}  // namespace vdx
