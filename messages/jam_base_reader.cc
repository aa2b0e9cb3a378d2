/*
 * Loads a JAM base into memory and reports what does not fit together in it. ReadJamBase reads the
 * files whole, then turns each index record that is not removed into a message, with its own fault
 * text if it cannot be read. JamBaseFaults works on that result alone, without touching the files,
 * and collects as many faults as it finds instead of stopping at the first. No lock is taken here,
 * so a post running at the same time can show up as a mismatch between the files.
 */
#include "messages/jam_base_reader.h"

#include <algorithm>
#include <utility>

#include "messages/jam_crc.h"
#include "platform/door_strings.h"

namespace vdx {
namespace {

// The whole file; a missing one is empty.
Status ReadIfPresent(FileSystem& files, const std::string& path, std::string* bytes) {
  bytes->clear();
  if (!files.FileExists(path)) return Status::Ok();
  if (const IoError e = files.ReadWholeFile(path, bytes); e != kIoOk) {
    return Status::IoFailure(e, path);
  }
  return Status::Ok();
}

// The same rule by which a post raises ActiveMsgs, with the addition that a message with a fault
// is not counted.
bool Live(const JamStoredMessage& m) { return m.fault.empty() && !(m.header.Attribute & kJamDeleted); }

// A byte range of a file that a message uses, and the message.
struct Span {
  // The end is the first byte after the range, so spans of 0 to 100 and 100 to 150 touch without
  // overlapping.
  uint64_t start, end;
  uint64_t number;
};

// One fault for each span that overlaps the one before it.
void OverlapFaults(std::vector<Span> spans, std::string_view what, std::vector<std::string>* faults) {
  std::sort(spans.begin(), spans.end(), [](const Span& a, const Span& b) { return a.start < b.start; });
  for (size_t i = 1; i < spans.size(); ++i) {
    if (spans[i].start < spans[i - 1].end) {
      faults->push_back("messages " + UnsignedText(spans[i - 1].number) + " and " + UnsignedText(spans[i].number) +
                        " share " + std::string(what));
    }
  }
}

}  // namespace

// All three files are read and the header's size checked before out is assigned, so on failure the
// caller's contents stay as they were.
Status ReadJamBase(FileSystem& files, std::string_view base, JamBaseContents* out) {
  const std::optional<JamFilePaths> paths = FindJamFiles(files, base);
  if (!paths) return Status::NotFound(std::string(base) + kJamHeaderExtension + " not found");
  std::string header_bytes, text_bytes, index_bytes;
  for (const auto& [path, bytes] : {std::pair{&paths->header, &header_bytes},
                                    std::pair{&paths->text, &text_bytes},
                                    std::pair{&paths->index, &index_bytes}}) {
    if (Status s = ReadIfPresent(files, *path, bytes); !s.ok()) return s;
  }
  if (header_bytes.size() < JamFixedHeader::kSize) {
    return Status::Damaged(paths->header + " is shorter than its fixed header");
  }

  *out = JamBaseContents{};
  out->paths = *paths;
  out->fixed = JamFixedHeader::Decode(header_bytes);
  out->header_file_size = header_bytes.size();
  out->text_file_size = text_bytes.size();
  out->index_file_size = index_bytes.size();
  out->records = index_bytes.size() / JamIndexRecord::kSize;
  const std::string_view headers(header_bytes);
  for (uint64_t i = 0; i < out->records; ++i) {
    JamStoredMessage m;
    m.position = i;
    m.number = uint64_t{out->fixed.BaseMsgNum} + i;
    m.index = JamIndexRecord::Decode(std::string_view(index_bytes).substr(i * JamIndexRecord::kSize));
    // A removed record yields no message but still advances the count, so with base 1 and record 0
    // removed, record 1 remains message 2.
    if (m.index.Removed()) continue;
    // The guard is needed because substr throws when its start lies past the end; a bad offset
    // becomes an empty view that JamMessageFault can judge.
    const std::string_view at =
        m.index.HdrOffset < headers.size() ? headers.substr(m.index.HdrOffset) : std::string_view();
    m.fault = JamMessageFault(m.index, i, out->fixed.BaseMsgNum, at, headers.size(), text_bytes.size());
    m.header = JamMessageHeader::Decode(at);
    // The header's lengths and offsets are used for cutting only after JamMessageFault has found
    // nothing wrong with them. A subfield fault found here still leaves the text filled in.
    if (m.fault.empty()) {
      if (!DecodeSubfields(at.substr(JamMessageHeader::kSize, m.header.SubfieldLen), &m.subfields)) {
        m.fault = "message " + UnsignedText(m.number) + ": a subfield runs past the end of its header";
      }
      m.text = text_bytes.substr(m.header.TxtOffset, m.header.TxtLen);
    }
    out->messages.push_back(std::move(m));
  }
  return Status::Ok();
}

std::vector<std::string> JamBaseFaults(const JamBaseContents& base) {
  std::vector<std::string> faults;
  if (base.fixed.Signature != kJamSignature) faults.push_back(".JHR does not start with \"JAM\"");
  if (base.index_file_size % JamIndexRecord::kSize != 0) {
    faults.push_back(".JDX is " + UnsignedText(base.index_file_size) + " bytes, not whole 8-byte records");
  }
  if (base.records < base.fixed.ActiveMsgs) {
    faults.push_back(".JDX holds " + UnsignedText(base.records) + " records, the fixed header counts " +
                     UnsignedText(base.fixed.ActiveMsgs) + " messages");
  }
  // Messages with a fault are not live, so a single damaged one that the fixed header counts gives
  // two faults: its own and this difference in the counts.
  const uint64_t live = std::count_if(base.messages.begin(), base.messages.end(), Live);
  if (live != base.fixed.ActiveMsgs) {
    faults.push_back("the fixed header counts " + UnsignedText(base.fixed.ActiveMsgs) +
                     " active messages, the index " + UnsignedText(live));
  }
  std::vector<Span> headers, texts;
  for (const JamStoredMessage& m : base.messages) {
    if (!m.fault.empty()) {
      faults.push_back(m.fault);
      // A damaged message is left out of the CRC and overlap checks, as its offsets and lengths
      // would only produce misleading further faults.
      continue;
    }
    const std::string receiver = SubfieldText(m.subfields, JamSubfield::kReceiverName);
    if (m.index.ToCRC != JamCrc(receiver)) {
      faults.push_back("message " + UnsignedText(m.number) + ": the index's addressee CRC is not that of \"" +
                       receiver + "\"");
    }
    // Deleted messages take part here, since their index records still point at their headers. The
    // offset is widened before adding so that the end cannot wrap at 32 bits.
    headers.push_back({m.index.HdrOffset,
                       uint64_t{m.index.HdrOffset} + JamMessageHeader::kSize + m.header.SubfieldLen,
                       m.number});
    // Text is compared among live messages only, so a deleted message that shares bytes with
    // another is not reported. An empty text occupies nothing and has no span.
    if (m.header.TxtLen > 0 && Live(m)) {
      texts.push_back({m.header.TxtOffset, uint64_t{m.header.TxtOffset} + m.header.TxtLen, m.number});
    }
  }
  OverlapFaults(std::move(headers), "header bytes", &faults);
  OverlapFaults(std::move(texts), "text bytes", &faults);
  return faults;
}

}  // namespace vdx
