// The sysop's terminal keys: any bytes, arriving in bursts at any times, as UTF-8 or CP437.
// Every byte must be decided once its Esc delay has passed (nothing held for ever), the same
// events must come out however the bytes are cut when they arrive together, and a mouse
// report must name a cell.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz/fuzz_check.h"
#include "fuzz/fuzz_input.h"
#include "platform/key_decoder.h"

namespace {

// A terminal description with the common xterm keys, as terminfo would give them.
std::vector<vdx::KeyBinding> Bindings() {
  std::vector<vdx::KeyBinding> bindings = vdx::TerminfoKeyBindings([](const char* name) -> const char* {
    const std::string_view cap(name);
    if (cap == "kf1") return "\x1bOP";
    if (cap == "kf5") return "\x1b[15~";
    if (cap == "kcuu1") return "\x1bOA";
    if (cap == "kcud1") return "\x1bOB";
    if (cap == "khome") return "\x1bOH";
    if (cap == "kdch1") return "\x1b[3~";
    if (cap == "kmous") return "\x1b[M";
    return nullptr;
  });
  for (auto& b : vdx::FallbackKeyBindings()) bindings.push_back(b);
  return bindings;
}

std::string Describe(const vdx::InputEvent& e) {
  char text[64];
  std::snprintf(text, sizeof text, "%d:%d.%d@%d,%d/%d%c ", static_cast<int>(e.kind), e.key.ch,
                e.key.scan, e.row, e.col, e.buttons, e.pressed ? 'd' : 'u');
  return text;
}

void CheckEvent(const vdx::InputEvent& e) {
  if (e.kind == vdx::InputEvent::Kind::kMouse && (e.row < 1 || e.col < 1)) {
    vdx::fuzz::Fail("mouse event at row %d column %d", e.row, e.col);
  }
}

// Feeds the bytes in pieces of the given lengths at 10 ms intervals from 0, then lets the Esc
// delay pass and takes what is left. Returns the events in order.
std::string Decode(const std::vector<vdx::KeyBinding>& bindings, bool utf8, std::string_view bytes,
                   const std::vector<size_t>& pieces, int64_t step_ms) {
  vdx::KeyDecoder decoder(bindings, utf8);
  std::string events;
  int64_t now = 0;
  size_t at = 0;
  for (size_t n : pieces) {
    decoder.Feed(bytes.substr(at, n), now);
    at += n;
    while (auto e = decoder.Next(now)) {
      CheckEvent(*e);
      events += Describe(*e);
    }
    const int due = decoder.MsUntilDue(now);
    if (due > vdx::KeyDecoder::kEscDelayMs) {
      vdx::fuzz::Fail("bytes held back for %d ms", due);
    }
    now += step_ms;
  }
  now += 10 * vdx::KeyDecoder::kEscDelayMs;
  while (auto e = decoder.Next(now)) {
    CheckEvent(*e);
    events += Describe(*e);
  }
  if (decoder.MsUntilDue(now) != -1) {
    vdx::fuzz::Fail("bytes still held back after the Esc delay");
  }
  return events;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::vector<vdx::KeyBinding> bindings = Bindings();
  const auto parts = vdx::fuzz::SplitParts(data, size, 2);
  const std::string_view bytes = parts[0];
  const bool utf8 = (vdx::fuzz::OptionByte(parts[1]) & 1) == 0;

  // All at once, then the same bytes in pieces arriving together (no time between them).
  const std::string at_once = Decode(bindings, utf8, bytes, {bytes.size()}, 0);
  std::vector<size_t> pieces;
  for (size_t at = 0; at < bytes.size();) {
    const size_t n = std::min<size_t>(bytes.size() - at, 1 + static_cast<unsigned char>(bytes[at]) % 5);
    pieces.push_back(n);
    at += n;
  }
  const std::string together = Decode(bindings, utf8, bytes, pieces, 0);
  if (at_once != together) {
    vdx::fuzz::Fail("pieces read at one time decoded differently:\n%s\n%s",
                 at_once.c_str(), together.c_str());
  }
  // And with time passing between the pieces, which may split sequences: it must not fail.
  Decode(bindings, utf8, bytes, pieces, vdx::KeyDecoder::kEscDelayMs / 2 + 1);
  Decode(bindings, utf8, bytes, pieces, 2 * vdx::KeyDecoder::kEscDelayMs);

  // A UTF-8 caller's input, in pieces: the same characters as all at once.
  vdx::Utf8InputDecoder whole_decoder, piece_decoder;
  std::string whole, pieced;
  whole_decoder.Feed(bytes, &whole);
  size_t at = 0;
  for (size_t n : pieces) {
    piece_decoder.Feed(bytes.substr(at, n), &pieced);
    at += n;
  }
  if (whole != pieced) {
    vdx::fuzz::Fail("UTF-8 input in pieces decoded differently");
  }
  return 0;
}
