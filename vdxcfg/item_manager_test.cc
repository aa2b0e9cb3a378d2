/*
 * Plays scripted sessions of the item manager against a real file in a directory and checks both
 * the screen and the bytes left behind. Keys, typed text and screen checks are queued in the order
 * they are to happen; nothing runs until Run, or the last test itself, calls ItemManager, which
 * consumes them one after another. A screen check therefore sees the display as it is between the
 * keys queued before and after it. ItemEditTest reuses the helpers and starts each test with one
 * stored item for the edit form.
 */
#include "vdxcfg/item_manager.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "tests/testkit/faulty_file_system.h"
#include "tests/testkit/vdxcfg/cfg_test_harness.h"

namespace vdx {
namespace {

using testing::CfgHarness;
using tui::kDelKey;
using tui::kDownKey;
using tui::kEndKey;
using tui::kEnterKey;
using tui::kEscKey;
using tui::kF2Key;
using tui::kHomeKey;
using tui::kInsKey;
using tui::kUpKey;

class ItemManagerTest : public ::testing::Test, public CfgHarness {
 protected:
  std::string DatPath() const { return dir.File("VENDAX.DAT"); }

  // A catalogue of items named by names, each with a few fields set from its number.
  void WriteCatalogue(std::initializer_list<const char*> names) {
    std::vector<ItemRecord> items;
    int n = 0;
    for (const char* name : names) {
      ItemRecord item = ItemRecord::Blank();
      item.Name = name;
      // ++n counts first, so the second item gets 2000 cents and 200 credits. No item has zeros
      // here, which lets the insert test notice values copied into a new one.
      item.Amount = Real48::FromCents(1000 * ++n);
      item.ThankMsg = true;
      item.NetCredits = 100 * n;
      items.push_back(item);
    }
    ASSERT_TRUE(RewriteItems(testing::Disk(), DatPath(), items).ok());
  }

  std::vector<ItemRecord> Catalogue() const {
    std::vector<ItemRecord> items;
    // The limit of 100 lies above the manager's 20, so surplus records in the file would show up
    // in the result.
    EXPECT_TRUE(ReadItems(testing::Disk(), DatPath(), 100, &items).ok());
    return items;
  }
  std::vector<std::string> Names() const {
    std::vector<std::string> names;
    for (const ItemRecord& i : Catalogue()) names.push_back(i.Name);
    return names;
  }

  // Expects the list view's title and the item name on display.
  void ExpectView(std::string title, std::string name) {
    // The strings are captured by value, because the check runs later, inside Run, when the
    // parameters are gone.
    Check([title, name](const CellScreen& s) {
      EXPECT_TRUE(Shows(s, 6, 4, title, 14, 1));
      // Reads one cell more than the name and expects a blank there: "Two" would not pass on a row
      // showing "Twofold". An empty name checks that the first cell is blank.
      EXPECT_EQ(TextAt(s, 19, 6, static_cast<int>(name.size()) + 1), name + " ") << title;
    });
  }

