// The data files against an independent reader and writer: a Python script that knows only
// the record layouts writes files that the C++ code must read field by field, and reads the
// files the C++ code writes.

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "platform/files.h"
#include "records/config_record.h"
#include "records/item_record.h"
#include "records/language_record.h"
#include "tests/fixtures/records/script_fields.h"
#include "tests/testkit/faulty_file_system.h"
#include "tests/testkit/temp_dir.h"

namespace vdx {
namespace {

using testing::ExpectSameFields;
using testing::Fields;
using testing::Hex;
using testing::Num;
using testing::RunRecordScript;
using testing::Text;

// Puts each field under the key the script uses for it. Keys count from 1 where the arrays count
// from 0, so CardNames[9] becomes CFG.CardNames10. The reserved tail is taken from the encoded
// record, from byte 719 on.
void AddConfig(const ConfigRecord& c, Fields* f) {
  (*f)["CFG.LogFile"] = Text(c.LogFile);
  (*f)["CFG.ReceiptsPath"] = Text(c.ReceiptsPath);
  (*f)["CFG.MessageBase"] = Text(c.MessageBase);
  (*f)["CFG.MsgArea"] = Num(c.MsgArea);
  (*f)["CFG.AddressTo"] = Text(c.AddressTo);
  (*f)["CFG.RefuseCC"] = Num(c.RefuseCC);
  (*f)["CFG.PhonePrompt"] = Num(c.PhonePrompt);
  (*f)["CFG.CurrencySymbol"] = Text(c.CurrencySymbol);
  for (int n = 0; n < 5; ++n) (*f)["CFG.CardActive" + Num(n + 1)] = Num(c.CardActive[n]);
  for (int n = 0; n < 10; ++n) (*f)["CFG.CardNames" + Num(n + 1)] = Text(c.CardNames[n]);
  (*f)["CFG.MinPagingLevel"] = Num(c.MinPagingLevel);
  (*f)["CFG.reserved"] = Text(c.Encode().substr(719));
}

// n is the item's number counted from 1, not its index, and becomes part of every key, as in
// DAT.11.Name.
void AddItem(const ItemRecord& i, int n, Fields* f) {
  const std::string p = "DAT." + Num(n) + ".";
  (*f)[p + "Name"] = Text(i.Name);
  const std::pair<const char*, const Real48*> reals[] = {
      {"Amount", &i.Amount}, {"MarkUp", &i.MarkUp}, {"Shipping", &i.Shipping}};
  // Each amount is compared twice, as raw bytes and as money text, so two encodings that print
  // alike still show up as different.
  for (const auto& [name, real] : reals) {
    (*f)[p + name + ".raw"] = Hex(real->Raw());
    (*f)[p + name] = real->MoneyText();
  }
  (*f)[p + "ShipTo"] = Num(i.ShipTo);
  (*f)[p + "SecLevel"] = Num(i.SecLevel);
  (*f)[p + "ExpiryDays"] = Num(i.ExpiryDays);
  (*f)[p + "FlagsFirst"] = Hex(std::string(i.FlagsFirst.begin(), i.FlagsFirst.end()));
  (*f)[p + "External"] = Text(i.External);
  (*f)[p + "MinSecLevel"] = Num(i.MinSecLevel);
  (*f)[p + "FlagsSecond"] = Hex(std::string(i.FlagsSecond.begin(), i.FlagsSecond.end()));
  (*f)[p + "NoKill"] = Num(i.NoKill);
  (*f)[p + "XferPriority"] = Num(i.XferPriority);
  (*f)[p + "Hidden"] = Num(i.Hidden);
  (*f)[p + "PagePriority"] = Num(i.PagePriority);
  (*f)[p + "PostBill"] = Num(i.PostBill);
  (*f)[p + "ThankMsg"] = Num(i.ThankMsg);
  (*f)[p + "SysopMsg"] = Num(i.SysopMsg);
  (*f)[p + "ReceiptMsg"] = Num(i.ReceiptMsg);
  (*f)[p + "NetCredits"] = Num(i.NetCredits);
  (*f)[p + "unused"] = Text(i.Encode().substr(207));
}

// The texts come from the decoded array but the padding from the file's own bytes, because the
// array holds no padding. A record takes 100 bytes, the last 19 of them padding: for text 4 that
// is bytes 381 to 399. The file must reach at least byte 2981, or substr throws for the last
// record.
void AddTexts(const std::array<std::string, 30>& texts, const std::string& file, Fields* f) {
  for (int n = 0; n < 30; ++n) {
    (*f)["LAN." + Num(n + 1) + ".Text"] = Text(texts[n]);
    (*f)["LAN." + Num(n + 1) + ".padding"] = Text(file.substr(n * 100 + 81, 19));
  }
}

TEST(RecordFilesFromPython, EveryFieldReadsAsWritten) {
  testing::TempDir dir;
  int exit_code = 0;
  // The script fills the empty directory, so it has to run before any of the loads below.
  const Fields written = RunRecordScript("write", dir.path(), &exit_code);
  ASSERT_EQ(exit_code, 0);
  // A script that ends with 0 but reports hardly any fields must not pass for a full comparison.
  ASSERT_GT(written.size(), 100u);

  Fields read;
  ConfigRecord config;
  ASSERT_TRUE(LoadConfig(testing::Disk(), dir.File("VENDAX.CFG"), &config).ok());
  AddConfig(config, &read);
  std::vector<ItemRecord> items;
  ASSERT_TRUE(ReadItems(testing::Disk(), dir.File("VENDAX.DAT"), 100, &items).ok());
  for (size_t n = 0; n < items.size(); ++n) AddItem(items[n], static_cast<int>(n + 1), &read);
  // Comparing the count as well reports a lost or extra record directly.
  read["DAT.count"] = Num(static_cast<int64_t>(items.size()));
  std::array<std::string, 30> texts;
  ASSERT_TRUE(LoadLanguageTexts(testing::Disk(), dir.File("VENDAX.LAN"), &texts).ok());
  AddTexts(texts, dir.Read("VENDAX.LAN"), &read);
  ExpectSameFields(written, read);

  // The door's readers agree: page 2 holds item 11, and the open language file its texts.
  ItemPage page;
  // Ten items fill page 1, so the first slot of page 2 is item 11, the first one past the page
  // boundary.
  ASSERT_TRUE(LoadItemPage(testing::Disk(), dir.File("VENDAX.DAT"), 2, &page).ok());
  EXPECT_EQ(Text(page.slots[0].Name), written.at("DAT.11.Name"));
  LanguageText lan;
  ASSERT_TRUE(lan.Open(testing::Disk(), dir.File("VENDAX.LAN")).ok());
  std::string text;
  // Read counts from 1, so 30 is the last text in the file.
  ASSERT_TRUE(lan.Read(30, &text).ok());
  EXPECT_EQ(Text(text), written.at("LAN.30.Text"));

  // Saved unchanged, each file is what the script wrote.
  const std::string cfg = dir.Read("VENDAX.CFG");
  // Saves over the script's file, which is why its bytes were copied beforehand. The comparison
  // also covers bytes that no field names.
  ASSERT_TRUE(SaveConfig(testing::Disk(), dir.File("VENDAX.CFG"), config).ok());
  EXPECT_EQ(dir.Read("VENDAX.CFG"), cfg);
  const std::string dat = dir.Read("VENDAX.DAT");
  ASSERT_TRUE(RewriteItems(testing::Disk(), dir.File("VENDAX.DAT"), items).ok());
  EXPECT_EQ(dir.Read("VENDAX.DAT"), dat);
}

// The opposite direction: the expected fields come from the values in memory, the files are
// written by the C++ code, and the script's reading of them must agree.
TEST(RecordFilesFromPython, FilesWrittenHereReadTheSameThere) {
  testing::TempDir dir;
  Fields wrote;

  ConfigRecord config = ConfigRecord::Defaults();
  config.LogFile = "C:\\LOGS\\DOOR*N.LOG";
  config.ReceiptsPath = std::string(80, 'R');
  // Above 127, so a byte taken as signed would come back as -56.
  config.MsgArea = 200;
  // The byte 0x8E lies outside ASCII and must pass through unchanged. The escape ends before the
  // "n", which is no hex digit.
  config.AddressTo = "Orla \x8Enwick";
  config.RefuseCC = true;
  config.PhonePrompt = false;
  config.CurrencySymbol = "\x9C";
  // Alternating values make a shift by one slot visible, as do the different names in the first
  // and last slots below.
  config.CardActive = {false, true, false, true, false};
  config.CardNames[0] = "House Card";
  config.CardNames[9] = std::string(40, 'n');
  // Needs two bytes (0x3039) that differ, so swapped byte order would show.
  config.MinPagingLevel = 12345;
  ASSERT_TRUE(SaveConfig(testing::Disk(), dir.File("VENDAX.CFG"), config).ok());
  AddConfig(config, &wrote);

  std::vector<ItemRecord> items(3, ItemRecord::Blank());
  // In cents: 0.10, 12.50 and 9999999.99.
  const int64_t amounts[] = {10, 1250, 999999999};
  for (int n = 0; n < 3; ++n) {
    ItemRecord& i = items[n];
    i.Name = "Item " + Num(n + 1);
    i.Amount = Real48::FromCents(amounts[n]);
    // Gives 0.00, 50.00 and 100.00; the shipping below gives 0.01, 1.00 and 1.99, so no two items
    // share an amount.
    i.MarkUp = Real48::FromCents(n * 5000);
    i.Shipping = Real48::FromCents(n * 99 + 1);
    i.ShipTo = n == 1;
    i.SecLevel = static_cast<uint16_t>(n * 100);
    i.ExpiryDays = static_cast<uint16_t>(30 + n);
    i.FlagsFirst = {static_cast<uint8_t>(n), 0x80, 0, 0xFF};
    i.External = n == 2 ? "C:\\BBS\\UPGRADE.EXE /N" : "";
    i.MinSecLevel = static_cast<uint16_t>(10 * n);
    i.FlagsSecond = {0xFF, 0x81, static_cast<uint8_t>(n * 3), 0};
    i.NoKill = 1;
    i.XferPriority = 2;
    i.PostBill = static_cast<uint8_t>(n);
    i.ThankMsg = true;
    i.ReceiptMsg = n == 2;
    // The last item carries the highest signed 32-bit number, the others 0 and 7.
    i.NetCredits = n == 2 ? 2147483647 : n * 7;
  }
  // The file is addressed by index from 0, the keys by number from 1: index 2 is DAT.3.
  for (int n = 0; n < 3; ++n)
    ASSERT_TRUE(WriteItem(testing::Disk(), dir.File("VENDAX.DAT"), n, items[n]).ok());
  for (int n = 0; n < 3; ++n) AddItem(items[n], n + 1, &wrote);
  wrote["DAT.count"] = "3";

  std::string lan;
  std::array<std::string, 30> texts;
  for (int n = 0; n < 30; ++n) {
    LanguageRecord r;
    // The last text is 80 characters long, so a text running over into its padding would show.
    r.Text = n == 29 ? std::string(80, 'P') : "Prompt " + Num(n + 1);
    texts[n] = r.Text;
    lan += r.Encode();
  }
  dir.Write("VENDAX.LAN", lan);
  // Replaces one text inside the finished file. Text 4 is texts[3], which is changed to match, and
  // the padding is read only after this save.
  ASSERT_TRUE(
      SaveLanguageText(testing::Disk(), dir.File("VENDAX.LAN"), 4, "Your choice \xAF ").ok());
  texts[3] = "Your choice \xAF ";
  AddTexts(texts, dir.Read("VENDAX.LAN"), &wrote);

  int exit_code = 0;
  // Runs last, when all three files are complete.
  const Fields read = RunRecordScript("read", dir.path(), &exit_code);
  // Does not stop the test, so the differing fields are still listed when the script fails.
  EXPECT_EQ(exit_code, 0);
  ExpectSameFields(wrote, read);
  // The text saved on its own must leave its padding zeroed.
  EXPECT_EQ(read.at("LAN.4.padding"), Text(std::string(19, '\0')));
  // Fixed strings, because the expected side above was formatted by MoneyText itself and would
  // share its mistakes.
  EXPECT_EQ(read.at("DAT.2.Amount"), "12.50");
  EXPECT_EQ(read.at("DAT.3.Amount"), "9999999.99");
  EXPECT_EQ(read.at("DAT.1.Amount"), "0.10");
}

}  // namespace
}  // namespace vdx
