// Whole orders on the in-process harness: the caller presses "P" at the main menu, picks an
// item, enters a card and confirms the voucher; the test reads VENDAX.TRA, EXITINFO.BBS and
// the activity log afterwards.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "door/door_main.h"
#include "door/vendax_actions.h"
#include "messages/message_base_reader.h"
#include "platform/cp437.h"
#include "platform/files.h"
#include "records/config_record.h"
#include "records/exit_info.h"
#include "records/item_record.h"
#include "sale/transaction.h"
#include "tests/testkit/door/sample_door_run.h"
#include "tests/testkit/faulty_file_system.h"
#include "tests/testkit/sale/test_shop.h"
#include "tests/testkit/session/session_harness.h"
#include "tests/testkit/test_text.h"
#include "tools/builders/sample_node.h"

namespace vdx {
namespace {

using testing::SessionHarness;
using testing::SessionOptions;
using testing::WithoutSequences;

// Passes the Luhn check: with alternate digits doubled from the first, the sum is 8 + 7 * 2 + 8 =
// 30, a multiple of ten. The spaces are part of what the caller types, and VENDAX.TRA is expected
// to show the number with them.
constexpr char kVisa[] = "4111 1111 1111 1111";
// The same digits with the last one raised from 1 to 2, so the Luhn sum becomes 31 and the check
// fails.
constexpr char kBadLuhn[] = "4111111111111112";

using Step = testing::CallerStep;

// The whole door on the sample node selling the test shop, each test writing the thank-you
// screens it shows.
void SellTheTestShop(testing::SampleDoorRun& run) {
  // FindFiles gives bare names, so the directory is put in front again before each removal.
  for (const std::string& screen : FindFiles(run.door_dir, "SUB*.*")) {
    RemoveFile(run.door_dir + screen);
  }
  run.SetItems(testing::TwoMemberships());
}

// From the main menu to the card number prompt for item key and card key.
std::vector<Step> ToCardNumber(const std::string& item_key, const std::string& card_key) {
  // Each step pairs a text to wait for with the keys to send once it has come; an empty text waits
  // for nothing in particular, and empty keys only wait. Typed lines end in "\r", while menu
  // choices and yes/no answers are single keys. The last step leaves the card number prompt
  // unanswered, so a test can go on with a number of its own or drop the line there.
  return {{"", "P"},
          {"Your choice : ", item_key},
          {"Buy this one?", "Y"},
          {"Your choice : ", card_key},
          {"correct?", "Y"},
          {"Name of the card holder", "alex morgan\r"},
          {"Card number (digits only):", ""}};
}

// Joins step lists in playing order, so that an order can be put together from the shared pieces.
// A bare braced list cannot be an operand of +, which is why the tests spell out
// std::vector<Step>{...} for their own steps.
std::vector<Step> operator+(std::vector<Step> a, const std::vector<Step>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

TEST(Sale, AnsiCallerBuysWithVisa) {
  testing::SampleDoorRun run;
  SellTheTestShop(run);
  // Taken before the door starts, because the order rewrites EXITINFO.BBS and the check below
  // needs the bytes as they were.
  const std::string before = run.ExitInfo();
  run.StartAtMenu();
  // "Is all of this right?" comes up three times: after the card details, after the phone number
  // and under the voucher. Each has to be answered, or the order stops at that question.
  ASSERT_TRUE(run.Play(ToCardNumber("1", "V") +
                       std::vector<Step>{{"", std::string(kVisa) + "\r"},
                                         {"Card was verified as a valid VISA Card Number.", ""},
                                         {"Expiry date (MM/YY):", "12/29\r"},
                                         {"Is all of this right?", "Y"},
                                         {"Please Enter a Contact Phone Number ", "555 0101\r"},
                                         {"Is all of this right?", "Y"},
                                         {"-=|=- Sales Voucher -=|=-", ""},
                                         {"Is all of this right?", "Y"},
                                         {"Thank-you for your support!", ""},
                                         {"Your security level has been upgraded to level ", ""},
                                         {"-- Press a key to go on --", " "}}));
  // A normal quit with code 0 also shows that the door came back to the main menu after the sale.
  EXPECT_EQ(run.QuitFromMenu(), 0);

  // The file holds code page 437, where a box-drawing character is one byte instead of the three
  // it takes in UTF-8. The expected text has to be converted, or no rule would match.
  const std::string rule = Cp437FromUtf8("════════════════════════════");
  std::string footer;
  for (int i = 0; i < 79; ++i) footer += Cp437FromUtf8("═");
  // The whole file is compared, so a change in the order, padding or line ends of the block fails
  // here. The holder's name was typed in small letters and is stored in capitals. The sums are
  // 10.00% of 25.00 = 2.50, and 25.00 + 2.50 + 0.00 = 27.50.
  EXPECT_EQ(run.Tra(),
            "\r\n" + rule + Cp437FromUtf8("╡ Transaction Details ╞") + rule + "\r\n" +
                "Alex Morgan completed on Saturday January 8, 1994 at 12:00:30 p.m.\r\n"
                "Full Membership\r\n"
                "  ALEX MORGAN                    Card Type   : VISA Card\r\n"
                "  4111 1111 1111 1111            Expiry Date : 12/29\r\n"
                "Amount   $       25.00\r\n"
                "MarkUp   $        2.50  (10.00%)     \r\n"
                "Shipping $        0.00\r\n"
                "         --------------\r\n"
                "TOTAL    $       27.50\r\n"
                "         ==============\r\n"
                "Contact Phone Number : 555 0101\r\n" +
                footer + "\r\n");
  struct stat st;
  ASSERT_EQ(stat(run.files.File("door/VENDAX.TRA").c_str(), &st), 0);
  // The mask drops the file type bits that st_mode also carries and leaves the permissions alone.
  EXPECT_EQ(st.st_mode & 0777, 0600u) << "only the owner may read the card numbers";

  // The expected record starts from the old bytes and gets just the two upgrades, so a stray
  // change to another byte of the record shows up as a difference. The date is 30 days after the
  // order: January 8 + 30 days passes the 31st and lands on February 7.
  ExitInfoRecord expected;
  ASSERT_TRUE(ExitInfoRecord::FromBytes(before, &expected).ok());
  expected.SetSecurityLevel(200);
  expected.SetSubscriptionDate("02-07-94");
  EXPECT_EQ(run.ExitInfo(), expected.bytes()) << "only the upgraded fields change";

  const std::string log = run.Log();
  for (const char* line : {"> 08-Jan 12:00:30 VDXR Performing Transaction\r\n",
                           "> 08-Jan 12:00:30 VDXR Displaying Sales Voucher\r\n",
                           "$ 08-Jan 12:00:30 VDXR Processing Transaction / Order !\r\n"}) {
    EXPECT_NE(log.find(line), std::string::npos) << line << log;
  }
  // Only the start of the line is matched, up to the node's directory; the file name that follows
  // is left open.
  EXPECT_NE(log.find("VDXR Rewriting \"" + run.node), std::string::npos) << log;
  // Stricter than a search for the full number: a masked form would start with 411111 and be
  // caught too. An accepted card must leave no trace of its first digits in the log.
  EXPECT_EQ(log.find("4111"), std::string::npos) << "a card number in the activity log";
}


constexpr char kExpiryAgain[] = "Please give the expiry date as MM/YY, this month or later.";
// Shared pieces of an order, to be joined after a card number has been sent. Both end on a
// confirmed question, so the next piece starts at the prompt that follows it.
const std::vector<Step> kExpiryAndConfirm = {{"Expiry date (MM/YY):", "12/29\r"},
                                             {"Is all of this right?", "Y"}};
const std::vector<Step> kPhone = {{"Please Enter a Contact Phone Number ", "555 0101\r"},
                                  {"Is all of this right?", "Y"}};
// Goes from the voucher to the key press after the thank-you screen. Tests where the run ends as
// soon as the voucher is confirmed, or where more output is expected after the key, list their own
// steps instead.
const std::vector<Step> kVoucherYes = {{"-=|=- Sales Voucher -=|=-", ""},
                                       {"Is all of this right?", "Y"},
                                       {"-- Press a key to go on --", " "}};
// Waits for no text, because the last step of ToCardNumber has already seen the prompt.
std::vector<Step> Number(const std::string& number) { return {{"", number + "\r"}}; }

TEST(Sale, OrderPaths) {
  struct Case {
    std::string name;
    // Runs after the shop is set up and before the door starts, so it can still change the files
    // the door will read.
    std::function<void(testing::SampleDoorRun&)> setup;
    bool ansi;
    std::vector<Step> steps;
    std::vector<std::string> in_tra;   // empty: no order at all
    std::vector<std::string> in_log;
    std::vector<std::string> in_output;
  };
  auto none = [](testing::SampleDoorRun&) {};
  // In the first case the caller declines to retype the number, and it is stored as typed with a
  // *FAILED* mark, while the log gets it with only the first six and last four digits. The second
  // case buys item 2, which is shipped: the address is asked for before the phone number and
  // printed in capitals to the right of the amounts. Its total is 50.00 + 0.00 + 4.50 = 54.50.
  const Case cases[] = {
      {"unverifiable number accepted and marked", none, true,
       ToCardNumber("1", "V") + Number(kBadLuhn) + std::vector<Step>{
           {"Would you like to type the number again? ", "N"}} + kExpiryAndConfirm + kPhone +
           kVoucherYes,
       {"  4111111111111112 - *FAILED*    Expiry Date : 12/29\r\n"},
       {"Entered Un-verifiable card number (411111******1112)\r\n"}, {}},
      {"delivery address and phone", none, false,
       ToCardNumber("2", "V") + Number(kVisa) + kExpiryAndConfirm + std::vector<Step>{
           {"Where shall we send your order?", ""},
           {"House and street:", "12 quay street\r"},
           {"Town or city:", "port saint mary\r"},
           {"Post code and country:", "im9 1ab\r"}} + kPhone + kVoucherYes,
       {"MarkUp   $        0.00  (0.00%)      Ship To : 12 QUAY STREET\r\n",
        "Shipping $        4.50                         PORT SAINT MARY\r\n",
        "         --------------                        IM9 1AB\r\n",
        "TOTAL    $       54.50\r\n", "Contact Phone Number : 555 0101\r\n"},
       {}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    testing::SampleDoorRun run;
    SellTheTestShop(run);
    // The caller's type has to be settled before StartAtMenu, like the rest of the setup.
    if (!c.ansi) run.UsePlainCaller();
    c.setup(run);
    const std::string exit_info = run.ExitInfo();
    run.StartAtMenu();
    ASSERT_TRUE(run.Play(c.steps));
    EXPECT_EQ(run.QuitFromMenu(), 0);
    const std::string tra = run.Tra();
    if (c.in_tra.empty()) {
      EXPECT_FALSE(FileExists(run.door_dir + "VENDAX.TRA")) << tra;
      EXPECT_EQ(run.ExitInfo(), exit_info) << "upgrades without an order";
    }
    for (const std::string& text : c.in_tra) {
      EXPECT_NE(tra.find(text), std::string::npos) << text << "\n" << tra;
    }
    const std::string log = run.Log();
    for (const std::string& text : c.in_log) {
      EXPECT_NE(log.find(text), std::string::npos) << text << "\n" << log;
    }
    const std::string output = run.h().Output();
    // A text that a colour change splits is found only in the copy without sequences, and one that
    // contains a sequence only in the raw output, so either match will do.
    const std::string plain = WithoutSequences(output);
    for (const std::string& text : c.in_output) {
      EXPECT_TRUE(output.find(text) != std::string::npos || plain.find(text) != std::string::npos)
          << text;
    }
  }
}

// The steps of a VISA order of item 1, from the main menu to the thank-you screen.
std::vector<Step> VisaOrder() {
  return ToCardNumber("1", "V") + Number(kVisa) + kExpiryAndConfirm + kPhone + kVoucherYes;
}

// Checks that the door finds existing files and directories whatever the case of their names, and
// writes back to those instead of making second ones beside them.
TEST(Sale, RewritesLandOnTheFilesTheBbsReads) {
  testing::SampleDoorRun run;
  SellTheTestShop(run);
  // A BBS that wrote its names in small letters, and receipts kept in a directory of their
  // own that holds an earlier order.
  std::filesystem::rename(run.node + "EXITINFO.BBS", run.node + "exitinfo.bbs");
  run.files.Write("door/receipts/vendax.tra", "EARLIER ORDER\r\n");
  // The setting is in capitals and the directory on disk in small letters, so the door has to
  // match them without regard to case.
  run.SetConfig([](ConfigRecord& c) { c.ReceiptsPath = "RECEIPTS"; });
  ItemRecord item = testing::ShopItem("Credit Pack", 1000);
  item.NetCredits = 100;
  item.FlagsFirst[0] = 0x02;   // A2 on
  // Together with the byte above, this takes the caller's flags from 0x05 (A1 and A3) to 0x07: the
  // bits set here are kept and A2 is added.
  item.FlagsSecond[0] = 0xFF;  // the others left
  item.NoKill = 1;
  // Replaces the two memberships, so the key "1" in VisaOrder now picks this item.
  run.SetItems({item});
  run.StartAtMenu();
  ASSERT_TRUE(run.Play(VisaOrder()));
  EXPECT_EQ(run.QuitFromMenu(), 0);

  EXPECT_FALSE(FileExists(run.files.path() + "door/VENDAX.TRA"));
  const std::string tra = run.files.Read("door/receipts/vendax.tra");
  // The earlier order must still be in front, and the new block opens with its own blank line, so
  // the new order was appended and did not overwrite the file.
  EXPECT_TRUE(tra.starts_with("EARLIER ORDER\r\n\r\n")) << tra;
  EXPECT_NE(tra.find("\r\nCredit Pack\r\n"), std::string::npos) << tra;

  const std::string written = run.files.Read("node/exitinfo.bbs");
  ExitInfoRecord record;
  ASSERT_TRUE(ExitInfoRecord::FromBytes(written, &record).ok());
  // The item's 100 credits are added to what the record held; storing the item's number in its
  // place would read 100.
  EXPECT_EQ(record.NetmailCredit(), 125);
  EXPECT_EQ(record.FlagsA(), 0x07);  // the sample's A1 and A3, with A2 switched on
  // Masked, so that the other bits of the attribute byte do not matter here.
  EXPECT_EQ(record.Attribute1() & ExitInfoRecord::kNoKillBit, ExitInfoRecord::kNoKillBit);
  // The search ignores case, so a single result means that the rewrite left no second file in
  // capitals.
  EXPECT_EQ(FindFiles(run.node, "EXITINFO.BBS"), std::vector<std::string>{"exitinfo.bbs"});
  EXPECT_NE(run.Log().find("Rewriting \"" + run.node + "exitinfo.bbs\""), std::string::npos)
      << run.Log();
}

// An item may name a program that runs once the sale is done. One case gives the path of a file
// and the other a shell command with a redirection; each leaves a file behind as proof that it
// ran.
TEST(Sale, TheItemsProgramRunsAfterTheOrder) {
  struct Case {
    std::string name;
    std::string external;  // with DIR for the door's directory
    std::string made;      // the file the program leaves in the door's directory
  };
  const Case cases[] = {
      {"a program file", "DIRUPDATE", "ran-update"},
      {"a command line through the interpreter", "echo done > DIRshell-ran", "shell-ran"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    testing::SampleDoorRun run;
    SellTheTestShop(run);
    // The script finds its own directory from $0, so the file lands there whatever the working
    // directory is. Only the existence of the file is checked, not the argument count written into
    // it.
    const std::string script = run.files.Write(
        "door/UPDATE", "#!/bin/sh\necho \"$#\" > \"$(dirname \"$0\")/ran-update\"\n");
    // The script is started by its path, which needs the execute bit.
    ASSERT_EQ(chmod(script.c_str(), 0755), 0);
    ItemRecord item = testing::ShopItem("Program Item", 100);
    item.External = c.external;
    // The door's directory is known only once the run exists, so DIR stands in for it in the
    // table. A case without DIR would make replace throw, because find would return npos.
    item.External.replace(item.External.find("DIR"), 3, run.door_dir);
    run.SetItems({item});
    run.StartAtMenu();
    // The loading notice comes after the key press that closes the thank-you screen, so
    // kVoucherYes is written out here with one more step.
    ASSERT_TRUE(run.Play(ToCardNumber("1", "V") + Number(kVisa) + kExpiryAndConfirm + kPhone +
                         std::vector<Step>{{"-=|=- Sales Voucher -=|=-", ""},
                                           {"Is all of this right?", "Y"},
                                           {"-- Press a key to go on --", " "},
                                           {"Loading external program... Please Wait...", ""}}));
    EXPECT_EQ(run.QuitFromMenu(), 0);
    EXPECT_TRUE(FileExists(run.door_dir + c.made));
    // The log shows the command with the directory filled in, which is the text the item held when
    // it was sold.
    EXPECT_NE(run.Log().find("DOS shell : " + item.External), std::string::npos) << run.Log();
  }
}


TEST(Sale, AnOrderThatCannotBeWrittenEndsTheRunAndUpgradesNothing) {
  testing::SampleDoorRun run;
  SellTheTestShop(run);
  // Something in the way of VENDAX.TRA: the block cannot be appended.
  ASSERT_TRUE(std::filesystem::create_directory(run.door_dir + "VENDAX.TRA"));
  // The upgrades must wait for the order to be on file. If they came first, this record would
  // differ after the failed append and the caller would have been upgraded for nothing.
  const std::string exit_info = run.ExitInfo();
  run.StartAtMenu();
  // Ends at the confirmed voucher: the failed write ends the run, so there is no thank-you screen
  // to leave and no menu to quit from.
  ASSERT_TRUE(run.Play(ToCardNumber("1", "V") + Number(kVisa) + kExpiryAndConfirm + kPhone +
                       std::vector<Step>{{"-=|=- Sales Voucher -=|=-", ""},
                                         {"Is all of this right?", "Y"}}));
  // Join gives the door's own exit code, which has to be the I/O error itself and has to appear
  // again in the error report.
  const int code = run.h().Join();
  EXPECT_EQ(code, kIoAccessDenied) << "a directory where the file should be";
  EXPECT_EQ(run.ExitInfo(), exit_info) << "upgraded without an order on file";
  EXPECT_NE(run.h().dir().Read("VDX-001.ERR").find("Error : " + std::to_string(code)),
            std::string::npos)
      << run.h().dir().Read("VDX-001.ERR");
}


TEST(Sale, OrderMessagesFromTheSampleTemplates) {
  struct Posted {
    std::string to, from;
    // Each entry must equal a complete line of the message; their order and the lines between them
    // are not checked.
    std::vector<std::string> lines;  // text lines the message holds
  };
  struct Case {
    std::string name;
    int16_t msg_area;
    std::vector<Step> steps;
    std::vector<Posted> posted;
  };
  // The messages are compared by position, so the order of posting counts: thanks to the caller,
  // notice to the sysop, receipt to the caller. Area 0 turns them off while the sale itself goes
  // through. The listed card stops the order at the card number, leaving one notice to the sysop
  // with the number masked to 400000******0002.
  const Case cases[] = {
      {"an order", 1, VisaOrder(),
       {{"Alex Morgan", "Orla Penwick",
         {"Dear Alex,", "Thank you for buying Full Membership", "on Saturday January 8, 1994.",
          "  Security level ..... 200 (it was 100)", "  Subscription until . 02-07-94"}},
        {"Orla Penwick", "Vendax",
         {"New order from Alex Morgan of Port Saint Mary",
          "on Saturday January 8, 1994 at 12:00:30 p.m.",
          "Card holder : ALEX MORGAN", "Card number : 411111******1111", "Phone       : 555 0101",
          "TOTAL           27.50", "MarkUp           2.50  (10.00%)",
          "Level now   : 200 (it was 100)", "Paid up to  : 02-07-94"}},
        {"Alex Morgan", "Orla Penwick", {"Sold to  : Alex Morgan", "TOTAL           27.50"}}}},
      {"an order without a message area", 0, VisaOrder(), {}},
      {"a listed card", 1,
       ToCardNumber("1", "V") + Number("4000 0000 0000 0002") +
           std::vector<Step>{{"-- Press a key to go on --", " "}},
       {{"Orla Penwick", "Vendax",
         {"Card number : 400000******0002", "Caller      : Alex Morgan of Port Saint Mary"}}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    testing::SampleDoorRun run;
    SellTheTestShop(run);
    run.SetConfig([&](ConfigRecord& config) { config.MsgArea = c.msg_area; });
    ItemRecord item = testing::ShopItem("Full Membership", 2500);
    // The mark-up is a percentage kept with two decimals, so 1000 means 10.00%. On the price of
    // 2500 cents it gives the 2.50 that the messages show.
    item.MarkUp = Real48::FromCents(1000);
    item.SecLevel = 200;
    item.ExpiryDays = 30;
    item.ThankMsg = item.SysopMsg = item.ReceiptMsg = true;
    run.SetItems({item});
    run.StartAtMenu();
    ASSERT_TRUE(run.Play(c.steps));
    EXPECT_EQ(run.QuitFromMenu(), 0);
    MessageBaseContents base;
    // The read must succeed even for the case that posts nothing, where the base simply holds no
    // messages.
    ASSERT_TRUE(ReadMessageBase(testing::Disk(), run.node + "MSGBASE/", &base).ok());
    EXPECT_TRUE(MessageBaseFaults(base).empty());
    // Has to stop the test on a mismatch, since the loop below uses the same index for both lists.
    ASSERT_EQ(base.messages.size(), c.posted.size());
    for (size_t i = 0; i < c.posted.size(); ++i) {
      const Posted& want = c.posted[i];
      const StoredMessage& got = base.messages[i];
      EXPECT_EQ(got.header.WhoTo, want.to) << i;
      EXPECT_EQ(got.header.WhoFrom, want.from) << i;
      const std::vector<std::string> lines = MessageTextLines(got.text);
      for (const std::string& line : want.lines) {
        EXPECT_NE(std::find(lines.begin(), lines.end(), line), lines.end())
            << "message " << i << " lacks \"" << line << "\"";
      }
      EXPECT_EQ(got.text.find("4111111111111111"), std::string::npos) << "a full card number";
    }
  }
}


// Nothing is written until the voucher is confirmed, so a caller lost at either point must leave
// neither an order nor an upgrade.
TEST(Sale, ACallerWhoHangsUpMidwayLeavesNoOrder) {
  struct Case {
    std::string name;
    std::vector<Step> steps;  // then the carrier drops
  };
  const Case cases[] = {
      {"at the card number", ToCardNumber("1", "V")},
      {"at the voucher", ToCardNumber("1", "V") + Number(kVisa) + kExpiryAndConfirm + kPhone +
                             std::vector<Step>{{"-=|=- Sales Voucher -=|=-", ""}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    testing::SampleDoorRun run;
    SellTheTestShop(run);
    const std::string exit_info = run.ExitInfo();
    run.StartAtMenu();
    ASSERT_TRUE(run.Play(c.steps));
    // Without this wait the carrier could drop while the door was still printing, and the case
    // would no longer test the prompt it names.
    ASSERT_TRUE(run.h().WaitIdle());
    run.h().DropCarrier();
    // A lost caller ends the door with code 1, so there is no menu to quit from.
    EXPECT_EQ(run.h().Join(), 1);
    EXPECT_FALSE(FileExists(run.door_dir + "VENDAX.TRA"));
    EXPECT_EQ(run.ExitInfo(), exit_info);
  }
}


// The program's actions, with something that happens right after the thank-you message is
// posted while the order is still being written: another message follows.
class ActionsWithAnEventAfterTheFirstMessage : public VendaxActions {
 public:
  explicit ActionsWithAnEventAfterTheFirstMessage(std::function<void(DoorContext&)> event)
      : event_(std::move(event)) {}

  void ProcessTransaction(DoorContext& door) override {
    // The qualified name is needed: inside this class a plain ProcessTransaction means the member,
    // which would not take the second argument. The free function does the order and calls back
    // for each message, so the override changes nothing but what happens around the posting.
    vdx::ProcessTransaction(door, [this](DoorContext& d, std::string_view file_name,
                                         std::string_view to, std::string_view from) {
      messages().PostTemplate(d, file_name, to, from);
      // The message is already posted when the event runs, so the event falls between the first
      // message and the next.
      if (file_name == "THANKYOU.MSG") {
        event_(d);
        // A line for the caller between two messages: it runs the time and carrier tick.
        d.console().PrintLn(pc::kBlack, pc::kLightGrey, false, "Thank-you message posted");
      }
    });
  }

 private:
  std::function<void(DoorContext&)> event_;
};

// A hang-up or the end of the caller's time may end the door, but not halfway through an order.
// Both events come after the first of three messages; the order, the upgrades and the other two
// messages must still be written before the door ends with the code for that event.
TEST(Sale, AnEndWhileTheOrderIsWrittenWaitsUntilTheOrderIsWhole) {
  struct Case {
    std::string name;
    std::function<void(SessionHarness&, DoorContext&)> event;
    int exit_code;
  };
  const Case cases[] = {
      {"the line is hung up", [](SessionHarness& h, DoorContext&) { h.RaiseHangup(); }, 1},
      {"the time runs out",
       [](SessionHarness&, DoorContext& door) {
         // The limit of 100 ticks keeps the test from hanging if the minutes never run down.
         for (int i = 0; i < 100 && door.console().minutes_left() > 0; ++i) {
           door.console().MinuteTick();
         }
       },
       2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    testing::SampleDoorRun run;
    SellTheTestShop(run);
    run.SetConfig([](ConfigRecord& config) { config.MsgArea = 1; });
    ItemRecord item = testing::ShopItem("Full Membership", 2500);
    item.SecLevel = 200;
    item.ExpiryDays = 30;
    item.ThankMsg = item.SysopMsg = item.ReceiptMsg = true;
    run.SetItems({item});
    const std::string before = run.ExitInfo();
    ActionsWithAnEventAfterTheFirstMessage actions(
        [&run, &c](DoorContext& door) { c.event(run.h(), door); });
    run.SetActions(actions);
    run.StartAtMenu();
    // No key press follows the voucher, because the pending event ends the door by itself once the
    // order is complete.
    ASSERT_TRUE(run.Play(ToCardNumber("1", "V") + Number(kVisa) + kExpiryAndConfirm + kPhone +
                         std::vector<Step>{{"-=|=- Sales Voucher -=|=-", ""},
                                           {"Is all of this right?", "Y"}}));
    EXPECT_EQ(run.h().Join(), c.exit_code);

    const std::string tra = run.Tra();
    // The opening blank line, the phone number and the closing rule together show that the block
    // is there from its start to its end.
    EXPECT_TRUE(tra.starts_with("\r\n")) << tra;
    EXPECT_NE(tra.find("Contact Phone Number : 555 0101\r\n"), std::string::npos) << tra;
    std::string footer;
    for (int i = 0; i < 79; ++i) footer += Cp437FromUtf8("═");
    EXPECT_TRUE(tra.ends_with(footer + "\r\n")) << tra;

    ExitInfoRecord expected;
    ASSERT_TRUE(ExitInfoRecord::FromBytes(before, &expected).ok());
    expected.SetSecurityLevel(200);
    expected.SetSubscriptionDate("02-07-94");
    EXPECT_EQ(run.ExitInfo(), expected.bytes()) << "the upgrades are not on file";

    MessageBaseContents base;
    ASSERT_TRUE(ReadMessageBase(testing::Disk(), run.node + "MSGBASE/", &base).ok());
    EXPECT_TRUE(MessageBaseFaults(base).empty());
    // The event came after the first message, so the second and third are the ones that would be
    // lost if the door ended at once.
    ASSERT_EQ(base.messages.size(), 3u) << "the order's messages were cut off";
    EXPECT_EQ(base.messages[1].header.WhoFrom, "Vendax");
    EXPECT_EQ(base.messages[2].header.WhoTo, "Alex Morgan");
  }
}

// Without the list the door cannot tell whether a card is on it, so it refuses even a number that
// passes the Luhn check. The refusal is not fatal: the caller gets back to the main menu.
TEST(Sale, AnUnreadableBadCardListRefusesEveryCard) {
  testing::SampleDoorRun run;
  SellTheTestShop(run);
  run.faults = [](testing::FaultyFileSystem& f) { f.FailReads("BADCARDS.LST"); };
  const std::string exit_info = run.ExitInfo();
  run.StartAtMenu();
  ASSERT_TRUE(run.Play(ToCardNumber("1", "V") + Number(kVisa) +
                       std::vector<Step>{{"Problem found with credit card number entered", ""},
                                         {"Please Contact System Operator For Advice", ""},
                                         {"-- Press a key to go on --", " "}}));
  EXPECT_EQ(run.QuitFromMenu(), 0);
  EXPECT_FALSE(FileExists(run.door_dir + "VENDAX.TRA"));
  EXPECT_EQ(run.ExitInfo(), exit_info);
  // Stops at the bracket, so the test does not depend on the wording of the reason that follows.
  const std::string why = "BADCARDS.LST cannot be read (";
  EXPECT_NE(run.Log().find(why), std::string::npos) << run.Log();
  EXPECT_NE(run.Log().find("every card is refused"), std::string::npos) << run.Log();
  EXPECT_NE(run.h().dir().Read("VDX-001.ERR").find(why), std::string::npos)
      << run.h().dir().Read("VDX-001.ERR");
  MessageBaseContents base;
  ASSERT_TRUE(ReadMessageBase(testing::Disk(), run.node + "MSGBASE/", &base).ok());
  EXPECT_TRUE(base.messages.empty()) << "a notice of a listed card that was never listed";
}

// The address in the configuration decides who gets the order notices and signs the thanks. When
// it is empty, the sysop named in the drop file takes its place.
TEST(Sale, OrderNoticesGoToTheSysop) {
  struct Case {
    std::string address_to;
    std::string sysop;  // to whom SYSOP.MSG goes, and from whom THANKYOU.MSG comes
  };
  const Case cases[] = {
      {"", "Mara Quill"},  // the sysop DORINFO1.DEF names
      {"Ned Harbour", "Ned Harbour"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.sysop);
    testing::SampleDoorRun run;
    SellTheTestShop(run);
    std::string dorinfo = SampleDorinfo(true);
    // The length 15 covers both name lines with their line ends: 4 + 2 + 7 + 2. Using a name other
    // than the sample's shows that it is really read from this file.
    dorinfo.replace(dorinfo.find("ORLA\r\nPENWICK\r\n"), 15, "MARA\r\nQUILL\r\n");
    run.files.Write("node/DORINFO1.DEF", dorinfo);
    run.SetConfig([&](ConfigRecord& config) {
      config.MsgArea = 1;
      config.AddressTo = c.address_to;
    });
    ItemRecord item = testing::ShopItem("Full Membership", 2500);
    // No receipt is asked for, so exactly two messages are expected below.
    item.ThankMsg = item.SysopMsg = true;
    run.SetItems({item});
    run.StartAtMenu();
    ASSERT_TRUE(run.Play(VisaOrder()));
    EXPECT_EQ(run.QuitFromMenu(), 0);
    MessageBaseContents base;
    ASSERT_TRUE(ReadMessageBase(testing::Disk(), run.node + "MSGBASE/", &base).ok());
    ASSERT_EQ(base.messages.size(), 2u);
    EXPECT_EQ(base.messages[0].header.WhoTo, "Alex Morgan");
    EXPECT_EQ(base.messages[0].header.WhoFrom, c.sysop);
    EXPECT_EQ(base.messages[1].header.WhoTo, c.sysop);
    EXPECT_EQ(base.messages[1].header.WhoFrom, "Vendax");
  }
}

}  // namespace
}  // namespace vdx
