/*
 * Looks screens up by exact path in a short vector ordered by use, so the front entry is the one
 * to drop.
 */
#include "console/screen_memory.h"

#include <algorithm>

namespace vdx {

std::shared_ptr<const std::string> ScreenMemory::Recall(std::string_view path,
                                                        const FileStamp& stamp) {
  const auto it =
      std::find_if(kept_.begin(), kept_.end(), [&](const Kept& k) { return k.path == path; });
  if (it == kept_.end()) return nullptr;
  if (it->stamp != stamp) {
    kept_.erase(it);
    return nullptr;
  }
  // Moves the entry to the end and keeps the others in order: A B C becomes B C A when A is
  // recalled.
  std::rotate(it, it + 1, kept_.end());
  return kept_.back().bytes;
}

void ScreenMemory::Remember(std::string_view path, const FileStamp& stamp,
                            std::string_view bytes) {
  if (bytes.size() > kMaxBytes) return;
  // Done before the count is checked, so replacing a path's entry in a full memory pushes no other
  // out.
  std::erase_if(kept_, [&](const Kept& k) { return k.path == path; });
  if (kept_.size() >= kMaxScreens) kept_.erase(kept_.begin());
  kept_.push_back({std::string(path), stamp, std::make_shared<const std::string>(bytes)});
}

}  // namespace vdx
