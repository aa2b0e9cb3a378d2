#pragma once
// Environment variables set in this process for a scope, so that a program started within it
// inherits them, and put back as they were afterwards (set to the old value, or removed).

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace vdx {

using EnvironmentValues = std::vector<std::pair<std::string, std::string>>;

class EnvironmentForScope {
 public:
  explicit EnvironmentForScope(const EnvironmentValues& values);
  ~EnvironmentForScope();
  EnvironmentForScope(const EnvironmentForScope&) = delete;
  EnvironmentForScope& operator=(const EnvironmentForScope&) = delete;

 private:
  std::vector<std::pair<std::string, std::optional<std::string>>> before_;
};

}  // namespace vdx
