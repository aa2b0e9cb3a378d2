// A whole order of the door on the sample node, cut off after each change it makes to the
// disk in turn (the test file system refuses every change after the Nth, as a kill at that
// moment would leave the disk), then a next run that places another order. Whatever N is:
// VENDAX.TRA holds whole blocks, EXITINFO.BBS is the old or the new record, the message base
// (Hudson, or JAM) is whole with no number used twice, and each of the order's messages is in
// the base or kept in the spool, never both, and at most once; the next run takes what was
// kept into the base and leaves the spool empty. A JAM post cut off between its index record
// and the fixed header leaves the message in the base and ActiveMsgs one short: the one
// fault allowed.

#include <gtest/gtest.h>

#include <filesystem>
#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "door/vendax_actions.h"
#include "messages/jam_base_reader.h"
#include "messages/jam_records.h"
#include "messages/message_base_reader.h"
#include "messages/message_spool.h"
#include "records/exit_info.h"
#include "tests/testkit/door/caller_script.h"
#include "tests/testkit/door/sample_door_run.h"
#include "tests/testkit/faulty_file_system.h"
#include "tests/testkit/messages/jam_sample_bases.h"
#include "tests/testkit/stored_orders.h"

namespace vdx {
namespace {

constexpr char kCutPhone[] = "01624 555001";
constexpr char kNextPhone[] = "01624 555002";

// Templates whose first line names the message and the order (by its contact phone).
void WriteTemplates(testing::SampleDoorRun& run) {
  run.WriteDoorFile("THANKYOU.MSG", "thank you \x06g\r\n");
  run.WriteDoorFile("SYSOP.MSG", "order \x06g\r\n");
  run.WriteDoorFile("RECEIPT.MSG", "receipt \x06g\r\n");
}

// The message's name: its first line that is no kludge line.
std::string NameOf(const std::string& text) {
  for (const std::string& line : MessageTextLines(text)) {
    if (!line.starts_with("^A")) return line;
  }
  return "";
}

// The sample node's JAM base, which VENDAX.CFG names in the JAM situations.
constexpr char kJamBase[] = "node/jam/general";

// How often each message is among those the base holds (MSGINFO.BBS counts, or a JAM index
// record points at), and in the spool.
std::map<std::string, int> InBase(const testing::SampleDoorRun& run, bool jam) {
  std::map<std::string, int> names;
  if (jam) {
    JamBaseContents base;
    EXPECT_TRUE(ReadJamBase(testing::Disk(), run.files.File(kJamBase), &base).ok());
    for (const JamStoredMessage& m : base.messages) ++names[NameOf(m.text)];
    return names;
  }
  MessageBaseContents base;
  EXPECT_TRUE(ReadMessageBase(testing::Disk(), run.message_base, &base).ok());
  for (size_t i = 0; i < base.messages.size() && i < base.info.TotalMsgs; ++i) {
    ++names[NameOf(base.messages[i].text)];
  }
  return names;
}
// Fails the test unless the base is whole; a JAM base may count one active message less than
// its index holds when cut_short (a post was cut off before its last write).
void ExpectWhole(const testing::SampleDoorRun& run, bool jam, bool cut_short) {
  if (!jam) {
    run.Base();
    return;
  }
  JamBaseContents base;
  ASSERT_TRUE(ReadJamBase(testing::Disk(), run.files.File(kJamBase), &base).ok());
  const uint64_t live = std::count_if(base.messages.begin(), base.messages.end(),
                                      [](const JamStoredMessage& m) {
                                        return m.fault.empty() && !(m.header.Attribute & kJamDeleted);
                                      });
  for (const std::string& fault : JamBaseFaults(base)) {
    const bool one_short = cut_short && live == base.fixed.ActiveMsgs + 1u &&
                           fault.starts_with("the fixed header counts");
    if (!one_short) ADD_FAILURE() << fault;
  }
}
std::map<std::string, int> InSpool(const testing::SampleDoorRun& run) {
  MessageSpool spool(testing::Disk(), run.door_dir + kMessageSpoolDirectory);
  std::map<std::string, int> names;
  for (const SpoolEntry& entry : spool.Waiting()) {
    SpooledMessage message;
    EXPECT_TRUE(spool.Read(entry, &message).ok()) << entry.file_name;
    ++names[NameOf(message.text)];
  }
  return names;
}

// The order's run: with the base free, or with another program holding its lock the whole
// time, so that the order's messages are kept in the spool.
struct Situation {
  const char* what;
  bool base_locked;
  bool jam = false;
};

void PrintTo(const Situation& situation, std::ostream* out) { *out << situation.what; }

class SystemOrderCutOff : public ::testing::TestWithParam<Situation> {
 protected:
  void Prepare(testing::SampleDoorRun& run) {
    WriteTemplates(run);
    if (jam()) {
      testing::WriteEmptyJamBase(run.files, kJamBase);
      run.SetConfig([](ConfigRecord& c) { c.MessageBase = std::string("../") + kJamBase; });
    }
    run.StartAtMenu();
    if (GetParam().base_locked) {
      ASSERT_TRUE(jam() ? run.h().files().HoldLock(run.files.File(kJamBase) + ".jhr", 0, 1, 3600000)
                        : run.h().files().HoldLock(run.message_base + "MSGINFO.BBS", 407, 1, 3600000));
    }
    run.ToTheConfirmation(kCutPhone);
  }
  bool jam() const { return GetParam().jam; }
};

TEST_P(SystemOrderCutOff, CutOffAfterAnyChangeTheNextRunFindsEveryRecordWhole) {
  // How many changes a whole order makes.
  int changes = 0;
  {
    VendaxActions actions;
    testing::SampleDoorRun run(actions);
    Prepare(run);
    const int before = run.h().files().changes();
    ASSERT_EQ(run.ConfirmAndQuit(), 0);
    changes = run.h().files().changes() - before;
    EXPECT_EQ(InSpool(run).size(), GetParam().base_locked ? 3u : 0u);
    EXPECT_EQ(InBase(run, jam()).size() + InSpool(run).size(), 3u);
  }
  // VENDAX.TRA, EXITINFO.BBS (a new file, written, renamed), the log lines, three messages.
  ASSERT_GE(changes, 1 + 3 + 3 * 3);
  RecordProperty("changes", changes);

  const std::vector<std::string> cut_messages = {std::string("thank you ") + kCutPhone,
                                                 std::string("order ") + kCutPhone,
                                                 std::string("receipt ") + kCutPhone};
  for (int n = 0; n <= changes; ++n) {
    SCOPED_TRACE("cut off after change " + std::to_string(n));
    VendaxActions actions;
    testing::SampleDoorRun run(actions);
    const std::string old_exit_info = run.files.Read("node/EXITINFO.BBS");
    Prepare(run);
    run.h().files().DieAfterChange(n);
    run.h().Send("Y");
    ASSERT_TRUE(run.h().WaitIdle());
    if (!run.h().finished()) run.h().DropCarrier();
    run.h().Join();

    // What the cut left.
    std::vector<std::vector<std::string>> blocks;
    std::string fault;
    ASSERT_TRUE(testing::TransactionBlocks(run.files.Read("door/VENDAX.TRA"), &blocks, &fault))
        << fault;
    const std::string exit_info = run.files.Read("node/EXITINFO.BBS");
    ExitInfoRecord record;
    EXPECT_TRUE(ExitInfoRecord::FromBytes(exit_info, &record).ok());
    if (blocks.empty()) {
      EXPECT_EQ(exit_info, old_exit_info) << "upgraded without an order";
    }
    std::map<std::string, int> in_base = InBase(run, jam());
    const std::map<std::string, int> kept = InSpool(run);
    for (const std::string& name : cut_messages) {
      EXPECT_LE(in_base[name] + (kept.contains(name) ? kept.at(name) : 0), 1) << name;
    }

    // The next run: another order, whose posts take in what was kept.
    run.StartAtMenu();
    run.ToTheConfirmation(kNextPhone);
    EXPECT_EQ(run.ConfirmAndQuit(), 0);
    ExpectWhole(run, jam(), n < changes);
    in_base = InBase(run, jam());
    for (const std::string& name : cut_messages) {
      EXPECT_LE(in_base[name], 1) << name;
      if (kept.contains(name)) {
        EXPECT_EQ(in_base[name], 1) << name << " was kept, then lost";
      }
    }
    for (const char* kind : {"thank you ", "order ", "receipt "}) {
      EXPECT_EQ(in_base[kind + std::string(kNextPhone)], 1) << kind;
    }
    EXPECT_TRUE(InSpool(run).empty());
    if (n == changes) {
      for (const std::string& name : cut_messages) EXPECT_EQ(in_base[name], 1) << name;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Situations, SystemOrderCutOff,
                         ::testing::Values(Situation{"base free", false},
                                           Situation{"base locked", true},
                                           Situation{"JAM base free", false, true},
                                           Situation{"JAM base locked", true, true}),
                         [](const ::testing::TestParamInfo<Situation>& info) {
                           return std::string(info.param.jam ? "Jam" : "") +
                                  (info.param.base_locked ? "BaseLocked" : "BaseFree");
                         });

}  // namespace
}  // namespace vdx
