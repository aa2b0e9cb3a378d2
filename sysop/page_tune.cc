#include "sysop/page_tune.h"

#include <algorithm>
#include <cstdint>
#include <string>

#include "platform/door_strings.h"

namespace vdx {
namespace {

constexpr size_t kLineMax = 50;
constexpr int kToneUnitMs = 7;

// A whole number of digits, else 0. Very long numbers stop growing at a billion: every step is
// cut to its longest anyway.
int64_t NumberOrZero(std::string_view text) {
  if (text.empty()) return 0;
  int64_t value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return 0;
    value = std::min<int64_t>(value * 10 + (c - '0'), 1'000'000'000);
  }
  return value;
}

// Where the n-th blank-separated word starts (n from 1), or npos.
size_t WordStart(std::string_view line, int n) {
  int words = 0;
  for (size_t i = 0; i < line.size(); ++i) {
    if (line[i] != ' ' && (i == 0 || line[i - 1] == ' ') && ++words == n) return i;
  }
  return std::string_view::npos;
}

// The text after the last blank (the whole line when it has none).
std::string_view AfterLastBlank(std::string_view line) {
  const size_t blank = line.rfind(' ');
  return blank == std::string_view::npos ? line : line.substr(blank + 1);
}

int Capped(int64_t ms, int longest) { return static_cast<int>(std::min<int64_t>(ms, longest)); }

}  // namespace

std::vector<TuneStep> ParsePageTune(std::string_view text) {
  std::vector<TuneStep> steps;
  while (!text.empty()) {
    const size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    line = line.substr(0, kLineMax);
    if (line.empty() || line[0] == ';') continue;

    const std::string upper = UpperCase(line);
    TuneStep step;
    bool command = false;
    if (upper.find("TONE") != std::string::npos) {
      command = true;
      // The frequency runs from the sixth character to the third word; the length is the
      // third word when a fourth follows, otherwise the last word.
      const size_t third = WordStart(line, 3);
      std::string hertz;
      if (line.size() > 5 && (third == std::string_view::npos || third > 5)) {
        const std::string_view span = line.substr(5, third == std::string_view::npos
                                                         ? std::string_view::npos
                                                         : third - 5);
        for (char c : span) {
          if (c != ' ') hertz += c;
        }
      }
      std::string_view length = AfterLastBlank(line);
      if (WordStart(line, 4) != std::string_view::npos) {
        const size_t after = line.find(' ', third);
        length = line.substr(third, after == std::string_view::npos ? std::string_view::npos
                                                                     : after - third);
      }
      step.hertz = static_cast<int>(std::min<int64_t>(NumberOrZero(hertz), 20000));
      step.tone_ms = Capped(NumberOrZero(length) * kToneUnitMs, kLongestToneMs);
      if (step.hertz == 0 || step.tone_ms == 0) step.hertz = step.tone_ms = 0;
    }
    if (upper.find("WAIT") != std::string::npos) {
      command = true;
      step.wait_ms = Capped(NumberOrZero(AfterLastBlank(line)), kLongestWaitMs);
    }
    if (command) steps.push_back(step);
  }
  return steps;
}

}  // namespace vdx
