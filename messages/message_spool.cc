/*
 * Keeps each message as one file whose extension is its state, so moving from one state to the
 * next is a single rename. Add writes a temporary file and renames it to a free ID.MSG; Waiting
 * turns the directory's names back into entries; Read checks a file against its entry's id. Take,
 * PutBack, Remove and SetAside act on the name the entry carries, so a caller goes on with the
 * same entry after a Take or PutBack. Nothing is cached: the directory is the only record.
 */
#include "messages/message_spool.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <limits>
#include <tuple>

#include "records/binary_fields.h"

namespace vdx {
namespace {

constexpr char kMagic[] = "VDXSPOOL 1\r\n";
constexpr size_t kMagicSize = sizeof kMagic - 1;
// The magic takes 12 bytes, so the length stands at 12, the header at 16 and the text, after 187
// bytes of header, at 203.
constexpr size_t kLengthOffset = kMagicSize;
constexpr size_t kHeaderOffset = kLengthOffset + 4;
constexpr size_t kTextOffset = kHeaderOffset + MsgHdrRecord::kSize;
constexpr mode_t kOwnerOnly = 0600;
// Messages kept in one hundredth of a second by one node before the names run out.
constexpr int kSequences = 100;

// Waiting cuts four characters off a name to get its stem, so the extensions it lists must stay a
// dot and three characters.
constexpr char kWaiting[] = ".MSG";
constexpr char kTaken[] = ".PST";
constexpr char kSetAside[] = ".BAD";

bool EndsWith(std::string_view s, std::string_view end) {
  return s.size() >= end.size() &&
         std::equal(end.rbegin(), end.rend(), s.rbegin(),
                    [](char a, char b) { return std::toupper(static_cast<unsigned char>(a)) ==
                                                std::toupper(static_cast<unsigned char>(b)); });
}

// Node "2" on 3 May 2024 at 14:07:09.05 with sequence 0 gives "2024050314070905-2-00". The zero
// padding makes the order of the strings the order of the times, which Waiting's sort needs.
std::string IdFor(const DateTime& now, std::string_view node, int sequence) {
  char id[64];
  std::snprintf(id, sizeof id, "%04d%02d%02d%02d%02d%02d%02d-%.*s-%02d", now.year, now.month,
                now.day, now.hour, now.minute, now.second, now.hundredths % 100,
                static_cast<int>(node.size()), node.data(), sequence);
  return id;
}

// The text with the id's kludge line after its first line when that is a kludge line, else
// before it.
std::string TextWithId(std::string_view text, std::string_view id) {
  // With "\x01PID: x\rHello\r" the id goes in after the first CR; with "Hello\r" it goes in front.
  // A kludge line without a CR is the whole text, so the id follows it.
  size_t at = 0;
  if (!text.empty() && text[0] == '\x01') {
    const size_t cr = text.find('\r');
    at = cr == std::string_view::npos ? text.size() : cr + 1;
  }
  return std::string(text.substr(0, at)) + SpoolKludge(id) + std::string(text.substr(at));
}

// A taken file's name without its extension: ID+SLOT+NUMBER.
bool ParseTaken(std::string_view stem, SpoolEntry* entry) {
  // Searched from the right, so a '+' inside the id stays in the id: "A+B+12+7" is id "A+B", slot
  // 12, number 7. The entry is filled only after every check has passed.
  const size_t second = stem.rfind('+');
  if (second == std::string_view::npos || second == 0) return false;
  const size_t first = stem.rfind('+', second - 1);
  if (first == std::string_view::npos) return false;
  uint64_t slot = 0, number = 0;
  for (const auto& [from, to, value] : {std::tuple{first + 1, second, &slot},
                                       std::tuple{second + 1, stem.size(), &number}}) {
    if (from == to) return false;
    for (size_t i = from; i < to; ++i) {
      // Tested before the multiplication, so the value never exceeds ten times the 32-bit maximum
      // plus 9 and cannot overflow 64 bits. A slot may thus pass 32 bits; the number is checked
      // again below.
      if (stem[i] < '0' || stem[i] > '9' || *value > std::numeric_limits<uint32_t>::max()) {
        return false;
      }
      *value = *value * 10 + static_cast<uint64_t>(stem[i] - '0');
    }
  }
  if (number > std::numeric_limits<uint32_t>::max()) return false;
  entry->id = std::string(stem.substr(0, first));
  entry->slot = slot;
  entry->number = static_cast<uint32_t>(number);
  return true;
}

}  // namespace

// TextWithId writes this line and Read searches for it, so both must use this one form. The
// closing CR keeps an id from matching a longer one that begins with it.
std::string SpoolKludge(std::string_view id) { return "\x01VDXSPOOL: " + std::string(id) + "\r"; }

IoError MessageSpool::Add(const MsgHdrRecord& header, std::string_view text, const DateTime& now,
                          std::string_view node, std::string* id) {
  if (!files_.DirectoryExists(directory_)) {
    // MakeDirectory gets the name without its closing separators; a lone "/" is left as it is.
    std::string_view name = directory_;
    while (name.size() > 1 && (name.back() == '/' || name.back() == '\\')) name.remove_suffix(1);
    if (const IoError e = files_.MakeDirectory(name); e != kIoOk) return e;
  }
  MsgHdrRecord kept = header;
  kept.MsgNum = kept.StartBlock = kept.NumBlocks = 0;
  // The result when all hundred names are already there and no write is tried.
  IoError error = kIoAccessDenied;
  for (int sequence = 0; sequence < kSequences; ++sequence) {
    *id = IdFor(now, node, sequence);
    const std::string path = directory_ + *id + kWaiting;
    if (files_.FileExists(path)) continue;
    // Built anew for each sequence number, because the text contains the id. After a failure *id
    // may hold the last name tried, so callers go by the result.
    const std::string body = TextWithId(text, *id);
    std::string contents = kMagic;
    // Fills the length and header places with zeros, so both can be written at their offsets
    // before the text is appended.
    contents.resize(kTextOffset, '\0');
    PutU32(contents, kLengthOffset, static_cast<uint32_t>(body.size()));
    contents.replace(kHeaderOffset, MsgHdrRecord::kSize, kept.Encode());
    contents += body;

    TempFile temp;
    if (error = files_.CreateTempBeside(path, kOwnerOnly, &temp); error != kIoOk) return error;
    error = temp.file->WriteAt(0, contents);
    // Synced before the rename, so that the final name does not appear ahead of the contents it
    // stands for.
    if (error == kIoOk) error = temp.file->Sync();
    // Close runs even after a failed write; its own error counts only when nothing failed earlier.
    if (const IoError e = temp.file->Close(); error == kIoOk) error = e;
    // A rename never replaces a file: a name another node took meanwhile is tried anew.
    if (error == kIoOk) error = files_.Rename(temp.temp_path, path);
    if (error == kIoOk) {
      files_.SyncDirectoryOf(temp.target_path);
      return kIoOk;
    }
    // If the final name still does not exist, the failure was no clash of names and another
    // sequence number would not help.
    files_.Remove(temp.temp_path);
    if (!files_.FileExists(path)) return error;
  }
  return error;
}

std::vector<SpoolEntry> MessageSpool::Waiting() {
  std::vector<SpoolEntry> entries;
  if (!files_.DirectoryExists(directory_)) return entries;
  // Files set aside match neither pattern, so they are not offered again.
  for (const char* pattern : {"*.MSG", "*.PST"}) {
    for (const std::string& name : files_.FindFiles(directory_, pattern)) {
      const std::string_view stem = std::string_view(name).substr(0, name.size() - 4);
      SpoolEntry entry;
      entry.file_name = name;
      if (EndsWith(name, kTaken)) {
        entry.taken = true;
        // A name that does not say where its post went is looked for nowhere: it is posted.
        if (!ParseTaken(stem, &entry)) {
          entry.id = std::string(stem);
          entry.slot = std::numeric_limits<uint64_t>::max();
        }
      } else {
        entry.id = std::string(stem);
      }
      entries.push_back(std::move(entry));
    }
  }
  // Waiting and taken files come from separate searches; sorting by id alone merges them by age,
  // whatever their state.
  std::sort(entries.begin(), entries.end(),
            [](const SpoolEntry& a, const SpoolEntry& b) { return a.id < b.id; });
  return entries;
}

Status MessageSpool::Read(const SpoolEntry& entry, SpooledMessage* message) {
  const std::string path = directory_ + entry.file_name;
  std::string bytes;
  if (const IoError e = files_.ReadWholeFile(path, &bytes); e != kIoOk) {
    return Status::IoFailure(e, path);
  }
  // The size is tested first: the length field is then sure to be there and the subtraction cannot
  // wrap. A 250-byte file must give its text length as 47.
  if (bytes.size() < kTextOffset || bytes.compare(0, kMagicSize, kMagic) != 0 ||
      bytes.size() - kTextOffset != GetU32(bytes, kLengthOffset)) {
    return Status::Damaged(path + " is not a whole kept message");
  }
  message->header = MsgHdrRecord::Decode(std::string_view(bytes).substr(kHeaderOffset));
  message->text = bytes.substr(kTextOffset);
  // The text must carry the id from the file's name, so a file renamed to another id is Damaged.
  // *message is already filled by then; only an Ok status makes it usable.
  if (message->header.Board < 1 || message->header.Board > kMessageBoards ||
      message->text.find(SpoolKludge(entry.id)) == std::string::npos) {
    return Status::Damaged(path + " is not a whole kept message");
  }
  return Status::Ok();
}

IoError MessageSpool::RenameEntry(SpoolEntry& entry, std::string new_name) {
  // An unchanged name succeeds without touching the disk. Otherwise the entry gets its new name
  // only after the rename, so on failure it still names the existing file.
  if (new_name == entry.file_name) return kIoOk;
  if (const IoError e = files_.Rename(directory_ + entry.file_name, directory_ + new_name);
      e != kIoOk) {
    return e;
  }
  entry.file_name = std::move(new_name);
  return kIoOk;
}

// The name is built from the id, not from the present name, so taking an entry again replaces its
// slot and number. ID "X" for slot 12 as number 7 becomes "X+12+7.PST", which ParseTaken reads
// back.
IoError MessageSpool::Take(SpoolEntry& entry, uint64_t slot, uint32_t number) {
  const IoError e = RenameEntry(entry, entry.id + "+" + std::to_string(slot) + "+" +
                                           std::to_string(number) + kTaken);
  if (e == kIoOk) {
    entry.taken = true;
    entry.slot = slot;
    entry.number = number;
  }
  return e;
}

IoError MessageSpool::PutBack(SpoolEntry& entry) {
  const IoError e = RenameEntry(entry, entry.id + kWaiting);
  // slot and number keep their old values; they mean something only while taken is true.
  if (e == kIoOk) entry.taken = false;
  return e;
}

IoError MessageSpool::Remove(const SpoolEntry& entry) {
  return files_.Remove(directory_ + entry.file_name);
}

IoError MessageSpool::SetAside(const SpoolEntry& entry) {
  // The rename updates only this copy. After a success the caller's entry still has the old name
  // and can no longer reach the file.
  SpoolEntry copy = entry;
  return RenameEntry(copy, entry.id + kSetAside);
}

}  // namespace vdx
