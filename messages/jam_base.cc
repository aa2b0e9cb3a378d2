/*
 * Appends messages to a JAM base while holding a lock on the first byte of its header file, and
 * takes an append back when one of its steps fails. Lock finds the files and must succeed before
 * Post, NextPlace or Holds will work; Release, which the destructor also runs, unlocks and closes.
 * The BaseFile objects carry the shared state: Post notes the file sizes at its start and appends
 * at those ends, and Undo cuts back to the same sizes. NextPlace tells where the next post would
 * go, and Holds checks whether a given message is at such a place.
 */
#include "messages/jam_base.h"

#include <optional>

#include "messages/jam_crc.h"
#include "platform/debug_log.h"
#include "platform/door_strings.h"
#include "platform/file_system.h"
#include "records/binary_fields.h"

namespace vdx {
namespace {

constexpr uint64_t kU32Max = 0xFFFFFFFF;
// Index records read at a time while looking back for the last message with a header.
constexpr size_t kIndexChunk = 512;
// Subfields writes kludges under this id and Holds looks for them under it, so the two must stay
// the same.
constexpr uint16_t kKludgeSubfield = 2000;


// The subfields the door gives a message, each cut to what the format allows.
std::vector<JamSubfield> Subfields(const JamMessage& m) {
  // The names and the subject are always present, even when empty, while the PID is left out when
  // empty. Kludges are stored uncut, which lets Holds compare them whole.
  std::vector<JamSubfield> subfields = {
      {JamSubfield::kSenderName, 0, m.sender.substr(0, JamSubfield::kNameMax)},
      {JamSubfield::kReceiverName, 0, m.receiver.substr(0, JamSubfield::kNameMax)},
      {JamSubfield::kSubject, 0, m.subject.substr(0, JamSubfield::kNameMax)},
  };
  if (!m.pid.empty()) subfields.push_back({JamSubfield::kPid, 0, m.pid.substr(0, JamSubfield::kPidMax)});
  for (const std::string& kludge : m.kludges) subfields.push_back({kKludgeSubfield, 0, kludge});
  return subfields;
}

}  // namespace

// One of the base's files, open for reading and writing and denying nobody, with its size
// when the post began.
struct JamBase::BaseFile {
  std::string path;
  std::unique_ptr<OpenFile> file;
  uint64_t size = 0;
  bool made = false;  // created by the post under way