  void Run() {
    const Status st = ItemManager(ctx);
    EXPECT_TRUE(st.ok()) << st.message();
    EXPECT_EQ(screen.Pending(), 0u) << "the script was not used up";
  }
};

// No file exists yet, so LoadItems takes its not-found branch and writes one blank item before the
// view appears. Esc alone follows, so the file must hold exactly that record.
TEST_F(ItemManagerTest, FirstOpeningCreatesOneBlankItem) {
  Check([](const CellScreen& s) {
    EXPECT_TRUE(Shows(s, 6, 4, " View 1/1 ", 14, 1));
    EXPECT_TRUE(Shows(s, 55, 4, " Transaction Editor ", 14, 1));
    EXPECT_TRUE(Shows(s, 8, 6, "Name     :", 7, 0));
    EXPECT_TRUE(Shows(s, 8, 19, "External :", 7, 0));
    EXPECT_TRUE(Shows(s, 54, 7, "Options", 15, 0));
    EXPECT_TRUE(Shows(s, 52, 16, "Recpt Msg:", 7, 0));
    EXPECT_TRUE(Shows(s, 19, 7, "0.00", 3, 0));
    EXPECT_TRUE(Shows(s, 19, 8, "0.00%", 3, 0));
    for (int row = 15; row <= 18; ++row) EXPECT_TRUE(Shows(s, 19, row, "--------", 3, 0));
    for (int row = 8; row <= 12; ++row) EXPECT_TRUE(Shows(s, 63, row, "-", 3, 0));
    for (int row = 13; row <= 16; ++row) EXPECT_TRUE(Shows(s, 63, row, "No ", 3, 0));
    EXPECT_TRUE(Shows(s, 1, 25, "Enter-", 14, 0));
    EXPECT_TRUE(Shows(s, 7, 25, "Edit", 7, 0));
    EXPECT_TRUE(Shows(s, 51, 25, "Delete Item", 7, 0));
  });
  Keys({kEscKey});
  Run();
  EXPECT_EQ(dir.Read("VENDAX.DAT"), ItemRecord::Blank().Encode());
}

// A size of 0 gives a count of 0 but fails the size > 0 test for a damaged file, so the path for a
// missing file is taken.
TEST_F(ItemManagerTest, EmptyFileIsTreatedAsMissing) {
  dir.Write("VENDAX.DAT", "");
  ExpectView(" View 1/1 ", "");
  Keys({kEscKey});
  Run();
  EXPECT_EQ(dir.Read("VENDAX.DAT"), ItemRecord::Blank().Encode());
}

// 511 bytes divided by ItemRecord::kSize gives 0 whole records, which puts LoadItems on its
// damaged path: one blank item in the list, nothing written. The cases show which actions then
// replace the file.
TEST_F(ItemManagerTest, FileTooShortForOneItemIsLeftUntilAnItemIsSaved) {
  const std::string damaged(511, '\x07');
  ItemRecord gold = ItemRecord::Blank();
  gold.Name = "Gold";
  struct Case {
    const char* what;
    std::vector<PcKey> keys;  // after the message, in the list view
    const char* typed;        // then typed, then the keys_after
    std::vector<PcKey> keys_after;
    std::string left;  // VENDAX.DAT afterwards
  };
  // In the edits, the first Enter opens the form and the second the Name field; the later Enter
  // ends the field and Esc brings up the question. Insert leaves two blanks, since the item on
  // display was not in the file and has to be written along with the new one.
  const Case cases[] = {
      {"only looked at", {}, "", {}, damaged},
      {"an edit not saved", {kEnterKey, kEnterKey}, "Gold", {kEnterKey, kEscKey, CharKey('N')},
       damaged},
      {"an edit saved", {kEnterKey, kEnterKey}, "Gold", {kEnterKey, kEscKey, CharKey('Y')},
       gold.Encode()},
      {"an item inserted", {kInsKey}, "", {},
       ItemRecord::Blank().Encode() + ItemRecord::Blank().Encode()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    dir.Write("VENDAX.DAT", damaged);
    Check([](const CellScreen& s) {
      EXPECT_TRUE(s.Contains("VENDAX.DAT is damaged: 511 bytes, too short for one item"));
      EXPECT_TRUE(s.Contains("It is left as it is until you save an item"));
    });
    Keys({CharKey(' ')});
    ExpectView(" View 1/1 ", "");
    for (PcKey k : c.keys) Keys({k});
    Type(c.typed);
    for (PcKey k : c.keys_after) Keys({k});
    Keys({kEscKey});
    Run();
    EXPECT_EQ(dir.Read("VENDAX.DAT"), c.left);
  }
}

// The division in LoadItems drops the 88 extra bytes, so the count is 1. Insert then writes at
// index 1, where the tail began, and the exact comparison shows that no z is left.
TEST_F(ItemManagerTest, CutOffRecordAtTheEndIsNoItem) {
  ItemRecord item = ItemRecord::Blank();
  item.Name = "Whole";
  dir.Write("VENDAX.DAT", item.Encode() + std::string(88, 'z'));
  ExpectView(" View 1/1 ", "Whole");
  Keys({kInsKey});  // the new item takes the cut-off record's place
  ExpectView(" View 1/2 ", "Whole");
  Keys({kEscKey});
  Run();
  EXPECT_EQ(dir.Read("VENDAX.DAT"), item.Encode() + ItemRecord::Blank().Encode());
}

TEST_F(ItemManagerTest, StepsThroughItemsWithWrapping) {
  WriteCatalogue({"One", "Two", "Three"});
  struct Step {
    PcKey key;
    const char* title;
    const char* name;
  };
  const Step steps[] = {
      {kUpKey, " View 3/3 ", "Three"},       {kDownKey, " View 1/3 ", "One"},
      {tui::kRightKey, " View 2/3 ", "Two"}, {tui::kPgUpKey, " View 1/3 ", "One"},
      {kEndKey, " View 3/3 ", "Three"},      {tui::kPgDnKey, " View 1/3 ", "One"},
      {kEndKey, " View 3/3 ", "Three"},      {kHomeKey, " View 1/3 ", "One"},
      {CharKey('x'), " View 1/3 ", "One"},  // other keys are ignored
  };
  ExpectView(" View 1/3 ", "One");
  for (const Step& step : steps) {
    Keys({step.key});
    ExpectView(step.title, step.name);
  }
  Keys({kEscKey});
  Run();
}

TEST_F(ItemManagerTest, InsertAppendsABlankItemAndKeepsTheView) {
  WriteCatalogue({"A", "B", "C", "D", "E"});
  // Two steps down make item 3 current, with 300 credits and Thank Msg on. The insert goes to the
  // end as item 6 and leaves the current number alone.
  Keys({kDownKey, kDownKey, kInsKey});
  ExpectView(" View 3/6 ", "C");
  Keys({kEndKey});
  Check([](const CellScreen& s) {
    EXPECT_TRUE(Shows(s, 6, 4, " View 6/6 ", 14, 1));
    EXPECT_EQ(TextAt(s, 19, 7, 5), "0.00 ");
    EXPECT_EQ(TextAt(s, 19, 12, 2), "0 ");   // N.Credits: not taken from item 3
    EXPECT_EQ(TextAt(s, 63, 14, 3), "No ");  // Thank Msg likewise
    EXPECT_EQ(TextAt(s, 19, 15, 8), "--------");
  });
  Keys({kEscKey});
  Run();
  const std::vector<ItemRecord> items = Catalogue();
  ASSERT_EQ(items.size(), 6u);
  EXPECT_EQ(items[5].Encode(), ItemRecord::Blank().Encode());
  EXPECT_EQ(items[2].Name, "C");
}

TEST_F(ItemManagerTest, RefusalsChangeNothing) {
  struct Case {
    int items;
    PcKey key;
    const char* message;
  };
  const Case cases[] = {
      {20, kInsKey, "Maximum number of transaction items reached (20)"},
      {1, kDelKey, "Must leave at least one record in database"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    std::vector<ItemRecord> items(c.items, ItemRecord::Blank());
    for (int n = 0; n < c.items; ++n) items[n].Name = "Item " + std::to_string(n + 1);
    ASSERT_TRUE(RewriteItems(testing::Disk(), DatPath(), items).ok());
    const std::string before = dir.Read("VENDAX.DAT");
    Keys({c.key});
    const std::string message = c.message;
    Check([message](const CellScreen& s) {
      EXPECT_TRUE(Shows(s, 61, 8, " Message ", 14, 1));
      EXPECT_TRUE(Shows(s, tui::CentreColumn(message), 11, message, 7, 0));
      EXPECT_TRUE(Shows(s, 25, 25, "Press [any key] to continue...", 7, 0));
    });
    Keys({CharKey(' '), kEscKey});
    Run();
    EXPECT_EQ(dir.Read("VENDAX.DAT"), before);
  }
}

TEST_F(ItemManagerTest, DeleteRewritesTheCatalogueAndPicksTheItemBefore) {
  struct Case {
    int moves_down;
    const char* confirm;
    std::vector<std::string> left;
    const char* title;
    const char* shown;
  };
  // Deleting item 1 keeps current at 1, so the next item moves up into view; deleting item 2 or 3
  // lowers it by one. With n nothing is written and item 2 stays.
  const Case cases[] = {
      {0, "y", {"Two", "Three"}, " View 1/2 ", "Two"},
      {1, "Y", {"One", "Three"}, " View 1/2 ", "One"},
      {2, "y", {"One", "Two"}, " View 2/2 ", "Two"},
      {1, "n", {"One", "Two", "Three"}, " View 2/3 ", "Two"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message()
                 << "delete item " << c.moves_down + 1 << " answer " << c.confirm);
    WriteCatalogue({"One", "Two", "Three"});
    for (int i = 0; i < c.moves_down; ++i) Keys({kDownKey});
    Keys({kDelKey});
    Check([](const CellScreen& s) {
      EXPECT_TRUE(Shows(s, 15, 11, "Are you sure you wish to delete this entry (Y/N) ? ", 7, 0));
    });
    // The question loop swallows both keys, so neither Enter nor q may delete or cancel.
    Keys({kEnterKey, CharKey('q')});  // only Y or N answer
    Type(c.confirm);
    if (std::string(c.confirm) != "n") {
      const std::string title = c.title, shown = c.shown;
      Check([title, shown](const CellScreen& s) {
        EXPECT_TRUE(s.Contains("Entry Successfully deleted!"));
        // Behind the message the view already shows what the file now holds.
        EXPECT_TRUE(Shows(s, 6, 4, title, 14, 1));
        EXPECT_EQ(TextAt(s, 19, 6, static_cast<int>(shown.size()) + 1), shown + " ");
      });
      Keys({CharKey(' ')});
    }
    ExpectView(c.title, c.shown);
    Keys({kEscKey});
    Run();
    EXPECT_EQ(Names(), c.left);
  }
}

// Of 23 records LoadItems reads 20. The delete rewrites the file from that list, so 20 - 1 = 19
// remain and items 21 to 23 go with the deleted one.
TEST_F(ItemManagerTest, CatalogueOfMoreThanTwentyIsWarnedAboutAndCutByDelete) {
  std::vector<ItemRecord> items(23, ItemRecord::Blank());
  for (int n = 0; n < 23; ++n) items[n].Name = "Item " + std::to_string(n + 1);
  ASSERT_TRUE(RewriteItems(testing::Disk(), DatPath(), items).ok());
  Check([](const CellScreen& s) {
    EXPECT_TRUE(s.Contains("VENDAX.DAT holds 23 items, only the first 20 are kept"));
  });
  Keys({CharKey(' ')});
  ExpectView(" View 1/20 ", "Item 1");
  Keys({kDelKey, CharKey('Y'), CharKey(' ')});
  ExpectView(" View 1/19 ", "Item 2");
  Keys({kEscKey});
  Run();
  EXPECT_EQ(Catalogue().size(), 19u);
}

// Item 1 matches memb as well, yet the first search lands on 3, as it begins behind the current
// item. From 3 it wraps to 1, and MEMB shows that case does not count.
TEST_F(ItemManagerTest, SearchFindsPartsOfNamesAfterTheCurrentItem) {
  WriteCatalogue({"Full Membership", "Disk", "Family Membership"});
  Keys({kF2Key});
  Check([](const CellScreen& s) {
    EXPECT_TRUE(s.Contains("Please enter item name to find or part thereof"));
  });
  Type("memb");
  Keys({kEnterKey});
  ExpectView(" View 3/3 ", "Family Membership");
  Keys({kF2Key});
  Type("MEMB");
  Keys({kEnterKey});
  ExpectView(" View 1/3 ", "Full Membership");
  Keys({kF2Key});
  Type("disk");
  // The typed disk would match item 2, so staying on item 1 proves that the text was not used.
  Keys({kEscKey});  // Esc ends the search field without searching
  ExpectView(" View 1/3 ", "Full Membership");
  Keys({kEscKey});
  Run();
}

class ItemEditTest : public ItemManagerTest {
 protected:
  void SetUp() override { WriteCatalogue({"Full Membership"}); }
  // Edits field: Enter, the new text typed, Enter.
  void Edit(std::string_view text) {
    Keys({kEnterKey});
    Type(text);
    Keys({kEnterKey});
  }
};

TEST_F(ItemEditTest, EveryFieldIsEditedAndStoredOnSave) {
  // Starts from the stored record, so a field the test does not set below must come through the
  // save unchanged.
  ItemRecord expected = Catalogue()[0];
  Keys({kEnterKey});
  Check([](const CellScreen& s) {
    EXPECT_TRUE(Shows(s, 6, 4, " Edit Item 1 ", 14, 1));
    EXPECT_TRUE(Shows(s, 8, 6, "Name     :", 1, 7));
    EXPECT_TRUE(Shows(s, 20, 25, "Name of this item, eg: \"Full Membership\"", 7, 0));
  });
  Edit("Gold Membership");
  for (const char* value : {"60", "12.5", "4.75", "100", "10", "2500", "365"}) {
    Keys({kDownKey});
    Edit(value);
  }
  Keys({kDownKey});
  Check([](const CellScreen& s) {
    EXPECT_TRUE(Shows(s, 8, 14, "Options  :", 1, 7));
    EXPECT_TRUE(Shows(s, 8, 13, "ExpiryDay:", 7, 0));
    EXPECT_TRUE(s.Contains("Which User flags should I switch (X) ON / (O) OFF / (-) LEAVE ?"));
  });
  // Options: No Kill on, Xfer Prty off, Ship To yes, Thank Msg no.
  Keys({kEnterKey});
  Check([](const CellScreen& s) { EXPECT_TRUE(Shows(s, 59, 6, "Options", 14, 1)); });
  // Picks in turn: 1 once (X), 2 twice (X, then O), four steps down to 6 once (Yes), 7 once, which
  // turns the stored Yes into No.
  Keys({kEnterKey, kDownKey, kEnterKey, kEnterKey, kDownKey, kDownKey, kDownKey, kDownKey,
        kEnterKey, kDownKey, kEnterKey});
  Check([](const CellScreen& s) {
    EXPECT_TRUE(Shows(s, 63, 8, "X", 3, 0));
    EXPECT_TRUE(Shows(s, 63, 9, "O", 3, 0));
    EXPECT_TRUE(Shows(s, 63, 13, "Yes", 3, 0));
    EXPECT_TRUE(Shows(s, 63, 14, "No ", 3, 0));
  });
  Keys({kEscKey, kDownKey});
  // A flags: #1 "-" -> "X", #2 "-" -> "X" -> "O".
  Keys({kEnterKey});
  Check([](const CellScreen& s) {
    EXPECT_TRUE(Shows(s, 62, 6, "Flags", 14, 1));
    for (int row = 8; row <= 15; ++row) EXPECT_TRUE(Shows(s, 65, row, "-", 3, 0));
  });
  Keys({kEnterKey, kDownKey, kEnterKey, kEnterKey});
  Check([](const CellScreen& s) {
    EXPECT_TRUE(Shows(s, 65, 8, "X", 3, 0));
    EXPECT_TRUE(Shows(s, 65, 9, "O", 3, 0));
  });
  Keys({kEscKey, kUpKey, kUpKey, kHomeKey, kEndKey});  // End: External
  Check([](const CellScreen& s) {
    EXPECT_TRUE(Shows(s, 19, 15, "XO------", 3, 0));
    EXPECT_TRUE(Shows(s, 8, 19, "External :", 1, 7));
  });
  Edit("  UPDATE /X");
  Check([](const CellScreen& s) {
    EXPECT_TRUE(Shows(s, 19, 6, "Gold Membership", 3, 0));
    EXPECT_TRUE(Shows(s, 19, 7, "60.00", 3, 0));
    EXPECT_TRUE(Shows(s, 19, 8, "12.50%", 3, 0));
    EXPECT_TRUE(Shows(s, 19, 9, "4.75", 3, 0));
    EXPECT_TRUE(Shows(s, 19, 12, "2500", 3, 0));
    EXPECT_TRUE(Shows(s, 19, 19, "UPDATE /X", 3, 0));
  });
  Keys({kEscKey});
  Check([](const CellScreen& s) { EXPECT_TRUE(Shows(s, 30, 11, "Save Changes? (Y/N) :", 0, 7)); });
  Keys({kEnterKey, CharKey('y')});
  Check([](const CellScreen& s) {
    EXPECT_TRUE(Shows(s, 6, 4, " View 1/1 ", 14, 1));
    EXPECT_TRUE(Shows(s, 8, 19, "External :", 7, 0));
    EXPECT_TRUE(Shows(s, 18, 25, "Search", 7, 0));
  });
  Keys({kEscKey});
  Run();

  expected.Name = "Gold Membership";
  expected.Amount = Real48::FromCents(6000);
  expected.MarkUp = Real48::FromCents(1250);
  expected.Shipping = Real48::FromCents(475);
  expected.SecLevel = 100;
  expected.MinSecLevel = 10;
  expected.NetCredits = 2500;
  expected.ExpiryDays = 365;
  expected.NoKill = 1;
  expected.XferPriority = 2;
  expected.ShipTo = true;
  expected.ThankMsg = false;
  // Flag 1 is the lowest bit. X sets a flag's bit in both masks, O clears it in both, and - leaves
  // it 0 in the first and 1 in the second: X for #1 and O for #2 give 0000 0001 and 1111 1101.
  expected.FlagsFirst[0] = 0x01;
  expected.FlagsSecond[0] = 0xFD;
  expected.External = "UPDATE /X";
  EXPECT_EQ(dir.Read("VENDAX.DAT"), expected.Encode());
}

// A changed value marks the form as edited for good, so "changed back" is still asked about
// although the name equals the stored one. Without a change Esc goes straight to the list.
TEST_F(ItemEditTest, SavePromptFollowsTheEditedMark) {
  struct Case {
    const char* what;
    std::vector<std::string> names;  // names typed in turn into the Name field
    const char* answer;              // nullptr: no question expected
    const char* stored;
  };
  const Case cases[] = {
      {"nothing changed", {}, nullptr, "Full Membership"},
      {"changed back", {"Other", "Full Membership"}, "N", "Full Membership"},
      {"changed, N", {"Other"}, "n", "Full Membership"},
      {"changed, Y", {"Other"}, "Y", "Other"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    WriteCatalogue({"Full Membership"});
    Keys({kEnterKey});
    for (const std::string& name : c.names) Edit(name);
    Keys({kEscKey});
    if (c.answer) {
      Check([](const CellScreen& s) { EXPECT_TRUE(s.Contains("Save Changes? (Y/N) :")); });
      Type(c.answer);
    }
    // For a null answer this proves that no question came up; for the others, that the box was
    // taken off the screen again.
    Check([](const CellScreen& s) { EXPECT_FALSE(s.Contains("Save Changes? (Y/N) :")); });
    Keys({kEscKey});
    Run();
    EXPECT_EQ(Names(), std::vector<std::string>{c.stored});
  }
}

TEST_F(ItemEditTest, OutOfRangeMarkUpIsRefused) {
  const std::string before = dir.Read("VENDAX.DAT");
  Keys({kEnterKey, kDownKey, kDownKey, kEnterKey});
  Type("100.01");
  Keys({kEnterKey});
  Check([](const CellScreen& s) {
    EXPECT_TRUE(
        s.Contains("Error value must be in the range 0.00 to 100.00 - press any key to resume"));
  });
  // The space closes the error message, then one Esc each ends the field, the form and the list. A
  // save question would swallow an Esc and the script would fall short.
  Keys({CharKey(' '), kEscKey, kEscKey, kEscKey});
  Run();
  EXPECT_EQ(dir.Read("VENDAX.DAT"), before);
}

TEST_F(ItemEditTest, FailedWriteEndsTheManagerWithTheError) {
  Keys({kEnterKey});
  Edit("Other");
  Keys({kEscKey});
  // Runs while the question is on screen: the load has already succeeded, so only the write after
  // Y meets the directory now standing under the file's name.
  Check([this](const CellScreen&) {
    // The catalogue turns into something no one can write to.
    std::filesystem::remove(DatPath());
    std::filesystem::create_directory(DatPath());
  });
  Keys({CharKey('Y')});
  // Called directly, since Run expects success. No Esc follows the Y: the failed write alone has
  // to end the manager.
  const Status st = ItemManager(ctx);
  EXPECT_FALSE(st.ok());
  EXPECT_EQ(st.io_error(), kIoAccessDenied);
  EXPECT_EQ(screen.Pending(), 0u);
}

}  // namespace
}  // namespace vdx
