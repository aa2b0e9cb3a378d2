#pragma once
// The substitution codes of the message templates: chr(6) followed by a code character
// stands for one of the caller's or the order's values ("A" the caller's name, "m" the
// order's total, ...). Substitution is one pass from left to right: an inserted value is
// never scanned for codes again, so a value holding chr(6) stays as it is.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/clock.h"
#include "records/exit_info.h"
#include "session/order.h"

namespace vdx {

inline constexpr char kTemplateCodeMark = 6;

// Where the codes' values come from at the time of posting.
struct TemplateValues {
  const ExitInfoRecord& exit_info;  // the caller's record as it is in memory
  uint16_t start_security = 0;      // the security level of the drop files at start-up
  const Order& order;               // the item and the card details
  DateTime now;
};

// The value of one code character; std::nullopt for a character that is no code.
std::optional<std::string> TemplateCodeValue(unsigned char code, const TemplateValues& values);

// The line with every chr(6) and the code character after it replaced by the code's value.
// For a character that is no code, or a value that is exactly one blank, only the chr(6) goes
// and the code character stays; a chr(6) at the end of the line goes.
std::string SubstituteTemplateCodes(std::string_view line, const TemplateValues& values);

}  // namespace vdx
