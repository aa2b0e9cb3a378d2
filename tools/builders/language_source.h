#pragma once
// The reviewable text source of the door's language file VENDAX.LAN: one text per line,
// written `NN "text"` in UTF-8, "#" comment lines and empty lines skipped. The build turns
// dist/vendax_lan.txt into the shipped VENDAX.LAN with make_vendax_lan; a sysop can do the
// same with texts of his own.

#include <string>
#include <string_view>
#include <vector>

#include "platform/status.h"
#include "records/language_record.h"

namespace vdx {

constexpr int kLanguageTextCount = LanguageRecord::kTextCount;
constexpr int kLanguageTextMax = static_cast<int>(LanguageRecord::kTextMax);

// Parses the source into the 30 texts in CP437. Fails as damaged input (error 11) with a
// message naming the line when a line is malformed, the numbers do not run 1 to 30 in order,
// a text is longer than 80 characters, holds a control character or a character code page
// 437 lacks, or breaks what the door relies on (texts 2, 3 and 5 begin with Q, N and P;
// text 4 is 14 long).
Status ParseLanguageSource(std::string_view utf8, std::vector<std::string>* texts);

// The bytes of VENDAX.LAN for the texts: one 100-byte record each, a length byte, the text,
// zero bytes to the end of the record.
std::string LanguageFileBytes(const std::vector<std::string>& texts);

}  // namespace vdx
