/*
 * Sets environment variables in the constructor, remembering what each held before, and restores
 * them in the destructor.
 */
#include "platform/environment_scope.h"

#include <stdlib.h>

namespace vdx {

EnvironmentForScope::EnvironmentForScope(const EnvironmentValues& values) {
  for (const auto& [name, value] : values) {
    const char* old = getenv(name.c_str());
    before_.emplace_back(name, old ? std::optional<std::string>(old) : std::nullopt);
    setenv(name.c_str(), value.c_str(), 1);
  }
}

EnvironmentForScope::~EnvironmentForScope() {
  // Undone in reverse, so that a name listed twice ends with its first remembered value, the one
  // from before the scope.
  for (auto it = before_.rbegin(); it != before_.rend(); ++it) {
    if (it->second) {
      setenv(it->first.c_str(), it->second->c_str(), 1);
    } else {
      unsetenv(it->first.c_str());
    }
  }
}

}  // namespace vdx
