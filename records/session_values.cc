/*
 * Turns a byte into characters, lowest bit first: 0x05 gives "X-X-----".
 */
#include "records/session_values.h"

namespace vdx {

std::string BitText(uint8_t bits) {
  std::string text(8, '-');
  for (int k = 0; k < 8; ++k) {
    if (bits & (1u << k)) text[k] = 'X';
  }
  return text;
}

}  // namespace vdx
