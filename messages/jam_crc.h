#pragma once
// The CRC a JAM message base keeps of names and texts (the addressee in the index, the MSGID
// and REPLY texts in a header): the reflected CRC-32 of polynomial 0xEDB88320 with the seed
// 0xFFFFFFFF and no final inversion (the complement of zlib's crc32), taken over the text
// with only A-Z lowered to a-z, so "Sysop" and "SYSOP" have one CRC and code page 437
// letters are left as they are.

#include <cstdint>
#include <string_view>

namespace vdx {

// What an absent text stores in place of its CRC, and the CRC of the empty text.
inline constexpr uint32_t kJamNoCrc = 0xFFFFFFFF;

uint32_t JamCrc(std::string_view text);

}  // namespace vdx
