/*
 * Runs the dialogue that takes a caller's card details and writes them straight into the order's
 * card as they are typed. EnterCardDetails builds a CardEntry for the one call; its Run settles
 * the card type, repeats the details screen while that answers 'N', and then asks for address and
 * phone. The chosen type decides whether the number must pass the check digit test, while the
 * bad-card list is consulted for either kind. A false result can leave partly filled details in
 * the order, so the result has to be tested before they are used.
 */
#include "sale/card_entry.h"

#include "console/door_services.h"
#include "console/title_box.h"
#include "platform/card_numbers.h"
#include "platform/clock.h"
#include "platform/door_strings.h"
#include "platform/file_system.h"
#include "platform/run_time_errors.h"
#include "sale/card_checks.h"
#include "session/door_context.h"
#include "session/program_identity.h"

namespace vdx {
namespace {

using namespace pc;

// The number field asks for 19 characters, and the 11 of " - *FAILED*" bring that to exactly 30,
// so the mark fits whole. A longer field or mark would be cut.
constexpr size_t kNumberMax = 30;
constexpr size_t kTypeNameMax = 25;
constexpr size_t kCheckedSpan = 20;
constexpr size_t kShortestCard = 13;
// Neither a digit nor '\0', so it cannot be mistaken for an answer of CheckCardNumber.
constexpr char kTooShort = 'E';
// Lies in the range '3' to '6' that ends the number loop, so a type without a check digit test is
// accepted at once. CheckCardNumber also answers '6' for a valid number beginning with 6, which
// passes without a message.
constexpr char kNoCheck = '6';
constexpr char kExpiryAgain[] = "Please give the expiry date as MM/YY, this month or later.";

// Stands in for a plain empty test: an empty number kept after a failed check has become " -
// *FAILED*", which is not empty but holds no digit.
bool HasDigit(std::string_view text) {
  return text.find_first_of("0123456789") != std::string_view::npos;
}

// The letter that picks the card, its menu text and the name kept in the order. The letter has to
// be the one OptionLine adds to the key set; without a match ChooseCardType leaves the type name
// as it was.
struct BuiltInCard {
  char key;
  const char* shown;
  const char* stored;
};
// Kept in the order of config.CardActive, which is read with the same index: VISA, entry 2, is
// offered when CardActive[2] is set.
constexpr BuiltInCard kBuiltInCards[] = {
    {'B', "BankCard", "BankCard"},
    {'M', "MasterCard", "MasterCard"},
    {'V', "VISA Card", "VISA Card"},
    {'A', "American Express", "American Express Card"},
    {'D', "Diners Club", "Diners Club Card"},
};

// Holds the door, the order's card and the poster by reference, so it must not outlive the call
// that made it.
class CardEntry {
 public:
  CardEntry(DoorContext& door, const TemplatePoster& post)
      : door_(door), console_(door.console()), card_(door.order().card), post_(post) {}

  // 'N' repeats the details screen alone and keeps the card type. Both 0 and 'Q' end the purchase,
  // but for 0 the caller has already been shown the reason.
  bool Run() {
    if (!ChooseCardType()) return false;
    unsigned char answer = 0;
    do {
      answer = EnterDetails();
      if (answer == 0) return false;
    } while (answer == 'N');
    if (answer != 'Y') return false;
    return EnterExtraDetails();
  }

 private:
  // The card-type menu until the caller confirms a type; false when the caller leaves.
  bool ChooseCardType() {
    const ConfigRecord& config = door_.config();
    for (;;) {
      TitleBox(console_, door_.Text(7));
      // Gathers the keys of the options actually drawn, so the letter of a switched-off card is
      // ignored by the key loop below.
      KeySet keys = KeySetOf("\r");
      console_.PrintLn(kBlack, kLightBlue, false, door_.Text(8));
      console_.NewLine();
      for (int i = 0; i < ConfigRecord::kBuiltInCards; ++i) {
        if (config.CardActive[i]) OptionLine(console_, 5, kBuiltInCards[i].shown, &keys);
      }
      for (int i = 0; i < ConfigRecord::kCardNameCount; ++i) {
        if (config.CardNames[i].empty()) continue;
        // The digit drawn is the index into CardNames, so the key leads straight back to its name:
        // '2' picks CardNames[2].
        OptionLine(console_, 5, std::to_string(i) + config.CardNames[i], &keys);
      }
      console_.NewLine();
      console_.Print(kBlack, kLightGreen, false, door_.Text(4));
      unsigned char key;
      do {
        key = UpCase(console_.GetKey());
      } while (!keys.test(key));
      if (key == '\r') return false;
      if (key >= '0' && key <= '9') {
        automatic_check_ = false;
        card_.type_name = config.CardNames[key - '0'].substr(0, kTypeNameMax);
      } else {
        automatic_check_ = true;
        for (const BuiltInCard& card : kBuiltInCards) {
          if (card.key == key) card_.type_name = card.stored;
        }
      }
      console_.PrintLn(kBlack, kCyan, false, card_.type_name);
      console_.NewLine();
      console_.Print(kBlack, kLightBlue, false, door_.Text(9));
      console_.Print(kBlack, kLightCyan, false, card_.type_name);
      console_.Print(kBlack, kLightBlue, false, door_.Text(10));
      const unsigned char answer = ReadAnswer(console_, "NQY");
      if (answer == 'Q') return false;
      if (answer == 'Y') return true;
    }
  }

