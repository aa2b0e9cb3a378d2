#pragma once
// A fresh directory under the system's temporary directory, removed with everything in it
// when the object goes away.

#include <string>
#include <string_view>

namespace vdx::testing {

class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  // The directory, with a trailing "/".
  const std::string& path() const { return path_; }
  // path() + name.
  std::string File(std::string_view name) const;
  // Writes bytes to path() + name (creating directories on the way); returns the full path.
  std::string Write(std::string_view name, std::string_view bytes) const;
  // The bytes of path() + name; empty when missing.
  std::string Read(std::string_view name) const;

 private:
  std::string path_;
};

// The current directory changed to dir for the object's lifetime.
class ScopedChdir {
 public:
  explicit ScopedChdir(const std::string& dir);
  ~ScopedChdir();
  ScopedChdir(const ScopedChdir&) = delete;
  ScopedChdir& operator=(const ScopedChdir&) = delete;

 private:
  std::string old_;
};

// The bytes of a file in the source tree (tests/fixtures/..., dist/...).
std::string SourceFile(std::string_view relative_path);

}  // namespace vdx::testing
