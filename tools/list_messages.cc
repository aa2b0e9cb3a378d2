// list_messages PATH [--check]: prints every message of the message base at PATH, so a sysop
// can see what the door posted. PATH is a Hudson directory (MSGINFO.BBS, MSGIDX.BBS,
// MSGHDR.BBS, MSGTXT.BBS, MSGTOIDX.BBS) or a JAM base, the path of its files without
// extension (PATH.JHR, .JDT, .JDX); a path whose .JHR exists is a JAM base. Shown are the
// counters, then each message's header fields and text. --check also says whether the base
// is whole (Hudson: the counters and both indexes agree with the headers, no message number
// is used twice, every header's text blocks exist and belong to it alone; JAM: the fixed
// header counts the live messages, every index record points at a sound header of its
// number, texts lie in .JDT and no two messages share bytes). Text is shown in UTF-8.
// Exit code 0; 1 when --check finds faults; 2 when the base cannot be read.
//
// list_messages --waiting DOOR_DIRECTORY: prints the messages the door keeps in its spool
// (MSGSPOOL in the door's directory) because the base did not take them yet, oldest first,
// and the files set aside there as damaged. Exit code 0 when none waits, 1 when some do.

#include <algorithm>
#include <cstdio>
#include <string>
#include <string_view>

#include "messages/jam_base_reader.h"
#include "messages/message_base_reader.h"
#include "messages/message_spool.h"
#include "platform/clock.h"
#include "platform/cp437.h"
#include "platform/door_strings.h"
#include "records/message_base_kind.h"

namespace {

using vdx::NumberText;
using vdx::UnsignedText;

void Out(const std::string& text) {
  const std::string utf8 = vdx::Utf8FromCp437(text, false);
  std::fwrite(utf8.data(), 1, utf8.size(), stdout);
  std::fputc('\n', stdout);
}

// Prints the faults --check found, or that there are none; the exit code.
int Verdict(const std::vector<std::string>& faults) {
  for (const std::string& fault : faults) Out("FAULT: " + fault);
  if (faults.empty()) Out("The base is whole.");
  return faults.empty() ? 0 : 1;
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
      ", " + UnsignedText(text.size()) + " characters");
  for (const std::string& line : vdx::MessageTextLines(text)) Out("  | " + line);
  Out("");
}

void Show(const vdx::StoredMessage& m, size_t position) {
  Out("Message " + NumberText(m.header.MsgNum) + " (header " +
      UnsignedText(position) + ")");
  ShowFields(m.header, m.text);
}