  // One pass of the details screen: 'Y' confirmed, 'N' again, 'Q' leave, 0 the purchase
  // ended by a check.
  unsigned char EnterDetails() {
    const bool refuse = door_.config().RefuseCC;
    TitleBox(console_, door_.Text(11));
    console_.PrintLn(kBlack, kLightBlue, false, door_.Text(12) + card_.type_name);
    card_.holder = InputField(console_, 25);
    console_.NewLine();
    bool refused = false;
    unsigned char retry = 0;  // the answer to text 15 for the number now entered
    for (;;) {
      console_.NewLine();
      card_.number.clear();
      retry = 0;
      console_.PrintLn(kBlack, kLightBlue, false, door_.Text(13));
      card_.number = InputField(console_, 19).substr(0, kNumberMax);
      console_.NewLine();
      Spinner();
      // Comes before the check digit test and covers the sysop's own card types too, so a listed
      // number stops the purchase whether or not it would verify.
      if (const BadCardAnswer listed = CheckBadCards(); listed != BadCardAnswer::kNotListed) {
        // A list that cannot be read refuses every card, without a notice of a listed one.
        if (listed == BadCardAnswer::kListed && post_) {
          post_(door_, "BADCARDS.MSG", door_.SysopAddress(), kProgramName);
        }
        TurnAway("Problem found with credit card number entered", false);
        return 0;
      }
      char check = kNoCheck;
      if (automatic_check_) {
        // The blanks go for the check only: the order keeps the number as typed.
        std::string checked;
        // Blanks must go before the length test: "4111 1111 1113" has 14 characters but 12 digits,
        // and so counts as too short.
        for (char c : card_.number) {
          if (c != ' ') checked += c;
        }
        checked = checked.substr(0, kCheckedSpan);
        check = checked.size() < kShortestCard ? kTooShort : CheckCardNumber(checked);
        ReportCheck(check, refuse, &retry, &refused);
      } else {
        PrintCentred(console_, kYellow, false, "Validation Complete!");
      }
      // A valid number beginning with another digit, such as 1, sets neither refused nor retry, so
      // it is asked for again without a message.
      if (refused || (check >= '3' && check <= '6') || (!refuse && retry == 'N')) break;
    }
    // Marked after the list and the check digit test have seen the number as typed:
    // 4111111111111112 becomes 27 characters long.
    if (!refuse && retry == 'N') card_.number = (card_.number + " - *FAILED*").substr(0, kNumberMax);
    if (refuse && refused) {
      TurnAway("Refusing Un-Validated Credit Card Number!", true);
      return 0;
    }
    console_.NewLine();
    console_.NewLine();
    EnterExpiry();
    if (!card_.holder.empty() && HasDigit(card_.number) && !card_.expiry.empty()) {
      console_.NewLine();
      PrintCentred(console_, kLightGreen, false, door_.Text(17), false);
      return ReadAnswer(console_, "NQY");
    }
    PrintCentred(console_, kLightRed, true, "You did not complete the above details satisfactory!");
    console_.NewLine();
    PrintCentred(console_, kLightGreen, false,
                 "Would you like to enter your details again ? (Y/N/Quit) : ", false);
    // The question is whether to start again, so a yes becomes the 'N' that makes Run repeat the
    // screen, and anything else leaves.
    return ReadAnswer(console_, "NQY") == 'Y' ? 'N' : 'Q';
  }

  // The end of a purchase that a check stopped: the reason, the advice to ask the sysop
  // (blinking or not) and the any-key prompt.
  void TurnAway(std::string_view reason, bool blinking_advice) {
    PrintCentred(console_, kLightRed, true, reason);
    console_.NewLine();
    PrintCentred(console_, kLightGreen, blinking_advice, "Please Contact System Operator For Advice");
    console_.NewLine();
    console_.PromptKey(door_.Text(30), kWhite);
  }

  // The validation spinner: it only paces the screen, and goes out as one write.
  void Spinner() {
    console_.Print(kBlack, kLightGreen, false,
                   "Please Wait... Validating Credit Card Number Internally..");
    std::string turns;
    // 70 turns of 8 marks at 4 bytes make 2240 bytes. Each mark is wiped by backspace, blank,
    // backspace, so the cursor ends where it began.
    for (int i = 0; i < 70; ++i) {
      for (char c : std::string_view("|/-\\|/-\\")) {
        turns += c;
        turns += "\b \b";
      }
    }
    console_.Print(kBlack, kWhite, false, turns);
    // 57 is the length of the message printed above; the two must change together.
    for (int i = 0; i < 57; ++i) console_.EraseChar(' ');
  }

