#pragma once
// One CP437 character written readably in the source ("░", "═", "»").

#include <string_view>

#include "platform/cp437.h"

namespace vdx {

// The CP437 byte of a single character given in UTF-8 ('?' when CP437 lacks it).
inline unsigned char Glyph(std::string_view utf8) {
  return static_cast<unsigned char>(Cp437FromUtf8(utf8)[0]);
}

}  // namespace vdx
