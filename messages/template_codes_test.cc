#include "messages/template_codes.h"

#include <gtest/gtest.h>

#include "records/real48.h"

namespace vdx {
namespace {

// A caller and an order with a distinct value in every field a code reads.
struct Sample {
  Sample() {
    r.SetDefaultProtocol('Z');
    r.SetFileGroup(3);
    r.SetAddress1("1 Quay Street");
    r.SetAddress2("Harbour Side");
    r.SetAddress3("PSM 4");
    r.SetMsgGroup(65535);
    r.SetHandle("Gull");
    r.SetFirstDate("01-02-90");
    r.SetBirthDate("03-04-70");
    r.SetSubscriptionDate("12-31-94");
    r.SetForwardTo("Sam Reed");
    r.SetUserName("John Smith");
    r.SetLocation("Port Saint Mary");
    r.SetDataPhone("555-0101");
    r.SetVoicePhone("555-0102");
    r.SetLastDate("01-07-94");
    r.SetLastTime("23:15");
    r.SetMsgsPosted(12);
    r.SetLastRead(-1);
    r.SetSecurityLevel(250);
    r.SetNumCalls(77);
    r.SetUploads(5);
    r.SetUploadsK(512);
    r.SetDownloads(6);
    r.SetDownloadsK(2048);
    r.SetElapsed(-30);
    r.SetScreenLength(24);
    ItemRecord& item = order.page.slots[2];
    item.Name = "Gold Membership";
    item.Amount = Real48::FromCents(10000);
    item.MarkUp = Real48::FromCents(1000);
    item.Shipping = Real48::FromCents(500);
    order.selected_slot = 3;
    order.card.holder = "JOHN SMITH";
    order.card.number = "4111 1111 1111 1111 - *FAILED*";
    order.card.expiry = "12/97";
    order.card.phone = "555-0199";
    order.card.previous_subscription_date = "06-30-94";
    order.card.type_name = "VISA Card";
  }
  TemplateValues Values() { return TemplateValues{r, 100, order, {1994, 3, 1, 13, 5, 7, 0, 2}}; }

  ExitInfoRecord r;
  Order order;
};

TEST(TemplateCodes, EveryCodeGivesItsValue) {
  Sample sample;
  const struct {
    char code;
    const char* value;
  } cases[] = {
      {'!', "Z"},
      {'#', "3"},
      {'$', "1 Quay Street"},
      {'%', "Harbour Side"},
      {'&', "PSM 4"},
      {')', "65535"},
      {'3', "Gull"},
      {'4', "01-02-90"},
      {'5', "03-04-70"},
      {'6', "12-31-94"},
      {'>', "Sam Reed"},
      {'A', "John Smith"},
      {'B', "Port Saint Mary"},
      {'D', "555-0101"},
      {'E', "555-0102"},
      {'F', "01-07-94"},
      {'G', "23:15"},
      {'M', "12"},
      {'N', "-1"},
      {'O', "250"},
      {'P', "77"},
      {'Q', "5"},
      {'R', "512"},
      {'S', "6"},
      {'T', "2048"},
      {'U', "-30"},
      {'V', "24"},
      {'W', "John"},
      {'a', "Gold Membership"},
      {'b', "100"},
      {'c', "06-30-94"},
      {'d', "JOHN SMITH"},
      {'e', "411111******1111 - *FAILED*"},
      {'f', "12/97"},
      {'g', "555-0199"},
      {'h', "VISA Card"},
      {'i', "      100.00"},
      {'j', "10.00%"},
      {'k', "       10.00"},
      {'l', "        5.00"},
      {'m', "      115.00"},
      {'o', "Tuesday March 1, 1994"},
      {'p', " 1:05:07 p.m."},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(SubstituteTemplateCodes(std::string("[\x06") + c.code + "]", sample.Values()),
              std::string("[") + c.value + "]")
        << c.code;
  }
}

TEST(TemplateCodes, TheCardNumberNeverAppearsWhole) {
  Sample sample;
  sample.order.card.number = "5500000000000004";
  const std::string shown = SubstituteTemplateCodes("\x06" "e", sample.Values());
  EXPECT_EQ(shown, "550000******0004");
}

TEST(TemplateCodes, WhatIsNoCodeOrABlankValueKeepsTheCodeCharacter) {
  Sample sample;
  sample.r.SetHandle(" ");
  const struct {
    const char* line;
    const char* result;
  } cases[] = {
      {"a \x06Z b", "a Z b"},         // no such code: only the control-F goes
      {"\x06" "3", "3"},              // a value of exactly one blank
      {"end \x06", "end "},           // a control-F with nothing after it
      {"\x06\x06" "A", "\x06" "A"},   // control-F is no code: it stays, then "A" as text
      {"\x06W\x06W", "JohnJohn"},
      {"no codes", "no codes"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(SubstituteTemplateCodes(c.line, sample.Values()), c.result) << c.line;
  }
}

TEST(TemplateCodes, InsertedValuesAreNotScannedAgain) {
  Sample sample;
  // A name that holds a code of its own would expand without end if scanned again.
  sample.r.SetUserName("X\x06" "A");
  EXPECT_EQ(SubstituteTemplateCodes("\x06" "A!", sample.Values()), "X\x06" "A!");
}

TEST(TemplateCodes, NoSelectedItemGivesEmptyNameAndZeroAmounts) {
  Sample sample;
  sample.order.selected_slot = 0;
  EXPECT_EQ(SubstituteTemplateCodes("[\x06" "a][\x06m]", sample.Values()), "[][        0.00]");
}

}  // namespace
}  // namespace vdx
