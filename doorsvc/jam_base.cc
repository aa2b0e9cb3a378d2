/*
 * Posts one message to a JAM message base, either completely or with an attempt to take back what
 * was written. The header file is locked first, then the base is sized and checked, and only then
 * are missing files created and the text, header and index record appended, with the fixed
 * header's counters last. The file sizes taken under the lock serve both as the places to write
 * and as the lengths to cut back to after a failure. Debug lines are gathered during the post and
 * logged when its files are closed.
 */
#include "doorsvc/jam_base.h"

#include <memory>
#include <optional>
#include <vector>

#include "doorsvc/debug_log.h"
#include "doorsvc/door_strings.h"
#include "doorsvc/jam_crc.h"
#include "doorsvc/jam_files.h"
#include "platform/file_system.h"
#include "shared/binary_fields.h"

namespace vdx {
namespace {

constexpr uint64_t kU32Max = 0xFFFFFFFF;
// Index records read at a time while looking back for the last message with a header.
constexpr size_t kIndexChunk = 512;

std::string Num(uint64_t n) { return NumberText(static_cast<int64_t>(n)); }

JamPostResult Refused(JamPostCode code, std::string reason) { return {code, std::move(reason), 0}; }

// The subfields the door gives a message, each cut to what the format allows.
std::vector<JamSubfield> Subfields(const JamMessage& m) {
  // Run calls this once for the bytes it stores and once for the index record's CRC, so the CRC is
  // taken over the receiver's name as cut here and matches the stored one.
  return {
      {JamSubfield::kSenderName, 0, m.sender.substr(0, JamSubfield::kNameMax)},
      {JamSubfield::kReceiverName, 0, m.receiver.substr(0, JamSubfield::kNameMax)},
      {JamSubfield::kSubject, 0, m.subject.substr(0, JamSubfield::kNameMax)},
      {JamSubfield::kPid, 0, m.pid.substr(0, JamSubfield::kPidMax)},
  };
}

// One of the base's files, open for reading and writing and denying nobody, with the size it
// had when the post began.
struct BaseFile {
  std::string path;
  std::unique_ptr<OpenFile> file;
  // Not updated by the writes: they start at this offset and Undo truncates back to it.
  uint64_t size = 0;
  bool made = false;  // created by this post
};

// The post itself, from opening the files to letting go of the lock; the steps' debug lines
// are gathered in *log.
class JamPost {
 public:
  JamPost(FileSystem& files, std::vector<std::string>* log) : files_(files), log_(*log) {}

  JamPostResult Run(std::string_view base, const JamMessage& message);

 private:
  JamPostResult Fail(JamPostCode code, std::string reason) {
    log_.push_back("Error: " + reason);
    return Refused(code, std::move(reason));
  }
  JamPostResult IoFail(IoError error, const BaseFile& file, std::string_view step) {
    return Fail(JamPostCode::kIoError,
                std::string(step) + " " + file.path + " failed (error " + Num(error) + ")");
  }
  // Opens the file when it exists; a missing one reads as empty until MakeMissing.
  IoError OpenIfPresent(BaseFile& f);
  // Creates each missing file empty (opened for appending, which never cuts a file that
  // appeared meanwhile) and opens it.
  IoError MakeMissing(BaseFile& f);
  // The check before writing; empty when the base may take the post.
  std::string CheckBase(const JamFixedHeader& fixed, uint64_t records);
  // Whatever the post wrote taken back out, the counters put back and made files removed.
  void Undo();

