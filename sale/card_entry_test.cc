/*
 * Plays scripted callers through EnterCardDetails and checks what they leave behind: the order's
 * card details, the log, the screen and the posted notices. Short step lists for the common
 * stretches of the dialogue are joined into whole scripts, and a CardRun plays one script against
 * its own fake door. One test walks a table of callers with differing settings; the other makes
 * the bad-card list unreadable. Since the steps follow the dialogue's order, moving a prompt in
 * the card entry means changing the scripts too.
 */
#include "sale/card_entry.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "tests/testkit/faulty_file_system.h"
#include "tests/testkit/sale/fake_door_context.h"
#include "tests/testkit/sale/test_shop.h"

namespace vdx {
namespace {

using testing::FakeDoorContext;
using testing::ScriptStep;

// Passes the Luhn test: the doubled digits give 8 and seven times 2, the others eight times 1,
// together 30. The blanks are deliberate, as the order must keep them.
constexpr char kVisa[] = "4111 1111 1111 1111";
// The same digits with the last one raised by 1, so the Luhn sum is 31 and the check fails.
constexpr char kBadLuhn[] = "4111111111111112";
// Repeats the text of the constant in card_entry.cc, which is local to that file; a change there
// has to be made here as well.
constexpr char kExpiryAgain[] = "Please give the expiry date as MM/YY, this month or later.";

// The card type picked and confirmed, the holder typed: the card number prompt is next.
std::vector<ScriptStep> ToCardNumber(const std::string& card_key) {
  // The last step types nothing, so a script can go on with Number, whose own step names no prompt
  // and relies on this one having come first.
  return {{"Your choice : ", card_key},
          {"correct?", "Y"},
          {"Name of the card holder", "alex morgan\r"},
          {"Card number (digits only):", ""}};
}
// Adds the Enter that ends the field, so the cases give the bare number.
std::vector<ScriptStep> Number(const std::string& number) { return {{"", number + "\r"}}; }
// 12/29 holds against the fake clock's January 1994, because 29 then names 2029, 35 years ahead.
// The confirmation here is the one that closes the details screen.
const std::vector<ScriptStep> kExpiryAndConfirm = {{"Expiry date (MM/YY):", "12/29\r"},
                                                   {"Is all of this right?", "Y"}};
// The same confirmation text appears a second time here, now closing the address and phone screen.
// A script for a completed purchase needs both, unless the phone prompt is off and the item is not
// shipped.
const std::vector<ScriptStep> kPhone = {{"Please Enter a Contact Phone Number ", "555 0101\r"},
                                        {"Is all of this right?", "Y"}};
// What TurnAway shows after its reason; the blank answers its any-key prompt.
const std::vector<ScriptStep> kTurnedAway = {{"Please Contact System Operator For Advice", ""},
                                             {"-- Press a key to go on --", " "}};

// Serves both as the outcome of a run and as the expectation in the table, where {} stands for an
// entry that did not complete.
struct Result {
  bool completed = false;
  // The order's card details when completed.
  std::string number, type, expiry, phone, ship_to;
};

// One run of the card entry for the test shop's item slot (1: a membership, 2: shipped).
struct CardRun {
  // Fills both item slots and then selects one. The choice decides whether address questions
  // follow: the scripts for slot 1 have none, the one for slot 2 answers three.
  explicit CardRun(bool ansi, int slot = 1) : door(Options(ansi)) {
    door.order().page.slots[0] = testing::TwoMemberships()[0];
    door.order().page.slots[1] = testing::TwoMemberships()[1];
    door.order().selected_slot = slot;
  }
  // Static because the constructor calls it to build door, before the object is complete.
  static testing::SessionOptions Options(bool ansi) {
    testing::SessionOptions options;
    options.ansi = ansi;
    return options;
  }
  // Plays the steps and returns what the entry left.
  Result Run(const std::vector<ScriptStep>& steps) {
    // Filled in two stages: the callback sets completed when the entry returns, and the card
    // fields are copied afterwards.
    Result result;
    door.Start([&](DoorContext& d) {
      // Passes a poster that records instead of posting, so a case can check file, addressee and
      // sender as one string such as "BADCARDS.MSG to Orla Penwick from Vendax".
      result.completed = EnterCardDetails(
          d, [this](DoorContext&, std::string_view file, std::string_view to,
                    std::string_view from) {
            posted.push_back(std::string(file) + " to " + std::string(to) + " from " +
                             std::string(from));
          });
    });
    EXPECT_TRUE(door.Play(steps));
    // Must come before the order and result are read: the entry writes to both while the script
    // plays.
    EXPECT_EQ(door.Join(), testing::kStillRunning);
    const CardDetails& card = door.order().card;
    result.number = card.number;
    result.type = card.type_name;
    result.expiry = card.expiry;
    result.phone = card.phone;
    // Joined with bars so that one string shows which line holds what; three empty lines give
    // "||".
    result.ship_to = card.ship_to[0] + "|" + card.ship_to[1] + "|" + card.ship_to[2];
    return result;
  }
  FakeDoorContext door;
  std::vector<std::string> posted;
};

// Each case is one caller from the card menu to the end of the entry. The expected outcome covers
// the completed flag and, for a completed purchase, the fields kept in the order.
TEST(CardEntry, CallerScripts) {
  struct Case {
    std::string name;
    std::function<void(FakeDoorContext&)> setup;
    bool ansi;
    int slot;
    std::vector<ScriptStep> steps;
    Result expected;  // the card's fields are compared when the entry completed
    // Texts that must turn up in the log. An empty list here checks nothing, and the same goes for
    // shown and not_shown.
    std::vector<std::string> logged;
    std::vector<std::string> shown;
    std::vector<std::string> not_shown;
    // Compared as a whole, unlike the lists above, so an empty one asserts that no notice was
    // posted.
    std::vector<std::string> posted;
  };
  auto none = [](FakeDoorContext&) {};
  // With this setting a no to typing the number again ends the purchase, while a yes still allows
  // another number; the table has a case for each.
  auto refuse = [](FakeDoorContext& d) { d.config().RefuseCC = true; };
  // Index 2 is also the menu key, hence the "2" in the scripts and "(2)HARBOUR STORE CARD" on the
  // screen. Such a type skips the check digit test, so "12 34" is accepted, but "ABCD" still fails
  // for want of a digit.
  auto store_card = [](FakeDoorContext& d) { d.config().CardNames[2] = "HARBOUR STORE CARD"; };
  // A std::string so that "\r" can be added to it inside the steps.
  const std::string visa_done = std::string(kVisa);
  const std::string no_address = "||";
  // Some outcomes need working out. 1000000000000008 has the Luhn sum 2 + 8 = 10 and is valid, yet
  // its first digit is outside '3' to '6', so the number prompt returns without a message.
  // 411111111113 has 12 digits and is turned down for its length before its check digit is looked
  // at. A VISA number under MasterCard passes and the order keeps the type picked. After a no at
  // the confirmation the details start afresh, so the second number replaces the marked one.
  const Case cases[] = {
      {"Enter at the card types", none, true, 1, {{"Your choice : ", "\r"}}, {}, {}, {}, {}, {}},
      {"quit at the card type", none, true, 1, {{"Your choice : ", "V"}, {"correct?", "Q"}}, {},
       {}, {}, {}, {}},
      {"only the card types switched on",
       [](FakeDoorContext& d) { d.config().CardActive = {false, false, true, false, false}; },
       true, 1,
       {{"Your choice : ", "MBAD"}, {"", "V"}, {"You picked ", ""}, {"correct?", "Q"}}, {}, {},
       {"(V)ISA Card"}, {"(M)asterCard", "(B)ankCard"}, {}},
      {"a listed card",
       [](FakeDoorContext& d) { d.WriteDoorFile("BADCARDS.LST", "; stolen\r\n4111-11*\r\n"); },
       true, 1,
       ToCardNumber("V") + Number(kVisa) +
           std::vector<ScriptStep>{{"Problem found with credit card number entered", ""}} +
           kTurnedAway,
       {}, {"BADCARDS.LST : 411111******1111"}, {}, {"Expiry date"},
       {"BADCARDS.MSG to Orla Penwick from Vendax"}},
      {"an unverifiable number refused", refuse, true, 1,
       ToCardNumber("V") + Number(kBadLuhn) +
           std::vector<ScriptStep>{{"Sorry, that card number does not check out.\a", ""},
                                   {"Would you like to type the number again? ", "N"},
                                   {"Refusing Un-Validated Credit Card Number!", ""}} +
           kTurnedAway,
       {}, {"Entered Un-verifiable card number (411111******1112)"}, {}, {"Expiry date"}, {}},
      {"an unverifiable number accepted and marked", none, true, 1,
       ToCardNumber("V") + Number(kBadLuhn) +
           std::vector<ScriptStep>{{"Would you like to type the number again? ", "N"}} +
           kExpiryAndConfirm + kPhone,
       {true, "4111111111111112 - *FAILED*", "VISA Card", "12/29", "555 0101", no_address},
       {"Entered Un-verifiable card number (411111******1112)"}, {}, {}, {}},
      {"a second number after a retry is not marked", refuse, true, 1,
       ToCardNumber("V") + Number(kBadLuhn) +
           std::vector<ScriptStep>{{"Would you like to type the number again? ", "Y"},
                                   {"Card number (digits only):", visa_done + "\r"},
                                   {"Card was verified as a valid VISA Card Number.", ""}} +
           kExpiryAndConfirm + kPhone,
       {true, kVisa, "VISA Card", "12/29", "555 0101", no_address}, {}, {}, {}, {}},
      {"an earlier N does not mark a later valid number", none, true, 1,
       ToCardNumber("V") + Number(kBadLuhn) +
           std::vector<ScriptStep>{{"type the number again? ", "N"},
                                   {"Expiry date (MM/YY):", "12/29\r"},
                                   {"Is all of this right?", "N"},  // the details once more
                                   {"Name of the card holder", "alex morgan\r"},
                                   {"Card number (digits only):", visa_done + "\r"},
                                   {"Card was verified as a valid VISA Card Number.", ""}} +
           kExpiryAndConfirm + kPhone,
       {true, kVisa, "VISA Card", "12/29", "555 0101", no_address}, {}, {}, {}, {}},
      {"twelve digits never verify", none, true, 1,
       ToCardNumber("M") + Number("411111111113") +
           std::vector<ScriptStep>{{"does not check out", ""}, {"type the number again? ", "N"}} +
           kExpiryAndConfirm + kPhone,
       {true, "411111111113 - *FAILED*", "MasterCard", "12/29", "555 0101", no_address}, {}, {},
       {}, {}},
      {"MasterCard with a VISA number", none, true, 1,
       ToCardNumber("M") + Number(kVisa) +
           std::vector<ScriptStep>{{"Card was verified as a valid VISA Card Number.", ""}} +
           kExpiryAndConfirm + kPhone,
       {true, kVisa, "MasterCard", "12/29", "555 0101", no_address}, {}, {}, {}, {}},
      {"BankCard", none, true, 1,
       ToCardNumber("B") + Number("5555 5555 5555 4444") +
           std::vector<ScriptStep>{
               {"Card was verified as a valid BankCard/MasterCard Number.", ""}} +
           kExpiryAndConfirm + kPhone,
       {true, "5555 5555 5555 4444", "BankCard", "12/29", "555 0101", no_address}, {}, {}, {},
       {}},
      {"MasterCard's 2-series", none, true, 1,
       ToCardNumber("M") + Number("2221 0000 0000 0009") +
           std::vector<ScriptStep>{
               {"Card was verified as a valid BankCard/MasterCard Number.", ""}} +
           kExpiryAndConfirm + kPhone,
       {true, "2221 0000 0000 0009", "MasterCard", "12/29", "555 0101", no_address}, {}, {}, {},
       {}},
      {"Diners Club", none, false, 1,
       ToCardNumber("D") + Number("3056 930902 5904") +
           std::vector<ScriptStep>{{"valid American Express/Diners Club Card Number.", ""}} +
           kExpiryAndConfirm + kPhone,
       {true, "3056 930902 5904", "Diners Club Card", "12/29", "555 0101", no_address}, {}, {},
       {}, {}},
      {"American Express", none, false, 1,
       ToCardNumber("A") + Number("3782 822463 10005") +
           std::vector<ScriptStep>{{"valid American Express/Diners Club Card Number.", ""}} +
           kExpiryAndConfirm + kPhone,
       {true, "3782 822463 10005", "American Express Card", "12/29", "555 0101", no_address},
       {}, {}, {}, {}},
      {"a valid number of no known card is asked again", none, true, 1,
       ToCardNumber("V") + Number("1000000000000008") +
           std::vector<ScriptStep>{{"Card number (digits only):", visa_done + "\r"},
                                   {"Card was verified as a valid VISA Card Number.", ""}} +
           kExpiryAndConfirm + kPhone,
       {true, kVisa, "VISA Card", "12/29", "555 0101", no_address}, {}, {}, {}, {}},
      {"a sysop's card type takes any number", store_card, true, 1,
       ToCardNumber("2") + Number("12 34") +
           std::vector<ScriptStep>{{"Validation Complete!", ""}} + kExpiryAndConfirm + kPhone,
       {true, "12 34", "HARBOUR STORE CARD", "12/29", "555 0101", no_address}, {},
       {"(2)HARBOUR STORE CARD"}, {"does not check out"}, {}},
      {"an empty number never completes", none, true, 1,
       ToCardNumber("V") + Number("") +
           std::vector<ScriptStep>{{"type the number again? ", "N"},
                                   {"Expiry date (MM/YY):", "12/29\r"},
                                   {"You did not complete the above details satisfactory!", ""},
                                   {"(Y/N/Quit) : ", "N"}},
       {}, {}, {}, {}, {}},
      {"a number without digits never completes", store_card, true, 1,
       ToCardNumber("2") + Number("ABCD") +
           std::vector<ScriptStep>{{"Validation Complete!", ""},
                                   {"Expiry date (MM/YY):", "12/29\r"},
                                   {"You did not complete the above details satisfactory!", ""},
                                   {"(Y/N/Quit) : ", "N"}},
       {}, {}, {}, {}, {}},
      {"an unverifiable number keeps its spaces", none, true, 1,
       ToCardNumber("V") + Number("4111 1111 1111 1112") +
           std::vector<ScriptStep>{{"type the number again? ", "N"}} + kExpiryAndConfirm +
           kPhone,
       {true, "4111 1111 1111 1112 - *FAILED*", "VISA Card", "12/29", "555 0101", no_address},
       {"Entered Un-verifiable card number (411111******1112)"}, {}, {}, {}},
      {"the expiry asked again until it is a month from this one on", none, true, 1,
       ToCardNumber("V") + Number(kVisa) +
           std::vector<ScriptStep>{{"Expiry date (MM/YY):", "13/99\r"}, {kExpiryAgain, ""},
                                   // the clock says 01-94
                                   {"Expiry date (MM/YY):", "12/93\r"}, {kExpiryAgain, ""},
                                   {"Expiry date (MM/YY):", "1/94\r"}, {kExpiryAgain, ""},
                                   {"Expiry date (MM/YY):", "01-94\r"},
                                   {"Is all of this right?", "Y"}} +
           kPhone,
       {true, kVisa, "VISA Card", "01-94", "555 0101", no_address}, {}, {}, {}, {}},
      {"details left incomplete", none, true, 1,
       ToCardNumber("V") + Number(kVisa) +
           std::vector<ScriptStep>{{"Expiry date (MM/YY):", "\r"},
                                   {"You did not complete the above details satisfactory!", ""},
                                   {"(Y/N/Quit) : ", "N"}},
       {}, {}, {}, {}, {}},
      {"quit at the details", none, true, 1,
       ToCardNumber("V") + Number(kVisa) +
           std::vector<ScriptStep>{{"Expiry date (MM/YY):", "12/29\r"},
                                   {"Is all of this right?", "Q"}},
       {}, {}, {}, {"Contact Phone"}, {}},
      {"delivery address and phone", none, false, 2,
       ToCardNumber("V") + Number(kVisa) + kExpiryAndConfirm +
           std::vector<ScriptStep>{{"Where shall we send your order?", ""},
                                   {"House and street:", "12 quay street\r"},
                                   {"Town or city:", "port saint mary\r"},
                                   {"Post code and country:", "im9 1ab\r"}} +
           kPhone,
       {true, kVisa, "VISA Card", "12/29", "555 0101", "12 QUAY STREET|PORT SAINT MARY|IM9 1AB"},
       {}, {}, {}, {}},
      {"no phone asked", [](FakeDoorContext& d) { d.config().PhonePrompt = false; }, true, 1,
       ToCardNumber("V") + Number(kVisa) + kExpiryAndConfirm,
       {true, kVisa, "VISA Card", "12/29", "", no_address}, {}, {}, {"Contact Phone"}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new door for each case, so settings, files, log and notices do not carry over from one
    // caller to the next.
    CardRun run(c.ansi, c.slot);
    // Has to run before the script starts, since the entry reads the settings and the bad-card
    // list as it goes.
    c.setup(run.door);
    const Result got = run.Run(c.steps);
    EXPECT_EQ(got.completed, c.expected.completed);
    // A caller who leaves early can have typed some fields already, so the card is compared for
    // completed entries alone.
    if (c.expected.completed) {
      EXPECT_EQ(got.number, c.expected.number);
      EXPECT_EQ(got.type, c.expected.type);
      EXPECT_EQ(got.expiry, c.expected.expiry);
      EXPECT_EQ(got.phone, c.expected.phone);
      EXPECT_EQ(got.ship_to, c.expected.ship_to);
    }
    for (const std::string& text : c.logged) EXPECT_TRUE(run.door.Logged(text)) << text;
    // Runs for each case, whatever it expects in the log. The text sought is the start of the
    // number as kVisa spells it, with its blank; the masked form 411111******1111 does not contain
    // it.
    for (const std::string& line : run.door.LogLines()) {
      EXPECT_EQ(line.find("4111 1111"), std::string::npos) << "a card number logged: " << line;
    }
    const std::string plain = run.door.PlainOutput();
    for (const std::string& text : c.shown) EXPECT_NE(plain.find(text), std::string::npos) << text;
    // Shows that the dialogue stopped or skipped a step: after a listed card, for instance,
    // "Expiry date" must not have been asked.
    for (const std::string& text : c.not_shown) {
      EXPECT_EQ(plain.find(text), std::string::npos) << text;
    }
    EXPECT_EQ(run.posted, c.posted);
  }
}

// Covers the answer kUnreadable: the caller sees the same notice as for a listed card, but the log
// and the exit note give the real reason.
TEST(CardEntry, AnUnreadableBadCardListRefusesEveryCard) {
  CardRun run(true);
  // The list holds just a comment, so the number is not on it and the refusal can come from the
  // failed read alone.
  run.door.WriteDoorFile("BADCARDS.LST", "; nothing listed\r\n");
  // The file has been written first, so it exists and the entry gets as far as reading it; a
  // missing list would let the card through.
  run.door.files().FailReads("BADCARDS.LST");
  const Result got =
      run.Run(ToCardNumber("V") + Number(kVisa) +
              std::vector<ScriptStep>{{"Problem found with credit card number entered", ""}} +
              kTurnedAway);
  EXPECT_FALSE(got.completed);
  // The text stops at the bracket because what follows is the wording of the read error, which
  // this test leaves open.
  EXPECT_TRUE(run.door.Logged("BADCARDS.LST cannot be read (")) << "why";
  EXPECT_TRUE(run.door.Logged("every card is refused"));
  // An ASSERT, because the next line takes element 0 and must not be reached when there is no
  // note.
  ASSERT_EQ(run.door.exit_notes().size(), 1u);
  EXPECT_NE(run.door.exit_notes()[0].find("BADCARDS.LST cannot be read ("), std::string::npos);
  // The poster is called for a listed number only, so the sysop is not told of a bad card when the
  // list merely failed to open or read.
  EXPECT_TRUE(run.posted.empty()) << "a notice of a listed card that was never listed";
}

}  // namespace
}  // namespace vdx
