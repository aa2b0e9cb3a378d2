#pragma once
// The BBS's page tune, PAGE.RA: a text file of one command a line, ";" starting a comment.
//   TONE <hertz> <length>   a tone; the length counts 7-millisecond units
//   WAIT <milliseconds>     silence
// A line may carry both words (the tone comes first); numbers that cannot be read count as 0.
// Only the first 50 characters of a line are read.

#include <string_view>
#include <vector>

namespace vdx {

constexpr char kPageTuneName[] = "PAGE.RA";

// The longest tone and the longest wait one line may ask for: a damaged or careless tune never
// holds the door for long in one step.
constexpr int kLongestToneMs = 3000;
constexpr int kLongestWaitMs = 3000;

// One line of the tune: a tone of hertz for tone_ms (none when either is 0), then wait_ms of
// silence.
struct TuneStep {
  int hertz = 0;
  int tone_ms = 0;
  int wait_ms = 0;
  bool operator==(const TuneStep&) const = default;
};

// The steps of a tune's text, one per command line (comments and lines with neither word
// give none). Lines may end in CR LF. Tones and waits are cut to their longest.
std::vector<TuneStep> ParsePageTune(std::string_view text);

}  // namespace vdx
