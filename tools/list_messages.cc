// list_messages DIRECTORY [--check]: prints every message of the Hudson message base in
// DIRECTORY (MSGINFO.BBS, MSGIDX.BBS, MSGHDR.BBS, MSGTXT.BBS, MSGTOIDX.BBS): the counters,
// then each message's header fields and text, so a sysop can see what the door posted.
// --check also says whether the base is whole (the counters and both indexes agree with the
// headers, no message number is used twice, every header's text blocks exist and belong to
// it alone). Text is shown in UTF-8.
// Exit code 0; 1 when --check finds faults; 2 when the base cannot be read.
//
// list_messages --waiting DOOR_DIRECTORY: prints the messages the door keeps in its spool
// (MSGSPOOL in the door's directory) because the base did not take them yet, oldest first,
// and the files set aside there as damaged. Exit code 0 when none waits, 1 when some do.

#include <cstdio>
#include <string>
#include <string_view>

#include "doorsvc/door_strings.h"
#include "doorsvc/message_base_reader.h"
#include "doorsvc/message_spool.h"
#include "platform/cp437.h"

namespace {

using vdx::NumberText;

void Out(const std::string& text) {
  const std::string utf8 = vdx::Utf8FromCp437(text, false);
  std::fwrite(utf8.data(), 1, utf8.size(), stdout);
  std::fputc('\n', stdout);
}

std::string Attributes(uint8_t attr) {
  static const char* const kBits[8] = {"deleted", "unmoved out", "net mail", "private",
                                       "received", "unmoved in", "local", "bit 7"};
  std::string names;
  for (int bit = 0; bit < 8; ++bit) {
    if ((attr & (1 << bit)) == 0) continue;
    names += names.empty() ? "" : ", ";
    names += kBits[bit];
  }
  return NumberText(attr) + (names.empty() ? "" : " (" + names + ")");
}

// The header's fields and the text, below a title line.
void ShowFields(const vdx::MsgHdrRecord& h, const std::string& text) {
  Out("  Board      : " + NumberText(h.Board));
  Out("  To         : " + h.WhoTo);
  Out("  From       : " + h.WhoFrom);
  Out("  Subject    : " + h.Subject);
  Out("  Posted     : " + h.PostDate + " " + h.PostTime);
  Out("  Attributes : " + Attributes(h.MsgAttr) + ", net " + NumberText(h.NetAttr));
  Out("  Replies    : previous " + NumberText(h.PrevReply) + ", next " + NumberText(h.NextReply) +
      ", times read " + NumberText(h.TimesRead));
  Out("  Net        : to " + NumberText(h.DestZone) + ":" + NumberText(h.DestNet) + "/" +
      NumberText(h.DestNode) + ", from " + NumberText(h.OrigZone) + ":" + NumberText(h.OrigNet) +
      "/" + NumberText(h.OrigNode) + ", cost " + NumberText(h.Cost));
  Out("  Text       : " + NumberText(h.NumBlocks) + " block(s) from " + NumberText(h.StartBlock) +
      ", " + NumberText(static_cast<int64_t>(text.size())) + " characters");
  for (const std::string& line : vdx::MessageTextLines(text)) Out("  | " + line);
  Out("");
}

void Show(const vdx::StoredMessage& m, size_t position) {
  Out("Message " + NumberText(m.header.MsgNum) + " (header " +
      NumberText(static_cast<int64_t>(position)) + ")");
  ShowFields(m.header, m.text);
}

// The door's spool in door_directory; the exit code.
int ShowWaiting(vdx::FileSystem& files, std::string door_directory) {
  vdx::MessageSpool spool(files, door_directory + vdx::kMessageSpoolDirectory);
  const std::vector<vdx::SpoolEntry> waiting = spool.Waiting();
  for (const vdx::SpoolEntry& entry : waiting) {
    Out("Kept message " + entry.id + (entry.taken ? " (a post of it was cut off)" : ""));
    vdx::SpooledMessage message;
    if (const vdx::RecordStatus read = spool.Read(entry, &message); !read.ok()) {
      Out("  cannot be read: " + read.message());
      Out("");
      continue;
    }
    ShowFields(message.header, message.text);
  }
  const std::vector<std::string> set_aside =
      files.DirectoryExists(spool.directory()) ? files.FindFiles(spool.directory(), "*.BAD")
                                               : std::vector<std::string>{};
  for (const std::string& name : set_aside) Out("Set aside as damaged: " + name);
  Out(NumberText(static_cast<int64_t>(waiting.size())) + " message(s) wait in " +
      spool.directory());
  return waiting.empty() ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  std::string directory;
  bool check = false;
  bool waiting = false;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (arg == "--check") {
      check = true;
    } else if (arg == "--waiting") {
      waiting = true;
    } else if (directory.empty()) {
      directory = arg;
    } else {
      directory.clear();
      break;
    }
  }
  if (directory.empty() || (waiting && check)) {
    std::fprintf(stderr,
                 "usage: list_messages DIRECTORY [--check]\n"
                 "       list_messages --waiting DOOR_DIRECTORY\n");
    return 2;
  }
  if (directory.back() != '/' && directory.back() != '\\') directory += '/';

  vdx::RealFileSystem files;
  if (waiting) return ShowWaiting(files, directory);
  vdx::MessageBaseContents base;
  const vdx::RecordStatus status = vdx::ReadMessageBase(files, directory, &base);
  if (!status.ok()) {
    std::fprintf(stderr, "list_messages: %s (error %d)\n", status.message().c_str(),
                 status.io_error());
    return 2;
  }
  Out("LowMsg " + NumberText(base.info.LowMsg) + ", HighMsg " + NumberText(base.info.HighMsg) +
      ", TotalMsgs " + NumberText(base.info.TotalMsgs));
  for (int b = 1; b <= vdx::kMessageBoards; ++b) {
    if (base.info.ActiveMsgs[b - 1] != 0) {
      Out("Board " + NumberText(b) + ": " + NumberText(base.info.ActiveMsgs[b - 1]) + " message(s)");
    }
  }
  Out("");
  for (size_t i = 0; i < base.messages.size(); ++i) Show(base.messages[i], i);

  if (!check) return 0;
  const std::vector<std::string> faults = vdx::MessageBaseFaults(base);
  for (const std::string& fault : faults) Out("FAULT: " + fault);
  if (faults.empty()) Out("The base is whole.");
  return faults.empty() ? 0 : 1;
}
