#pragma once
// The file of sealed card details, VENDAX.CRD beside VENDAX.TRA: one record per order, each
// the order's details sealed to the sysop's public key (a libsodium sealed box, which only
// the secret key opens and which shows any change to its bytes).
//
// A record is framed so that a reader finds every whole one whatever lies between them: the
// four bytes "VDXS", a format byte (1), the 8 bytes of the key's id, the box's length (4
// bytes, least significant first) and the box. A record cut short (the door killed in its
// write, a disk that filled) is recognised as such and skipped; records appended after it
// are read as before.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "sealing/key_files.h"

namespace vdx {

inline constexpr char kSealedOrdersFileName[] = "VENDAX.CRD";

// The longest details a record holds.
inline constexpr size_t kSealedDetailsMax = 16 * 1024;

// The framed record of details sealed to key (details at most kSealedDetailsMax bytes).
std::string SealedRecord(const PublicKey& key, std::string_view details);

// What the reader found at one place of the file.
struct FoundRecord {
  enum class Kind {
    kOpened,    // a whole record the key opened: details holds what was sealed
    kOtherKey,  // a whole record sealed to another public key (key_id names it)
    kDamaged,   // bytes that are no record, or a record whose box does not open
    kCutShort,  // a record whose write stopped part way
  };
  Kind kind = Kind::kDamaged;
  uint64_t offset = 0;  // where it starts in the file
  uint64_t length = 0;  // how many bytes it covers, up to the next record or the end
  std::string details;
  std::string key_id;
};

// Every record of the file's bytes, in their order, opened with key where it can be.
std::vector<FoundRecord> ReadSealedRecords(const SecretKey& key, std::string_view file);

}  // namespace vdx
