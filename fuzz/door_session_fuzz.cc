// A whole door session on the sample node with a caller who types anything: the menu, the
// help screens, the item list, card entry, the voucher, messages and paging, whatever the
// bytes reach. The run must end (the caller leaves when the input is used up), and what the
// door writes for the sysop must stay clean: no control characters in the activity log, and
// no card number in it unmasked.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "door/door_main.h"
#include "door/sample_node.h"
#include "door/vendax_actions.h"
#include "doorsvc/door_services.h"
#include "fuzz/fuzz_check.h"
#include "fuzz/fuzz_input.h"
#include "fuzz/fuzz_session.h"
#include "shared/item_record.h"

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
  std::string failed;
  if (vdx::MakeSampleNode(FuzzSession::Files(), node, &failed) != vdx::kIoOk) {
    Fail("cannot make the node: %s", failed.c_str());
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

void CheckActivityLog(const std::string& log) {
  size_t digits = 0;
  for (size_t i = 0; i < log.size(); ++i) {
    const auto c = static_cast<unsigned char>(log[i]);
    if (c < 32 && c != '\r' && c != '\n') Fail("control character %d in the activity log at %zu", c, i);
    digits = (c >= '0' && c <= '9') ? digits + 1 : 0;
    if (digits >= 13) Fail("a card number in clear in the activity log at %zu", i);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // Parts: what the caller types, and an option byte: bit 0 a caller without ANSI, bit 1 a
  // UTF-8 terminal.
  const auto parts = vdx::fuzz::SplitParts(data, size, 2);
  const unsigned options = vdx::fuzz::OptionByte(parts[1]);
  MakeNode((options & 1) == 0);

  const std::string node = FuzzSession::Directory() + "node/";
  vdx::fuzz::FuzzSessionOptions run;
  run.remote = false;  // the door's own start-up opens the line DORINFO1.DEF names
  run.args = {node, "1"};
  if (options & 2) run.args.push_back("/UTF8");
  run.env = {{"RA", node}};
  run.caller_input = std::string(parts[0]);

  vdx::VendaxActions actions;
  std::optional<vdx::Door> door;
  FuzzSession::Run(run, [&](vdx::DoorServices& s) {
    door.emplace(s, actions, FuzzSession::Directory() + "door/");
    door->Main();
  });
  CheckActivityLog(FuzzSession::Read("door/VENDAX.LOG"));
  return 0;
}
