/*
 * Computes the CRC byte by byte, lowering each letter first, through a table of 256 entries built
 * at compile time.
 */
#include "messages/jam_crc.h"

#include <array>

#include "platform/ascii.h"

namespace vdx {
namespace {

constexpr std::array<uint32_t, 256> MakeTable() {
  std::array<uint32_t, 256> table{};
  for (uint32_t i = 0; i < 256; ++i) {
    uint32_t c = i;
    // Eight steps, one for each bit of the index, lowest bit first.
    for (int bit = 0; bit < 8; ++bit) c = (c & 1) ? (c >> 1) ^ 0xEDB88320u : c >> 1;
    table[i] = c;
  }
  return table;
}

constexpr std::array<uint32_t, 256> kTable = MakeTable();

}  // namespace

uint32_t JamCrc(std::string_view text) {
  uint32_t crc = 0xFFFFFFFF;
  for (const char ch : text) {
    const uint8_t c = static_cast<uint8_t>(AsciiLower(ch));
    crc = (crc >> 8) ^ kTable[(crc ^ c) & 0xFF];
  }
  return crc;
}

}  // namespace vdx
