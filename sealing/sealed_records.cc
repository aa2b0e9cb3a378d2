#include "sealing/sealed_records.h"

#include <sodium.h>

#include "records/binary_fields.h"

namespace vdx {
namespace {

constexpr std::string_view kMagic = "VDXS";
constexpr unsigned char kFormat = 1;
constexpr size_t kIdSize = 8;  // KeyId's size
constexpr size_t kHeaderSize = 4 + 1 + kIdSize + 4;
constexpr size_t kBoxMax = kSealedDetailsMax + crypto_box_SEALBYTES;

// Where the next record's frame may begin after from: the next "VDXS", or a beginning of it
// cut by the end of the file; the file's size when there is none.
size_t NextFrame(std::string_view file, size_t from) {
  for (size_t at = from; at < file.size(); ++at) {
    const std::string_view rest = file.substr(at, kMagic.size());
    if (kMagic.substr(0, rest.size()) == rest) return at;
  }
  return file.size();
}

// True when the bytes are, or begin with, the start of a frame: the magic and the format
// byte, or as much of them as there is.
bool BeginsAFrame(std::string_view bytes) {
  return bytes.substr(0, kMagic.size()) == kMagic.substr(0, bytes.size()) &&
         (bytes.size() <= kMagic.size() ||
          static_cast<unsigned char>(bytes[kMagic.size()]) == kFormat);
}

}  // namespace

std::string SealedRecord(const PublicKey& key, std::string_view details) {
  if (!SodiumReady() || details.size() > kSealedDetailsMax) return "";
  const size_t box_size = details.size() + crypto_box_SEALBYTES;
  std::string record(kMagic);
  record += static_cast<char>(kFormat);
  record += KeyId(key);
  const size_t box_at = record.size() + 4;
  record.resize(box_at);
  PutU32(record, box_at - 4, static_cast<uint32_t>(box_size));
  record.resize(box_at + box_size);
  crypto_box_seal(reinterpret_cast<unsigned char*>(record.data() + box_at),
                  reinterpret_cast<const unsigned char*>(details.data()), details.size(),
                  key.bytes.data());
  return record;
}

namespace {

// A frame at some place of the file whose length lies within the file.
struct Frame {
  std::string_view id;
  std::string_view box;
  size_t end = 0;  // where the next record would begin
};

bool WholeFrameAt(std::string_view file, size_t at, Frame* frame) {
  const std::string_view header = file.substr(at, kHeaderSize);
  if (header.size() < kHeaderSize || !BeginsAFrame(header)) return false;
  const size_t box_size = GetU32(header, 13);
  if (box_size < crypto_box_SEALBYTES || box_size > kBoxMax) return false;
  if (box_size > file.size() - at - kHeaderSize) return false;
  frame->id = header.substr(5, kIdSize);
  frame->box = file.substr(at + kHeaderSize, box_size);
  frame->end = at + kHeaderSize + box_size;
  return true;
}

// The frame's details, when its box opens with the key.
bool OpenFrame(const SecretKey& key, const Frame& frame, std::string* details) {
  details->assign(frame.box.size() - crypto_box_SEALBYTES, '\0');
  return crypto_box_seal_open(reinterpret_cast<unsigned char*>(details->data()),
                              reinterpret_cast<const unsigned char*>(frame.box.data()),
                              frame.box.size(), key.public_key.bytes.data(),
                              key.bytes.data()) == 0;
}

// True when a record that the key opens begins after from and before end.
bool OwnRecordBetween(const SecretKey& key, std::string_view file, size_t from, size_t end) {
  std::string details;
  for (size_t at = NextFrame(file, from + 1); at < end; at = NextFrame(file, at + 1)) {
    Frame frame;
    if (WholeFrameAt(file, at, &frame) && OpenFrame(key, frame, &details)) return true;
  }
  return false;
}

}  // namespace

std::vector<FoundRecord> ReadSealedRecords(const SecretKey& key, std::string_view file) {
  std::vector<FoundRecord> found;
  if (!SodiumReady()) return found;
  const std::string own_id = KeyId(key.public_key);
  size_t at = 0;
  while (at < file.size()) {
    FoundRecord record;
    record.offset = at;
    Frame frame;
    if (WholeFrameAt(file, at, &frame)) {
      record.length = frame.end - at;
      if (frame.id == own_id) {
        if (OpenFrame(key, frame, &record.details)) {
          record.kind = FoundRecord::Kind::kOpened;
          found.push_back(std::move(record));
          at = frame.end;
          continue;
        }
      } else if ((frame.end == file.size() || file.substr(frame.end, kMagic.size()) == kMagic) &&
                 !OwnRecordBetween(key, file, at, frame.end)) {
        // Its box cannot be tried: the frame must end where the next one begins, and hold
        // no record of this key (behind a frame cut short, which its length runs into).
        record.kind = FoundRecord::Kind::kOtherKey;
        record.key_id = HexText(frame.id);
        found.push_back(std::move(record));
        at = frame.end;
        continue;
      }
      record.details.clear();
    }
    // No whole record here: what there is reaches up to the next frame. A frame whose length
    // runs past that (or past the end of the file) stopped part way, and whatever was
    // appended later went on behind it.
    size_t next = NextFrame(file, at + 1);
    const std::string_view stretch = file.substr(at, next - at);
    const size_t declared_end =
        stretch.size() >= kHeaderSize ? at + kHeaderSize + GetU32(stretch, 13) : file.size() + 1;
    const bool cut = BeginsAFrame(stretch) && declared_end > next;
    // A frame cut short at the end of the file may end in bytes that look like the start of
    // another: they are its own.
    if (cut && file.size() - next < kMagic.size()) next = file.size();
    record.kind = cut ? FoundRecord::Kind::kCutShort : FoundRecord::Kind::kDamaged;
    record.length = next - at;
    found.push_back(std::move(record));
    at = next;
  }
  return found;
}

}  // namespace vdx
