#include "sealing/sealed_records.h"

#include <sodium.h>

#include "shared/binary_fields.h"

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

std::vector<FoundRecord> ReadSealedRecords(const SecretKey& key, std::string_view file) {
  std::vector<FoundRecord> found;
  if (!SodiumReady()) return found;
  const std::string own_id = KeyId(key.public_key);
  size_t at = 0;
  while (at < file.size()) {
    FoundRecord record;
    record.offset = at;
    const std::string_view header = file.substr(at, kHeaderSize);
    const bool framed = BeginsAFrame(header);
    const size_t box_size = header.size() == kHeaderSize ? GetU32(header, 13) : 0;
    const size_t end = at + kHeaderSize + box_size;
    const bool whole = framed && box_size >= crypto_box_SEALBYTES && box_size <= kBoxMax &&
                       end <= file.size();
    if (whole) {
      const std::string_view id = header.substr(5, kIdSize);
      const std::string_view box = file.substr(at + kHeaderSize, box_size);
      record.length = end - at;
      if (id != own_id) {
        // Its box cannot be tried: the frame must end where the next one begins.
        if (end == file.size() || file.substr(end, kMagic.size()) == kMagic) {
          record.kind = FoundRecord::Kind::kOtherKey;
          record.key_id = HexText(id);
          found.push_back(std::move(record));
          at = end;
          continue;
        }
      } else {
        std::string details(box_size - crypto_box_SEALBYTES, '\0');
        if (crypto_box_seal_open(reinterpret_cast<unsigned char*>(details.data()),
                                 reinterpret_cast<const unsigned char*>(box.data()), box.size(),
                                 key.public_key.bytes.data(), key.bytes.data()) == 0) {
          record.kind = FoundRecord::Kind::kOpened;
          record.details = std::move(details);
          found.push_back(std::move(record));
          at = end;
          continue;
        }
      }
    }
    // No whole record here: what there is reaches up to the next frame. A frame whose length
    // runs past that (or past the end of the file) stopped part way, and whatever was
    // appended later went on behind it.
    const size_t next = NextFrame(file, at + 1);
    const std::string_view stretch = file.substr(at, next - at);
    const bool cut = BeginsAFrame(stretch) && (stretch.size() < kHeaderSize || end > next);
    record.kind = cut ? FoundRecord::Kind::kCutShort : FoundRecord::Kind::kDamaged;
    record.length = next - at;
    found.push_back(std::move(record));
    at = next;
  }
  return found;
}

}  // namespace vdx
