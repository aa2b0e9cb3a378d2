/*
 * Cuts the text of a transaction file into blocks of 14 lines and checks their frames. It splits
 * the lines, then checks their number, then each block's first, second and last line, and stops at
 * the first fault with a message.
 */
#include "tests/testkit/stored_orders.h"

#include "platform/cp437.h"

namespace vdx::testing {
namespace {

constexpr size_t kBlockLines = 14;

std::string Repeat(std::string_view utf8, int count) {
  std::string out;
  // Converted to CP437, each frame character is one byte, so the heading is 28 + 23 + 28 = 79
  // bytes, as long as the foot.
  for (int i = 0; i < count; ++i) out += Cp437FromUtf8(std::string(utf8));
  return out;
}

}  // namespace

bool TransactionBlocks(std::string_view tra, std::vector<std::vector<std::string>>* blocks,
                       std::string* fault) {
  blocks->clear();
  const std::string heading =
      Repeat("═", 28) + Cp437FromUtf8("╡ Transaction Details ╞") + Repeat("═", 28);
  const std::string foot = Repeat("═", 79);
  std::vector<std::string> lines;
  size_t at = 0;
  while (at < tra.size()) {
    const size_t end = tra.find("\r\n", at);
    if (end == std::string_view::npos) {
      *fault = "the file ends inside a line at byte " + std::to_string(at);
      return false;
    }
    lines.emplace_back(tra.substr(at, end - at));
    at = end + 2;
  }
  // 28 lines make two blocks and 30 are a fault; an empty file passes with no blocks.
  if (lines.size() % kBlockLines != 0) {
    *fault = std::to_string(lines.size()) + " lines are no run of whole blocks";
    return false;
  }
  for (size_t first = 0; first < lines.size(); first += kBlockLines) {
    std::vector<std::string> block(lines.begin() + static_cast<std::ptrdiff_t>(first),
                                   lines.begin() + static_cast<std::ptrdiff_t>(first + kBlockLines));
    // On a fault here, the blocks before it stay in *blocks.
    if (!block[0].empty() || block[1] != heading || block[kBlockLines - 1] != foot) {
      *fault = "block " + std::to_string(blocks->size()) + " is not framed as a block";
      return false;
    }
    blocks->push_back(std::move(block));
  }
  return true;
}

}  // namespace vdx::testing
