#pragma once
// The screens shown lately, kept in memory while their files stay as they were: the main menu
// is shown at every pass, and opening and reading it again would cost more than the rest of
// the pass. A screen is kept only when its file has settled (FileSystem::SettledStamp: a
// change could not leave its stamp as it was), and only a small one, read in one piece; a few
// at most, the one shown longest ago making room.

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/files.h"

namespace vdx {

class ScreenMemory {
 public:
  static constexpr size_t kMaxScreens = 8;
  static constexpr size_t kMaxBytes = 64 * 1024;

  // The bytes kept for the path while its file has the stamp given; null otherwise.
  std::shared_ptr<const std::string> Recall(std::string_view path, const FileStamp& stamp);
  // Keeps the bytes read from the path while its file had the stamp given (a screen larger
  // than kMaxBytes is not kept).
  void Remember(std::string_view path, const FileStamp& stamp, std::string_view bytes);

 private:
  struct Kept {
    std::string path;
    FileStamp stamp;
    std::shared_ptr<const std::string> bytes;
  };
  std::vector<Kept> kept_;  // the one recalled or remembered last at the end
};

}  // namespace vdx