  // Opens the file when it exists and is not open yet, and takes its size; a missing one
  // is empty.
  IoError OpenIfPresent(FileSystem& files) {
    // Cleared at the start of each post, so that when a later post under the same lock fails, Undo
    // does not remove a file that an earlier, successful post created.
    made = false;
    if (!file) {
      size = 0;
      if (!files.FileExists(path)) return kIoOk;
      if (const IoError e = files.Open(path, OpenMode::kReadWrite, &file); e != kIoOk) return e;
    }
    // The size is taken again even when the file was already open, because an earlier post under
    // the same lock has moved its end.
    return file->Size(&size);
  }
  // Creates a missing file empty (opened for appending first, which never cuts a file that
  // appeared meanwhile) and opens it.
  IoError MakeIfMissing(FileSystem& files) {
    if (file) return kIoOk;
    std::unique_ptr<OpenFile> created;
    if (const IoError e = files.Open(path, OpenMode::kAppend, &created); e != kIoOk) return e;
    // Set before the second open, so that Undo also removes the file when that open fails.
    made = true;
    created.reset();
    if (const IoError e = files.Open(path, OpenMode::kReadWrite, &file); e != kIoOk) return e;
    return file->Size(&size);
  }
  // The bytes at offset, as many as the file holds of size.
  IoError ReadUpTo(uint64_t offset, size_t size_wanted, std::string* out) {
    // A short read shows in the length of out and not in the returned error, so callers that need
    // a whole record must check the length too.
    out->assign(size_wanted, '\0');
    size_t got = 0;
    const IoError e = file->ReadAt(offset, out->data(), out->size(), &got);
    out->resize(got);
    return e;
  }
};

JamBase::JamBase(FileSystem& files, std::string_view base, DebugLog& debug)
    : files_(files), base_(base), debug_(debug) {
  for (auto* f : {&header_, &text_, &index_, &last_read_}) *f = std::make_unique<BaseFile>();
}

// Defined here because destroying the unique_ptr members needs the complete BaseFile, which the
// header only declares.
JamBase::~JamBase() { Release(); }

JamPostResult JamBase::Fail(JamPostCode code, std::string reason) {
  debug_.Log("Error: " + reason);
  return {code, std::move(reason), 0};
}

JamPostResult JamBase::IoFail(IoError error, const BaseFile& file, std::string_view step) {
  return Fail(JamPostCode::kIoError,
              std::string(step) + " " + file.path + " failed (error " + UnsignedText(error) + ")");
}

// A result with code kPosted means here that the lock is held. Only .JHR has to exist; the paths
// of the other files are noted and the files opened later. When the lock cannot be had, .JHR is
// closed again and locked_ stays false, so a following Post is refused.
JamPostResult JamBase::Lock(const LockWait& wait) {
  debug_.Log("JAM Message Base : " + base_);
  const std::optional<JamFilePaths> paths = FindJamFiles(files_, base_);
  if (!paths) return Fail(JamPostCode::kNotFound, base_ + kJamHeaderExtension + " not found");
  header_->path = paths->header;
  text_->path = paths->text;
  index_->path = paths->index;
  last_read_->path = paths->last_read;
  if (const IoError e = files_.Open(header_->path, OpenMode::kReadWrite, &header_->file);
      e != kIoOk) {
    return IoFail(e, *header_, "Opening");
  }
  debug_.Log("Locking Message Base");
  bool locked = false;
  const int tries = TakeLock([this] { return header_->file->TryLock(0, 1); }, wait, &locked);
  if (!locked) {
    header_->file.reset();
    return Fail(JamPostCode::kLocked, header_->path + " is locked by another writer (" +
                                          UnsignedText(tries) + " tries)");
  }
  // From here until the lock is let go the debug log is only gathered.
  locked_ = true;
  debug_.Gather();
  if (tries > 1) debug_.Log("Lock taken after " + UnsignedText(tries) + " tries");
  return {};
}

// Works from the file sizes Post has just taken, so those must be fresh. It returns a sentence
// about the first fault found, and a read error counts as a fault as well.
std::string JamBase::CheckBase(const JamFixedHeader& fixed, uint64_t records) {
  if (fixed.Signature != kJamSignature) return header_->path + " does not start with \"JAM\"";
  if (index_->size % JamIndexRecord::kSize != 0) {
    return index_->path + " is " + UnsignedText(index_->size) + " bytes, not whole 8-byte records";
  }
  if (records < fixed.ActiveMsgs) {
    return index_->path + " holds " + UnsignedText(records) + " records, the fixed header counts " +
           UnsignedText(fixed.ActiveMsgs) + " messages";
  }
  // The last record that has a header must point at the last message, sound and numbered.
  std::string chunk, bytes;
  // Walks back from the end in chunks, since the last records may all be removed ones. With 1000
  // records it reads 488 to 999 first and then, if none of those has a header, 0 to 487. The first
  // record that has one decides the result; an index without any passes.
  for (uint64_t end = records; end > 0;) {
    const uint64_t first = end > kIndexChunk ? end - kIndexChunk : 0;
    chunk.assign((end - first) * JamIndexRecord::kSize, '\0');
    if (const IoError e =
            index_->file->ReadExactAt(first * JamIndexRecord::kSize, chunk.data(), chunk.size());
        e != kIoOk) {
      return "reading " + index_->path + " failed (error " + UnsignedText(e) + ")";
    }
    // The comparison comes before the decrement, so the body sees end - 1 down to first, and the
    // unsigned counter cannot wrap inside it when first is 0.
    for (uint64_t i = end; i-- > first;) {
      const JamIndexRecord record = JamIndexRecord::Decode(
          std::string_view(chunk).substr((i - first) * JamIndexRecord::kSize));
      if (record.Removed()) continue;
      bytes.clear();
      // An offset at or past the end of .JHR leaves bytes empty, and JamMessageFault is left to
      // judge it from the offset and the file size.
      if (record.HdrOffset < header_->size) {
        if (const IoError e = header_->ReadUpTo(record.HdrOffset, JamMessageHeader::kSize, &bytes);
            e != kIoOk) {
          return "reading " + header_->path + " failed (error " + UnsignedText(e) + ")";
        }
      }
      const std::string fault = JamMessageFault(record, i, fixed.BaseMsgNum, bytes, header_->size,
                                                text_->size);
      return fault.empty() ? fault : header_->path + ": " + fault;
    }
    end = first;
  }
  return {};
}

// The index is cut before the header and text files, so no index record is left pointing at bytes
// already cut away. Files that were never opened are skipped. The last-read file is not cut,
// because a post creates it but writes nothing into it.
void JamBase::Undo(const std::string& old_counters, bool counters_written) {
  if (counters_written) header_->file->WriteAt(kJamModCounterOffset, old_counters);
  for (BaseFile* f : {index_.get(), header_.get(), text_.get()}) {
    if (f->file) f->file->Truncate(f->size);
  }
  for (BaseFile* f : {index_.get(), text_.get(), last_read_.get()}) {
    if (!f->made) continue;
    // The file is closed before it is removed, since some platforms refuse to delete an open file.
    f->file.reset();
    files_.Remove(f->path);
  }
}

JamPostResult JamBase::Post(const JamMessage& message) {
  if (!locked_) return Fail(JamPostCode::kIoError, base_ + " is not held for posting");
  // The sizes taken here and in OpenIfPresent are both the write positions and what Undo restores.
  // Until the files are made further down nothing has been changed, so these early returns need no
  // Undo.
  if (const IoError e = header_->file->Size(&header_->size); e != kIoOk) {
    return IoFail(e, *header_, "Sizing");
  }
  for (BaseFile* f : {text_.get(), index_.get(), last_read_.get()}) {
    if (const IoError e = f->OpenIfPresent(files_); e != kIoOk) return IoFail(e, *f, "Opening");
  }
  if (header_->size < JamFixedHeader::kSize) {
    return Fail(JamPostCode::kDamaged, header_->path + " is " + UnsignedText(header_->size) +
                                           " bytes, shorter than its fixed header");
  }
  std::string fixed_bytes(JamFixedHeader::kSize, '\0');
  if (const IoError e = header_->file->ReadExactAt(0, fixed_bytes.data(), fixed_bytes.size());
      e != kIoOk) {
    return IoFail(e, *header_, "Reading");
  }
  JamFixedHeader fixed = JamFixedHeader::Decode(fixed_bytes);
  const uint64_t records = index_->size / JamIndexRecord::kSize;
  debug_.Log("Index Records : " + UnsignedText(records) + ", Active : " + UnsignedText(fixed.ActiveMsgs) +
             ", Base : " + UnsignedText(fixed.BaseMsgNum));
  if (std::string fault = CheckBase(fixed, records); !fault.empty()) {
    return Fail(JamPostCode::kDamaged, std::move(fault));
  }

  // A message's number is its index position added to BaseMsgNum, so removed records still use up
  // theirs: base 1 with 10 records gives 11. The sum is made in 64 bits so that one past 32 bits
  // is noticed and not wrapped.
  const uint64_t number = uint64_t{fixed.BaseMsgNum} + records;
  const std::vector<JamSubfield> subfields = Subfields(message);
  const std::string subfield_bytes = EncodeSubfields(subfields);
  if (number > kU32Max || header_->size + JamMessageHeader::kSize + subfield_bytes.size() > kU32Max ||
      text_->size + message.text.size() > kU32Max) {
    return Fail(JamPostCode::kFull,
                header_->path + ": the base is full (a number or an offset would pass 32 bits)");
  }
  JamMessageHeader header;
  header.SubfieldLen = static_cast<uint32_t>(subfield_bytes.size());
  header.DateWritten = message.date_written;
  header.MessageNumber = static_cast<uint32_t>(number);
  header.Attribute = message.attribute;
  header.TxtOffset = static_cast<uint32_t>(text_->size);
  header.TxtLen = static_cast<uint32_t>(message.text.size());
  debug_.Log("New Msg Number is " + UnsignedText(number));

  // Missing files are made only after the checks, so a base that is refused or full gains no new
  // files.
  for (BaseFile* f : {text_.get(), index_.get(), last_read_.get()}) {
    if (const IoError e = f->MakeIfMissing(files_); e != kIoOk) {
      Undo({}, false);
      return IoFail(e, *f, "Creating");
    }
  }
  // The order of this array is the order of writing. The index record must come last, because it
  // makes the header reachable, and the header in turn points at the text. The CRC is taken from
  // the receiver as stored, after cutting, so that it matches the name a reader finds in the
  // header.
  const struct {
    BaseFile& file;
    std::string bytes;
  } writes[] = {
      {*text_, message.text},
      {*header_, header.Encode() + subfield_bytes},
      {*index_, JamIndexRecord{JamCrc(SubfieldText(subfields, JamSubfield::kReceiverName)),
                               static_cast<uint32_t>(header_->size)}
                    .Encode()},
  };
  for (const auto& w : writes) {
    if (w.bytes.empty()) continue;
    debug_.Log("Writing " + w.file.path);
    if (const IoError e = w.file.file->WriteAt(w.file.size, w.bytes); e != kIoOk) {
      Undo({}, false);
      return IoFail(e, w.file, "Writing");
    }
  }

  // Last, the counters that make the message part of the base.
  const std::string old_counters = fixed_bytes.substr(kJamModCounterOffset, 8);
  ++fixed.ModCounter;
  // A message posted as deleted still gets a number and an index record, but does not count as
  // active.
  if ((message.attribute & kJamDeleted) == 0) ++fixed.ActiveMsgs;
  std::string counters(8, '\0');
  PutU32(counters, 0, fixed.ModCounter);
  PutU32(counters, kJamActiveMsgsOffset - kJamModCounterOffset, fixed.ActiveMsgs);
  debug_.Log("Writing the fixed header of " + header_->path);
  if (const IoError e = header_->file->WriteAt(kJamModCounterOffset, counters); e != kIoOk) {
    // The failed write may have changed some of the bytes, so the old counters are written back
    // here, unlike after the earlier failures.
    Undo(old_counters, true);
    return IoFail(e, *header_, "Writing");
  }
  debug_.Log("Posted message " + UnsignedText(number));
  return {JamPostCode::kPosted, {}, static_cast<uint32_t>(number)};
}

// Matches the place and number Post will use as long as the lock is held and nothing is posted in
// between: an index of 80 bytes and base 1 give record 10 and number 11. It does not run
// CheckBase, so Post may still refuse the base.
bool JamBase::NextPlace(uint64_t* record, uint32_t* number) {
  std::string fixed;
  uint64_t index_size = 0;
  if (!locked_ || header_->ReadUpTo(0, JamFixedHeader::kSize, &fixed) != kIoOk ||
      fixed.size() < JamFixedHeader::kSize || index_->OpenIfPresent(files_) != kIoOk) {
    return false;
  }
  index_size = index_->size;
  *record = index_size / JamIndexRecord::kSize;
  const uint64_t next = uint64_t{JamFixedHeader::Decode(fixed).BaseMsgNum} + *record;
  if (next > kU32Max) return false;
  *number = static_cast<uint32_t>(next);
  return true;
}

// Any mismatch, read error or missing file gives false, so false does not prove that the message
// was never posted. The record must lie whole inside the index, and the header must carry the
// expected number before its kludges are looked at.
bool JamBase::Holds(uint64_t record, uint32_t number, std::string_view kludge) {
  std::string bytes, subfield_bytes;
  if (!locked_ || index_->OpenIfPresent(files_) != kIoOk || !index_->file ||
      (record + 1) * JamIndexRecord::kSize > index_->size ||
      index_->ReadUpTo(record * JamIndexRecord::kSize, JamIndexRecord::kSize, &bytes) != kIoOk) {
    return false;
  }
  const JamIndexRecord index = JamIndexRecord::Decode(bytes);
  if (index.Removed() || header_->ReadUpTo(index.HdrOffset, JamMessageHeader::kSize, &bytes) != kIoOk ||
      bytes.size() < JamMessageHeader::kSize) {
    return false;
  }
  const JamMessageHeader header = JamMessageHeader::Decode(bytes);
  std::vector<JamSubfield> subfields;
  if (header.Signature != kJamSignature || header.MessageNumber != number ||
      header_->ReadUpTo(uint64_t{index.HdrOffset} + JamMessageHeader::kSize, header.SubfieldLen,
                        &subfield_bytes) != kIoOk ||
      !DecodeSubfields(subfield_bytes, &subfields)) {
    return false;
  }
  for (const JamSubfield& s : subfields) {
    if (s.LoID == kKludgeSubfield && s.Data == kludge) return true;
  }
  return false;
}

// May be called more than once: a second call finds locked_ false and the files closed. The lock
// is let go before the gathered debug lines are written, so other writers do not wait for the log.
void JamBase::Release() {
  if (locked_) {
    debug_.Log("Unlocking Message Base");
    header_->file->Unlock(0, 1);
    locked_ = false;
  }
  for (auto* f : {&header_, &text_, &index_, &last_read_}) (*f)->file.reset();
  debug_.WriteGathered();
}

JamPostResult PostJamMessage(FileSystem& files, std::string_view base, const JamMessage& message,
                             DebugLog& debug) {
  JamBase held(files, base, debug);
  JamPostResult result = held.Lock({});
  // Lock's kPosted means only that the base is held; any other code goes back to the caller as the
  // result of the post.
  if (result.code == JamPostCode::kPosted) result = held.Post(message);
  held.Release();
  return result;
}

}  // namespace vdx
