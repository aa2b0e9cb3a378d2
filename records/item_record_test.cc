/*
 * Checks the item record's byte layout, its flag arithmetic and the catalogue file functions. The
 * layout test compares Encode's output with hand-written bytes, because a round trip alone would
 * pass if Encode and Decode misplaced a field alike. The file tests build catalogues in a
 * temporary directory from items named by their position, so a name read back tells which record
 * it came from.
 */
#include "records/item_record.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/files.h"
#include "tests/testkit/faulty_file_system.h"
#include "tests/testkit/temp_dir.h"

namespace vdx {
namespace {

// raw still holds the blank record's bytes, without the name, so compare such an item with a
// decoded one by field and not with ==.
ItemRecord Named(const std::string& name, uint16_t min_level = 0) {
  ItemRecord item = ItemRecord::Blank();
  item.Name = name;
  item.MinSecLevel = min_level;
  return item;
}

std::vector<ItemRecord> Catalogue(size_t count) {
  std::vector<ItemRecord> items;
  for (size_t i = 1; i <= count; ++i) items.push_back(Named("Item " + std::to_string(i)));
  return items;
}

TEST(ItemRecord, FieldsAtTheirOffsets) {
  ItemRecord item = ItemRecord::Blank();
  item.Name = "Gold";
  item.Amount = Real48::FromCents(1250);
  item.MarkUp = Real48::FromCents(10000);
  item.Shipping = Real48::FromCents(10);
  item.ShipTo = true;
  // Two unlike bytes make the byte order visible: 0x0102 must be stored as 02 01.
  item.SecLevel = 0x0102;
  item.ExpiryDays = 0x0304;
  item.FlagsFirst = {1, 2, 3, 4};
  item.External = "RUN.BAT";
  item.MinSecLevel = 0x0506;
  item.FlagsSecond = {5, 6, 7, 8};
  item.NoKill = 1;
  item.XferPriority = 2;
  item.Hidden = 0;
  item.PagePriority = 1;
  item.PostBill = 2;
  item.ThankMsg = true;
  item.SysopMsg = false;
  item.ReceiptMsg = true;
  item.NetCredits = 0x0A0B0C0D;
  const std::string r = item.Encode();
  ASSERT_EQ(r.size(), 512u);
  EXPECT_EQ(r.substr(0, 5), "\x04Gold");
  EXPECT_EQ(r.substr(81, 6), Real48::FromCents(1250).Raw());
  EXPECT_EQ(r.substr(87, 6), Real48::FromCents(10000).Raw());
  EXPECT_EQ(r.substr(93, 6), Real48::FromCents(10).Raw());
  // ShipTo 01, SecLevel 02 01, ExpiryDays 04 03, then the four FlagsFirst bytes.
  EXPECT_EQ(r.substr(99, 9), "\x01\x02\x01\x04\x03\x01\x02\x03\x04");
  EXPECT_EQ(r.substr(108, 8), "\x07RUN.BAT");
  // MinSecLevel takes 2 bytes, FlagsSecond 4, the attributes 5, the message booleans 3 and
  // NetCredits 4, which makes 18. The length is given because the text holds zero bytes; a string
  // built from the bare literal would end before the first of them, Hidden.
  EXPECT_EQ(
      r.substr(189, 18),
      std::string("\x06\x05\x05\x06\x07\x08\x01\x02\x00\x01\x02\x01\x00\x01\x0D\x0C\x0B\x0A", 18));
  EXPECT_EQ(r.substr(207), std::string(305, '\0'));

  ItemRecord back;
  ASSERT_TRUE(ItemRecord::Decode(r, &back).ok());
  // == compares raw as well: back holds the bytes it was decoded from, item still those of Blank.
  item.raw = r;
  EXPECT_EQ(back, item);
}

TEST(ItemRecord, BlankItemLeavesEveryFlagAndAttribute) {
  const ItemRecord blank = ItemRecord::Blank();
  EXPECT_EQ(blank.Encode().substr(104, 4), std::string(4, '\0'));
  EXPECT_EQ(blank.Encode().substr(191, 4), std::string(4, '\xFF'));
  for (int set = 0; set < 4; ++set) {
    for (int flag = 1; flag <= 8; ++flag)
      EXPECT_EQ(blank.GetFlagAction(set, flag), FlagAction::kLeave);
  }
  EXPECT_EQ(ToAttributeAction(blank.NoKill), AttributeAction::kLeave);
  EXPECT_TRUE(blank.Amount.IsZero());
}

TEST(ItemRecord, FlagActionsAndTheirCycle) {
  ItemRecord item;
  // Flag 1 is the lowest bit, so these two bytes give flags 1 to 4 the four combinations of first
  // and second bit.
  item.FlagsFirst = {0b0011, 0, 0, 0};
  item.FlagsSecond = {0b0101, 0, 0, 0};
  EXPECT_EQ(item.GetFlagAction(0, 1), FlagAction::kOn);     // a 1, b 1
  EXPECT_EQ(item.GetFlagAction(0, 2), FlagAction::kLeave);  // a 1, b 0
  EXPECT_EQ(item.GetFlagAction(0, 3), FlagAction::kLeave);  // a 0, b 1
  EXPECT_EQ(item.GetFlagAction(0, 4), FlagAction::kOff);    // a 0, b 0

  // X -> O -> - -> X, touching only its own bit; both "-" forms go to X.
  const FlagAction cycle[] = {FlagAction::kOff, FlagAction::kLeave, FlagAction::kOn};
  // Flag 1 starts as on, so three presses come full circle and both bytes end as they began. From
  // the 0/1 form of leave they would end as 1/0.
  for (const FlagAction next : cycle) {
    item.CycleFlagAction(0, 1);
    EXPECT_EQ(item.GetFlagAction(0, 1), next);
  }
  EXPECT_EQ(item.FlagsFirst[0], 0b0011);
  EXPECT_EQ(item.FlagsSecond[0], 0b0101);
  item.CycleFlagAction(0, 3);
  EXPECT_EQ(item.GetFlagAction(0, 3), FlagAction::kOn);
  // The last flag of the last set, from off to leave: only the first byte gains its top bit.
  item.CycleFlagAction(3, 8);
  EXPECT_EQ(item.GetFlagAction(3, 8), FlagAction::kLeave);
  EXPECT_EQ(item.FlagsFirst[3], 0x80);
  item.CycleFlagAction(4, 1);  // no such set: nothing
  item.CycleFlagAction(0, 9);
  EXPECT_EQ(item.FlagsFirst[0], 0b0111);

  const struct {
    uint8_t stored;
    AttributeAction action;
  } attrs[] = {{0, AttributeAction::kLeave},
               {1, AttributeAction::kOn},
               {2, AttributeAction::kOff},
               {3, AttributeAction::kLeave},
               {255, AttributeAction::kLeave}};
  for (const auto& a : attrs) EXPECT_EQ(ToAttributeAction(a.stored), a.action) << int(a.stored);
}

TEST(ItemFile, PagesOfTheCatalogue) {
  // 10 and 11 records stand on either side of the second page. With 25, page 2 still ends at item
  // 20; page 2 of a 10-record file is empty but ok.
  const struct {
    size_t records;
    int page;
    size_t names;  // slots with a name
    bool second_page;
  } cases[] = {
      {0, 1, 0, false}, {3, 1, 3, false},  {10, 1, 10, false}, {11, 1, 10, true},
      {11, 2, 1, true}, {20, 2, 10, true}, {25, 2, 10, true},  {10, 2, 0, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.records) + " records, page " + std::to_string(c.page));
    testing::TempDir dir;
    ASSERT_TRUE(RewriteItems(testing::Disk(), dir.File(kItemFileName), Catalogue(c.records)).ok());
    ItemPage page;
    ASSERT_TRUE(LoadItemPage(testing::Disk(), dir.File(kItemFileName), c.page, &page).ok());
    EXPECT_EQ(page.HasSecondPage(), c.second_page);
    size_t names = 0;
    for (size_t slot = 0; slot < page.slots.size(); ++slot) {
      if (page.slots[slot].Name.empty()) continue;
      ++names;
      EXPECT_EQ(page.slots[slot].Name, "Item " + std::to_string((c.page - 1) * 10 + slot + 1));
    }
    EXPECT_EQ(names, c.names);
  }
  // No file: an empty page.
  testing::TempDir dir;
  ItemPage page;
  EXPECT_TRUE(LoadItemPage(testing::Disk(), dir.File(kItemFileName), 1, &page).ok());
  EXPECT_EQ(page.record_count, 0u);
  EXPECT_TRUE(page.slots[0].Name.empty());
}

TEST(ItemFile, WriteInPlaceCountAndReadAll) {
  testing::TempDir dir;
  const std::string path = dir.File(kItemFileName);
  ASSERT_TRUE(WriteItem(testing::Disk(), path, 0, Named("First")).ok());  // creates the file
  ASSERT_TRUE(WriteItem(testing::Disk(), path, 1, Named("Second")).ok());
  // Record 0 is written again once record 1 exists: the count of 2 and the name Second below show
  // that the write neither appended nor cut the file short.
  ASSERT_TRUE(WriteItem(testing::Disk(), path, 0, Named("One")).ok());
  size_t count = 0;
  ASSERT_TRUE(CountItems(testing::Disk(), path, &count).ok());
  EXPECT_EQ(count, 2u);
  ItemRecord item;
  ASSERT_TRUE(ReadItem(testing::Disk(), path, 1, &item).ok());
  EXPECT_EQ(item.Name, "Second");
  // Index 2 starts at byte 1024, the very end of the file. The file is there, so this is Damaged
  // and not NotFound.
  EXPECT_TRUE(ReadItem(testing::Disk(), path, 2, &item).IsDamaged());

  // Three more records than kMaxItems: ReadItems stops at the limit without an error.
  ASSERT_TRUE(RewriteItems(testing::Disk(), path, Catalogue(23)).ok());
  std::vector<ItemRecord> all;
  ASSERT_TRUE(ReadItems(testing::Disk(), path, ItemRecord::kMaxItems, &all).ok());
  ASSERT_EQ(all.size(), 20u);
  EXPECT_EQ(all[19].Name, "Item 20");
  EXPECT_TRUE(CountItems(testing::Disk(), dir.File("NONE.DAT"), &count).IsNotFound());
  EXPECT_TRUE(ReadItems(testing::Disk(), dir.File("NONE.DAT"), 20, &all).IsNotFound());
}

TEST(ItemFile, TruncatedRecordsAreDamageAndAPageStopsBeforeACutOffTail) {
  const std::string record = Named("Cut").Encode();
  for (size_t size = 0; size < ItemRecord::kSize; ++size) {
    ItemRecord item;
    ASSERT_TRUE(ItemRecord::Decode(std::string_view(record).substr(0, size), &item).IsDamaged());
  }
  // A file that ends inside a record: the configuration program's whole-file read reports it,
  // while the door's page holds the whole records before it (size div 512 of them), so one
  // cut-off record never hides the items in front of it.
  testing::TempDir dir;
  const std::string path = dir.File(kItemFileName);
  std::string file;
  for (const ItemRecord& i : Catalogue(11)) file += i.Encode();
  // The full file is 11 records, 5632 bytes. 1736 bytes are 3 records and a tail; 5121 and 5631
  // both leave 10 whole records, so page 2 shows nothing although part of item 11 is there.
  struct Case {
    size_t size;
    int page;
    size_t records;      // size div 512
    size_t shown_slots;  // slots of that page with a name
  } cases[] = {
      {100, 1, 0, 0},
      {512 * 3 + 200, 1, 3, 3},
      {512 * 10 + 1, 2, 10, 0},
      {file.size() - 1, 2, 10, 0},
      {file.size() - 1, 1, 10, 10},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.size << " bytes, page " << c.page);
    dir.Write(kItemFileName, file.substr(0, c.size));
    ItemPage page;
    ASSERT_TRUE(LoadItemPage(testing::Disk(), path, c.page, &page).ok());
    EXPECT_EQ(page.record_count, c.records);
    size_t shown = 0;
    for (const ItemRecord& slot : page.slots) shown += slot.Name.empty() ? 0 : 1;
    EXPECT_EQ(shown, c.shown_slots);
    if (c.shown_slots > 0) {
      const size_t first = static_cast<size_t>(c.page - 1) * ItemRecord::kPageSize;
      EXPECT_EQ(page.slots[c.shown_slots - 1].Name, "Item " + std::to_string(first + c.shown_slots));
    }
    std::vector<ItemRecord> all;
    // The limit of 20 is above the records present, so in each case the cut tail is among what is
    // read.
    const Status s = ReadItems(testing::Disk(), path, 20, &all);
    EXPECT_TRUE(s.IsDamaged());
    EXPECT_EQ(s.io_error(), kIoReadPastEnd);
  }
}

}  // namespace
}  // namespace vdx
