#pragma once
// Small helpers for tests: environment variables set for a scope, counts of a text in output,
// and bytes shown readably.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vdx::testing {

// Sets (or with nullptr removes) an environment variable for the scope.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const char* value);
  ~ScopedEnv();
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;

 private:
  const char* name_;
  std::optional<std::string> old_;
};

// How often what stands in the text (overlapping places counted too).
int Occurrences(std::string_view text, std::string_view what);

// The bytes with printable ASCII as it is and everything else as \xNN, for failure messages.
std::string Printable(std::string_view bytes);

// The text without its escape sequences (ESC up to the letter that ends the sequence).
std::string WithoutSequences(std::string_view text);

// The texts of an activity log's lines (after the mark, date, time and the id "VDXR"), one
// per line, in order.
std::vector<std::string> ActivityLogTexts(std::string_view log);

}  // namespace vdx::testing