  FileSystem& files_;
  std::vector<std::string>& log_;
  BaseFile header_, text_, index_, last_read_;
  // The counters' bytes as read under the lock, for Undo to put back.
  std::string old_counters_;
  bool counters_written_ = false;
};

IoError JamPost::OpenIfPresent(BaseFile& f) {
  // The file stays null and its size 0; CheckBase then finds no records to read, and MakeMissing
  // knows by the null that it has work to do.
  if (!files_.FileExists(f.path)) return kIoOk;
  if (const IoError e = files_.Open(f.path, OpenMode::kReadWrite, &f.file); e != kIoOk) return e;
  return f.file->Size(&f.size);
}

IoError JamPost::MakeMissing(BaseFile& f) {
  if (f.file) return kIoOk;
  std::unique_ptr<OpenFile> made;
  if (const IoError e = files_.Open(f.path, OpenMode::kAppend, &made); e != kIoOk) return e;
  // Set before the file is opened again, so that Undo removes it even when that second opening
  // fails.
  f.made = true;
  made.reset();
  if (const IoError e = files_.Open(f.path, OpenMode::kReadWrite, &f.file); e != kIoOk) return e;
  return f.file->Size(&f.size);
}

std::string JamPost::CheckBase(const JamFixedHeader& fixed, uint64_t records) {
  if (fixed.Signature != kJamSignature) return header_.path + " does not start with \"JAM\"";
  if (index_.size % JamIndexRecord::kSize != 0) {
    return index_.path + " is " + Num(index_.size) + " bytes, not whole 8-byte records";
  }
  // More records than active messages is normal, since removed and deleted messages keep their
  // places in the index; fewer means the two files disagree.
  if (records < fixed.ActiveMsgs) {
    return index_.path + " holds " + Num(records) + " records, the fixed header counts " +
           Num(fixed.ActiveMsgs) + " messages";
  }
  // The last record that has a header must point at the last message, sound and numbered.
  std::string chunk;
  // Walks backwards in chunks: 1300 records are read as 788 to 1299, then 276 to 787, then 0 to
  // 275. A missing index has no records, so its null file is never used here.
  for (uint64_t end = records; end > 0;) {
    const uint64_t first = end > kIndexChunk ? end - kIndexChunk : 0;
    chunk.assign((end - first) * JamIndexRecord::kSize, '\0');
    if (const IoError e =
            index_.file->ReadExactAt(first * JamIndexRecord::kSize, chunk.data(), chunk.size());
        e != kIoOk) {
      return "reading " + index_.path + " failed (error " + Num(e) + ")";
    }
    for (uint64_t i = end; i-- > first;) {
      const JamIndexRecord record = JamIndexRecord::Decode(
          std::string_view(chunk).substr((i - first) * JamIndexRecord::kSize));
      if (record.Removed()) continue;
      std::string bytes;
      // An offset at or past the end of the file leaves bytes empty, and a header cut off by the
      // end leaves them short; JamMessageFault is given what there was.
      if (record.HdrOffset < header_.size) {
        size_t got = 0;
        bytes.assign(JamMessageHeader::kSize, '\0');
        if (const IoError e = header_.file->ReadAt(record.HdrOffset, bytes.data(), bytes.size(), &got);
            e != kIoOk) {
          return "reading " + header_.path + " failed (error " + Num(e) + ")";
        }
        bytes.resize(got);
      }
      const std::string fault = JamMessageFault(record, i, fixed.BaseMsgNum, bytes, header_.size,
                                                text_.size);
      // The newest record with a header decides, and older ones are not looked at. When all are
      // removed, or there are none, the loop runs out and the base passes.
      return fault.empty() ? fault : header_.path + ": " + fault;
    }
    end = first;
  }
  return {};
}

// Goes backwards through the post: the counters first, then the index before the header and text
// it leads to. The last-read file is never written, so it is only removed if this post made it.
// The header file must exist beforehand and is never removed.
void JamPost::Undo() {
  if (counters_written_) header_.file->WriteAt(kJamModCounterOffset, old_counters_);
  for (BaseFile* f : {&index_, &header_, &text_}) {
    if (f->file) f->file->Truncate(f->size);
  }
  for (BaseFile* f : {&index_, &text_, &last_read_}) {
    if (!f->made) continue;
    // The file is closed before it is removed.
    f->file.reset();
    files_.Remove(f->path);
  }
}

JamPostResult JamPost::Run(std::string_view base, const JamMessage& message) {
  log_.push_back("JAM Message Base : " + std::string(base));
  const std::optional<JamFilePaths> paths = FindJamFiles(files_, base);
  if (!paths) return Fail(JamPostCode::kNotFound, std::string(base) + ".JHR not found");
  header_.path = paths->header;
  text_.path = paths->text;
  index_.path = paths->index;
  last_read_.path = paths->last_read;

  if (const IoError e = files_.Open(header_.path, OpenMode::kReadWrite, &header_.file); e != kIoOk) {
    return IoFail(e, header_, "Opening");
  }
  log_.push_back("Locking Message Base");
  // Taken before any size is read, so that another writer using the same lock cannot append
  // between the sizing and the writes, which would put two messages at one offset.
  if (!header_.file->TryLock(0, 1)) {
    return Fail(JamPostCode::kLocked, header_.path + " is locked by another writer");
  }
  // From here on every way out lets go of the lock as the files close.
  if (const IoError e = header_.file->Size(&header_.size); e != kIoOk) {
    return IoFail(e, header_, "Sizing");
  }
  for (BaseFile* f : {&text_, &index_, &last_read_}) {
    if (const IoError e = OpenIfPresent(*f); e != kIoOk) return IoFail(e, *f, "Opening");
  }
  if (header_.size < JamFixedHeader::kSize) {
    return Fail(JamPostCode::kDamaged, header_.path + " is " + Num(header_.size) +
                                           " bytes, shorter than its fixed header");
  }
  std::string fixed_bytes(JamFixedHeader::kSize, '\0');
  if (const IoError e = header_.file->ReadExactAt(0, fixed_bytes.data(), fixed_bytes.size());
      e != kIoOk) {
    return IoFail(e, header_, "Reading");
  }
  JamFixedHeader fixed = JamFixedHeader::Decode(fixed_bytes);
  const uint64_t records = index_.size / JamIndexRecord::kSize;
  log_.push_back("Index Records : " + Num(records) + ", Active : " + Num(fixed.ActiveMsgs) +
                 ", Base : " + Num(fixed.BaseMsgNum));
  if (std::string fault = CheckBase(fixed, records); !fault.empty()) {
    return Fail(JamPostCode::kDamaged, std::move(fault));
  }

  // Removed records count too, because a message's number follows from its place in the index:
  // base number 1 with 10 records gives number 11 and an index record at byte 80. The sum is made
  // in 64 bits so that it cannot wrap before the check below.
  const uint64_t number = uint64_t{fixed.BaseMsgNum} + records;
  JamMessageHeader header;
  const std::string subfields = EncodeSubfields(Subfields(message));
  header.SubfieldLen = static_cast<uint32_t>(subfields.size());
  header.DateWritten = message.date_written;
  header.Attribute = message.attribute;
  header.TxtOffset = static_cast<uint32_t>(text_.size);
  header.TxtLen = static_cast<uint32_t>(message.text.size());
  // The casts above may have cut a value to 32 bits, but this compares the full sums and returns
  // before such a header is written.
  if (number > kU32Max || header_.size + JamMessageHeader::kSize + subfields.size() > kU32Max ||
      text_.size + message.text.size() > kU32Max) {
    return Fail(JamPostCode::kFull, header_.path + ": the base is full (a number or an offset "
                                                   "would pass 32 bits)");
  }
  header.MessageNumber = static_cast<uint32_t>(number);
  log_.push_back("New Msg Number is " + Num(number));

  // Creation waits until all checks have passed, so a refused post leaves no new files behind.
  for (BaseFile* f : {&text_, &index_, &last_read_}) {
    if (const IoError e = MakeMissing(*f); e != kIoOk) {
      Undo();
      return IoFail(e, *f, "Creating");
    }
  }
  // Each write comes after what it refers to: the header gives the text's offset, and the index
  // record gives the header's, which is the old end of the header file.
  const struct {
    BaseFile& file;
    uint64_t at;
    std::string bytes;
  } writes[] = {
      {text_, text_.size, message.text},
      {header_, header_.size, header.Encode() + subfields},
      {index_, index_.size,
       JamIndexRecord{JamCrc(SubfieldText(Subfields(message), JamSubfield::kReceiverName)),
                      static_cast<uint32_t>(header_.size)}
           .Encode()},
  };
  for (const auto& w : writes) {
    // A message without text needs no write to the text file; its header simply has length 0.
    if (w.bytes.empty()) continue;
    log_.push_back("Writing " + w.file.path);
    if (const IoError e = w.file.file->WriteAt(w.at, w.bytes); e != kIoOk) {
      Undo();
      return IoFail(e, w.file, "Writing");
    }
  }

  // Last, the counters that make the message part of the base.
  old_counters_ = fixed_bytes.substr(kJamModCounterOffset, 8);
  ++fixed.ModCounter;
  // A message posted as already deleted takes a number and an index record but is not counted as
  // active.
  if ((message.attribute & kJamDeleted) == 0) ++fixed.ActiveMsgs;
  std::string counters(8, '\0');
  PutU32(counters, 0, fixed.ModCounter);
  PutU32(counters, kJamActiveMsgsOffset - kJamModCounterOffset, fixed.ActiveMsgs);
  log_.push_back("Writing the fixed header of " + header_.path);
  // Set before the write, because a failed write may still have changed some of the bytes and Undo
  // must then restore them.
  counters_written_ = true;
  if (const IoError e = header_.file->WriteAt(kJamModCounterOffset, counters); e != kIoOk) {
    Undo();
    return IoFail(e, header_, "Writing");
  }
  header_.file->Unlock(0, 1);
  log_.push_back("Finished posting message " + Num(number));
  return {JamPostCode::kPosted, {}, static_cast<uint32_t>(number)};
}

}  // namespace

JamPostResult PostJamMessage(FileSystem& files, std::string_view base, const JamMessage& message,
                             DebugLog& debug) {
  std::vector<std::string> log;
  // The temporary JamPost is destroyed at the end of this statement, which closes the files and
  // lets go of the lock before the debug log is written, after failures as well.
  const JamPostResult result = JamPost(files, &log).Run(base, message);
  for (const std::string& line : log) debug.Log(line);
  return result;
}

}  // namespace vdx