  // The expiry date until it is a month from this one on, or left empty (which the
  // completeness test then catches).
  void EnterExpiry() {
    // Read once, so that repeated tries are measured against the same day.
    const DateTime today = door_.services().clock().Now();
    for (;;) {
      console_.PrintLn(kBlack, kLightBlue, false, door_.Text(16));
      card_.expiry = InputField(console_, 5);
      if (card_.expiry.empty() || ExpiryDateValid(card_.expiry, today)) return;
      PrintCentred(console_, kLightRed, false, kExpiryAgain);
      console_.NewLine();
    }
  }

  // Three answers, because a missing list lets the card through while an unreadable one turns it
  // away, and a hit alone posts a notice.
  enum class BadCardAnswer { kNotListed, kListed, kUnreadable };

  // What BADCARDS.LST in the door's directory says of the number. A hit is logged with the
  // number masked; a list that is there but cannot be read answers kUnreadable, which the
  // activity log and the error log explain.
  BadCardAnswer CheckBadCards() {
    FileSystem& files = door_.services().files();
    const std::string path = door_.directory() + kBadCardsFileName;
    if (!files.FileExists(path)) return BadCardAnswer::kNotListed;
    std::string list;
    if (const IoError e = files.ReadWholeFile(path, &list); e != kIoOk) {
      const std::string why = std::string(kBadCardsFileName) + " cannot be read (" +
                              RunTimeErrorText(e) + "): every card is refused";
      door_.log().Line(why);
      door_.AddExitNote(why);
      return BadCardAnswer::kUnreadable;
    }
    if (!BadCardListed(list, card_.number)) return BadCardAnswer::kNotListed;
    door_.log().Line("BADCARDS.LST : " + MaskedCardNumber(card_.number));
    return BadCardAnswer::kListed;
  }

  // What the caller is told about the check digit test.
  void ReportCheck(char check, bool refuse, unsigned char* retry, bool* refused) {
    // A short or failing number goes on below the switch. Digits without a case return in silence,
    // and the loop in EnterDetails decides: '6' is taken, the others are asked again.
    switch (check) {
      case '3':
        PrintCentred(console_, kYellow, false,
                     "Card was verified as a valid American Express/Diners Club Card Number.");
        return;
      case '4':
        PrintCentred(console_, kYellow, false, "Card was verified as a valid VISA Card Number.");
        return;
      case '5':
        PrintCentred(console_, kYellow, false,
                     "Card was verified as a valid BankCard/MasterCard Number.");
        return;
      case kTooShort:
      case '\0':
        break;
      default:
        return;
    }
    PrintCentred(console_, kLightRed, true, door_.Text(14) + "\a");
    console_.NewLine();
    door_.log().Line("Entered Un-verifiable card number (" + MaskedCardNumber(card_.number) + ")");
    *retry = console_.AskYesNo(door_.Text(15), kLightGreen);
    // With RefuseCC off, a no stays in retry alone, and EnterDetails then keeps the number and
    // marks it.
    if (*retry != 'Y' && refuse) *refused = true;
  }

  // The delivery address and contact phone when asked for; true when confirmed.
  bool EnterExtraDetails() {
    // Cleared even when no address is asked for, so lines from an earlier entry do not stay with
    // this order.
    for (std::string& line : card_.ship_to) line.clear();
    const ItemRecord* item = door_.order().SelectedItem();
    const bool ship_to = item != nullptr && item->ShipTo;
    const bool phone = door_.config().PhonePrompt;
    if (!ship_to && !phone) return true;
    for (;;) {
      TitleBox(console_, door_.Text(25));
      if (ship_to) {
        console_.PrintLn(kBlack, kYellow, false, door_.Text(26));
        for (int i = 0; i < 3; ++i) {
          console_.NewLine();
          console_.PrintLn(kBlack, kLightBlue, false, door_.Text(27 + i));
          card_.ship_to[i] = InputField(console_, 25);
        }
      }
      if (phone) {
        console_.NewLine();
        console_.PrintLn(kBlack, kLightBlue, false, "Please Enter a Contact Phone Number ");
        card_.phone = InputField(console_, 20);
      }
      console_.NewLine();
      PrintCentred(console_, kLightGreen, false, door_.Text(17), false);
      const unsigned char answer = ReadAnswer(console_, "NQY");
      // 'N' asks for address and phone again; 'Q' gives up the whole purchase, although the card
      // itself was confirmed.
      if (answer != 'N') return answer == 'Y';
    }
  }

  DoorContext& door_;
  Console& console_;
  CardDetails& card_;
  const TemplatePoster& post_;
  bool automatic_check_ = true;
};

}  // namespace

bool EnterCardDetails(DoorContext& door, const TemplatePoster& post) {
  return CardEntry(door, post).Run();
}

}  // namespace vdx
