#pragma once
// Reading VENDAX.TRA back in tests: the file must be a run of whole transaction blocks.

#include <string>
#include <string_view>
#include <vector>

namespace vdx::testing {

// The lines of each block in tra (without their CR LF). False with *fault set when the file
// is not a run of whole blocks: a block cut short, lines not ending in CR LF, a block without
// its framing lines.
bool TransactionBlocks(std::string_view tra, std::vector<std::vector<std::string>>* blocks,
                       std::string* fault);

// The line of a block that holds the contact phone number (the caller's own text).
inline constexpr size_t kPhoneLine = 12;
inline constexpr size_t kItemLine = 3;

}  // namespace vdx::testing
