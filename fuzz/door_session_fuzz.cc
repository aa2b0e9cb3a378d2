// A whole door session on the sample node with a caller who types anything: the menu, the
// help screens, the item list, card entry, the voucher, messages and paging, whatever the
// bytes reach. The run must end (the caller leaves when the input is used up), and what the
// door writes for the sysop must stay clean: no control characters in the activity log or in
// a message, no card number in the log unmasked, and the message base whole.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "console/door_services.h"
#include "door/door_main.h"
#include "door/vendax_actions.h"
#include "fuzz/fuzz_check.h"
#include "fuzz/fuzz_input.h"
#include "fuzz/fuzz_session.h"
#include "messages/hudson_records.h"
#include "records/item_record.h"
#include "tools/builders/sample_node.h"

using vdx::fuzz::Fail;
using vdx::fuzz::FuzzSession;

namespace {

vdx::ItemRecord Item(std::string name, int64_t cents) {
  vdx::ItemRecord item = vdx::ItemRecord::Blank();
  item.Name = std::move(name);
  item.Amount = vdx::Real48::FromCents(cents);
  return item;
}

// The sample node with two items for sale: a membership that raises the caller's level and
// sets a subscription date, and goods that are shipped.
void MakeNode(bool ansi) {
  FuzzSession::ClearDirectory();
  vdx::SampleNodeOptions node;
  node.directory = FuzzSession::Directory();
  node.dist_directory = std::string(VDX_SOURCE_DIR) + "/dist/";
  node.remote = true;
  if (vdx::Status made = vdx::MakeSampleNode(FuzzSession::Files(), node); !made.ok()) {
    Fail("cannot make the node: %s", made.message().c_str());
  }
  if (!ansi) {
    std::string dorinfo = vdx::SampleDorinfo(true);
    const size_t at = dorinfo.find("PORT SAINT MARY\r\n1\r\n");
    dorinfo.replace(at, 20, "PORT SAINT MARY\r\n0\r\n");
    FuzzSession::Write("node/DORINFO1.DEF", dorinfo);
  }
  std::vector<vdx::ItemRecord> items = {Item("Full Membership", 2500), Item("Gold Membership", 5000)};
  items[0].SecLevel = 200;
  items[0].ExpiryDays = 30;
  items[0].MarkUp = vdx::Real48::FromCents(1000);
  items[0].ThankMsg = items[0].SysopMsg = items[0].ReceiptMsg = true;
  items[1].ShipTo = true;
  items[1].Shipping = vdx::Real48::FromCents(450);
  const std::string item_file = FuzzSession::Directory() + "door/" + vdx::kItemFileName;
  if (!vdx::RewriteItems(FuzzSession::Files(), item_file, items).ok()) {
    Fail("cannot write the items");
  }
}

// Runs of at least 12 digits, blanks and "-" between digits left out.
std::vector<std::string> LongNumbers(std::string_view text) {
  std::vector<std::string> numbers;
  std::string run;
  for (size_t i = 0; i <= text.size(); ++i) {
    const char c = i < text.size() ? text[i] : '\n';
    if (c >= '0' && c <= '9') {
      run += c;
    } else if ((c == ' ' || c == '-') && !run.empty()) {
      continue;
    } else {
      if (run.size() >= 12) numbers.push_back(run);
      run.clear();
    }
  }
  return numbers;
}

// The activity log: no control characters, and none of the card numbers VENDAX.TRA records
// in full (the log masks them).
void CheckActivityLog(const std::string& log, const std::string& orders) {
  for (size_t i = 0; i < log.size(); ++i) {
    const auto c = static_cast<unsigned char>(log[i]);
    if (c < 32 && c != '\r' && c != '\n') Fail("control character %d in the activity log at %zu", c, i);
  }
  const std::vector<std::string> logged = LongNumbers(log);
  for (const std::string& number : LongNumbers(orders)) {
    for (const std::string& run : logged) {
      if (run.find(number) != std::string::npos) {
        Fail("the card number %s is in the activity log in clear", number.c_str());
      }
    }
  }
}

// The message base must be whole after the session: the three per-message files in step
// with the count in MSGINFO.BBS, and no control character in a message's text but the line
// ends and the kludge lines' mark.
void CheckMessageBase() {
  const std::string base = "node/MSGBASE/";
  const vdx::MsgInfoRecord info = vdx::MsgInfoRecord::Decode(FuzzSession::Read(base + vdx::kMsgInfoFileName));
  const std::string headers = FuzzSession::Read(base + vdx::kMsgHdrFileName);
  const size_t count = headers.size() / vdx::MsgHdrRecord::kSize;
  if (count != info.TotalMsgs ||
      FuzzSession::Read(base + vdx::kMsgIdxFileName).size() != count * vdx::MsgIdxRecord::kSize ||
      FuzzSession::Read(base + vdx::kMsgToIdxFileName).size() != count * vdx::MsgToIdxRecord::kSize) {
    Fail("the message base is not whole: %u messages counted, %zu headers", info.TotalMsgs, count);
  }
  const std::string blocks = FuzzSession::Read(base + vdx::kMsgTxtFileName);
  for (size_t m = 0; m < count; ++m) {
    const vdx::MsgHdrRecord header =
        vdx::MsgHdrRecord::Decode(std::string_view(headers).substr(m * vdx::MsgHdrRecord::kSize));
    std::string text;
    for (size_t b = header.StartBlock; b < size_t{header.StartBlock} + header.NumBlocks; ++b) {
      if ((b + 1) * vdx::kMsgTxtBlockSize > blocks.size()) Fail("message %zu names missing blocks", m);
      text += vdx::DecodeTextBlock(std::string_view(blocks).substr(b * vdx::kMsgTxtBlockSize));
    }
    bool line_start = true;
    bool kludge = false;
    for (unsigned char c : text) {
      if (line_start) kludge = c == 1;
      line_start = c == '\r';
      if (c < 32 && c != '\r' && c != '\n' && !(kludge && c == 1)) {
        Fail("control character %d in the text of message %zu", c, m);
      }
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // Parts: what the caller types, an option byte, and the BBS's CONFIG.RA and PAGE.RA and
  // the door's BADCARDS.LST in place of the sample's. Options: bit 0 a caller without ANSI,
  // bit 1 a UTF-8 terminal, bits 2, 3 and 4 put the three files from the input, bit 5 takes
  // the caller straight into the message editor (every key after that is the editor's).
  const auto parts = vdx::fuzz::SplitParts(data, size, 5);
  const unsigned options = vdx::fuzz::OptionByte(parts[1]);
  MakeNode((options & 1) == 0);
  if (options & 4) FuzzSession::Write("node/CONFIG.RA", parts[2]);
  if (options & 8) FuzzSession::Write("node/PAGE.RA", parts[3]);
  if (options & 16) FuzzSession::Write("door/BADCARDS.LST", parts[4]);

  const std::string node = FuzzSession::Directory() + "node/";
  vdx::fuzz::FuzzSessionOptions run;
  run.remote = false;  // the door's own start-up opens the line DORINFO1.DEF names
  run.args = {node, "1"};
  if (options & 2) run.args.push_back("/UTF8");
  run.env = {{"RA", node}};
  run.caller_input = (options & 32) ? " M" + std::string(parts[0]) : std::string(parts[0]);

  vdx::VendaxActions actions;
  std::optional<vdx::Door> door;
  FuzzSession::Run(run, [&](vdx::DoorServices& s) {
    door.emplace(s, actions, FuzzSession::Directory() + "door/");
    door->Main();
  });
  CheckActivityLog(FuzzSession::Read("door/VENDAX.LOG"), FuzzSession::Read("door/VENDAX.TRA"));
  CheckMessageBase();
  return 0;
}