// The door's spool in door_directory; the exit code.
int ShowWaiting(vdx::FileSystem& files, std::string door_directory) {
  vdx::MessageSpool spool(files, door_directory + vdx::kMessageSpoolDirectory);
  const std::vector<vdx::SpoolEntry> waiting = spool.Waiting();
  for (const vdx::SpoolEntry& entry : waiting) {
    Out("Kept message " + entry.id + (entry.taken ? " (a post of it was cut off)" : ""));
    vdx::SpooledMessage message;
    if (const vdx::Status read = spool.Read(entry, &message); !read.ok()) {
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
  Out(UnsignedText(waiting.size()) + " message(s) wait in " +
      spool.directory());
  return waiting.empty() ? 0 : 1;
}

// The names of a JAM message's attribute bits that are set.
std::string JamAttributes(uint32_t attr) {
  static const char* const kBits[32] = {
      "local",       "in transit", "private",    "read",      "sent",        "kill sent",
      "archive sent", "hold",      "crash",      "immediate", "direct",      "gate",
      "file request", "file attach", "truncate file", "kill file", "receipt request",
      "confirm request", "orphan", "encrypt",   "compress",  "escaped",     "force pick-up",
      "local area",  "echomail",   "netmail",    "bit 26",    "bit 27",      "bit 28",
      "no display",  "locked",     "deleted"};
  std::string names;
  for (int bit = 0; bit < 32; ++bit) {
    if ((attr & (uint32_t{1} << bit)) == 0) continue;
    names += names.empty() ? "" : ", ";
    names += kBits[bit];
  }
  char hex[16];
  std::snprintf(hex, sizeof hex, "0x%08X", attr);
  return hex + (names.empty() ? "" : " (" + names + ")");
}

// The name of a subfield's ID as the format gives it.
std::string SubfieldName(uint16_t id) {
  switch (id) {
    case 0: return "Origin";
    case 1: return "Destination";
    case 4: return "MSGID";
    case 5: return "REPLY";
    case 7: return "PID";
    case 2000: return "Kludge";
    case 2004: return "TZUTC";
    default: return "Subfield " + NumberText(id);
  }
}

void ShowJam(const vdx::JamStoredMessage& m) {
  const vdx::JamMessageHeader& h = m.header;
  Out("Message " + UnsignedText(m.number) + " (index record " +
      UnsignedText(m.position) + ")");
  if (!m.fault.empty()) {
    Out("  Unreadable : " + m.fault);
    Out("");
    return;
  }
  const auto text = [&m](uint16_t id) { return vdx::SubfieldText(m.subfields, id); };
  Out("  To         : " + text(vdx::JamSubfield::kReceiverName));
  Out("  From       : " + text(vdx::JamSubfield::kSenderName));
  Out("  Subject    : " + text(vdx::JamSubfield::kSubject));
  const vdx::DateTime written = vdx::FromEpochMs(int64_t{h.DateWritten} * 1000);
  Out("  Written    : " + vdx::DateText(written) + " " + vdx::TimeText(written));
  Out("  Attributes : " + JamAttributes(h.Attribute));
  Out("  Replies    : to " + NumberText(h.ReplyTo) + ", first " + NumberText(h.Reply1st) +
      ", next " + NumberText(h.ReplyNext) + ", times read " + NumberText(h.TimesRead));
  for (const vdx::JamSubfield& s : m.subfields) {
    if (s.LoID == vdx::JamSubfield::kReceiverName || s.LoID == vdx::JamSubfield::kSenderName ||
        s.LoID == vdx::JamSubfield::kSubject) {
      continue;
    }
    std::string label = SubfieldName(s.LoID);
    label.resize(std::max<size_t>(label.size(), 11), ' ');
    Out("  " + label + ": " + s.Data);
  }
  Out("  Text       : " + NumberText(h.TxtLen) + " bytes at " + NumberText(h.TxtOffset));
  for (const std::string& line : vdx::MessageTextLines(m.text)) Out("  | " + line);
  Out("");
}

// Lists the JAM base; the exit code.
int ListJam(vdx::FileSystem& files, const std::string& base, bool check) {
  vdx::JamBaseContents contents;
  const vdx::Status status = vdx::ReadJamBase(files, base, &contents);
  if (!status.ok()) {
    std::fprintf(stderr, "list_messages: %s (error %d)\n", status.message().c_str(),
                 status.io_error());
    return 2;
  }
  Out("JAM base " + contents.paths.header);
  Out("BaseMsgNum " + NumberText(contents.fixed.BaseMsgNum) + ", ActiveMsgs " +
      NumberText(contents.fixed.ActiveMsgs) + ", ModCounter " +
      NumberText(contents.fixed.ModCounter) + ", index records " +
      UnsignedText(contents.records));
  Out("");
  for (const vdx::JamStoredMessage& m : contents.messages) ShowJam(m);
  if (!check) return 0;
  return Verdict(vdx::JamBaseFaults(contents));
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
                 "usage: list_messages DIRECTORY|JAM-BASE [--check]\n"
                 "       list_messages --waiting DOOR_DIRECTORY\n");
    return 2;
  }
  vdx::RealFileSystem files;
  if (const vdx::MessageBasePlace place = vdx::FindMessageBase(files, directory);
      !waiting && place.kind == vdx::MessageBaseKind::kJam) {
    return ListJam(files, place.path, check);
  }
  if (directory.back() != '/' && directory.back() != '\\') directory += '/';
  if (waiting) return ShowWaiting(files, directory);
  vdx::MessageBaseContents base;
  const vdx::Status status = vdx::ReadMessageBase(files, directory, &base);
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
  return Verdict(vdx::MessageBaseFaults(base));
}
