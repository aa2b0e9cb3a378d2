#include "doorsvc/local_ansi.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include "platform/cell_screen.h"

namespace vdx {
namespace {


// PC colour of an ANSI colour digit 0-7.
constexpr int kPcOfAnsi[8] = {0, 4, 2, 6, 1, 5, 3, 7};


// Bytes the screen shows as characters: everything but the teletype controls and ESC.
struct ShownTable {
  bool shown[256];
  constexpr ShownTable() : shown() {
    for (int i = 0; i < 256; ++i) shown[i] = i != 13 && i != 10 && i != 8 && i != 7 && i != 27;
  }
};
constexpr ShownTable kShown;
bool IsShown(char c) { return kShown.shown[static_cast<unsigned char>(c)]; }

// The high bit of each of the eight bytes at p that is below 32 (bytes of 128 and up never
// are).
uint64_t LowBytes(const char* p) {
  constexpr uint64_t kOnes = 0x0101010101010101ull;
  uint64_t word;
  std::memcpy(&word, p, 8);
  return (word - 0x20 * kOnes) & ~word & 0x80 * kOnes;
}

// The end of the run of shown bytes that starts at i. 32 and then 8 bytes at a time while none
// of them is below 32 (all controls are), then byte by byte.
size_t ShownRunEnd(std::string_view bytes, size_t i) {
  const char* const data = bytes.data();
  while (i + 32 <= bytes.size()) {
    const char* p = data + i;
    if ((LowBytes(p) | LowBytes(p + 8) | LowBytes(p + 16) | LowBytes(p + 24)) != 0) break;
    i += 32;
  }
  while (i + 8 <= bytes.size() && LowBytes(data + i) == 0) i += 8;
  while (i < bytes.size() && IsShown(bytes[i])) ++i;
  return i;
}

}  // namespace

// A number of at most two decimal digits at the front of a parameter; none when no digit.
struct Number {
  bool present;
  int value;
};

// The parameters between "[" and the final character, split at ";", read as numbers; parsed
// once, without allocating (a sequence has at most kMaxSequence characters, so at most that
// many parameters).
class AnsiParams {
 public:
  explicit AnsiParams(std::string_view sequence) {
    std::string_view body = sequence.substr(0, sequence.size() - 1);
    if (!body.empty() && body.front() == '[') body.remove_prefix(1);
    size_t at = 0;
    for (;;) {
      Number n{false, 0};
      for (size_t k = at; k < body.size() && k < at + 2; ++k) {
        if (body[k] < '0' || body[k] > '9') break;
        n.present = true;
        n.value = n.value * 10 + (body[k] - '0');
      }
      if (count_ < kMax) values_[count_++] = n;
      const size_t semi = body.find(';', at);
      if (semi == std::string_view::npos) break;
      at = semi + 1;
    }
  }
  size_t size() const { return count_; }
  Number operator[](size_t i) const { return values_[i]; }
  const Number* begin() const { return values_; }
  const Number* end() const { return values_ + count_; }

 private:
  static constexpr size_t kMax = LocalAnsi::kMaxSequence;
  Number values_[kMax];  // the first count_ are set
  size_t count_ = 0;
};


namespace {

constexpr char kEsc = 27;

// Lines a text must move down by after a point for everything shown before it to have
// scrolled off: a screenful from wherever the cursor was, and a screenful more.
constexpr int kLinesToScrollAway = 2 * CellScreen::kRows;

// Whether the interpreter reads text[at] as text, not inside a sequence, whatever came before
// the 40 bytes ahead of it (a sequence ends at its final or after kMaxSequence bytes): no ESC
// among those bytes, or the last one followed by a final before at. open_before: a sequence
// was open where text starts. False when it cannot tell.
bool AtText(std::string_view text, size_t at, bool open_before) {
  constexpr size_t kReach = LocalAnsi::kMaxSequence;
  const size_t from = at > kReach ? at - kReach : 0;
  const char* const end = text.data() + at;
  const void* esc = memrchr(text.data() + from, kEsc, at - from);
  const char* p = esc ? static_cast<const char*>(esc) + 1 : text.data();
  if (!esc && (at > kReach || !open_before)) return true;
  for (; p < end; ++p) {
    if (IsSequenceFinal(*p)) return true;
  }
  return false;
}

// The sequence that starts with the ESC at text[at] as far as its final (ESC not included),
// or empty when it has none within kMaxSequence bytes.
std::string_view SequenceAt(std::string_view text, size_t at) {
  const size_t limit = std::min(text.size(), at + 1 + LocalAnsi::kMaxSequence);
  for (size_t end = at + 1; end < limit; ++end) {
    if (IsSequenceFinal(text[end])) return text.substr(at + 1, end - at);
  }
  return {};
}

// The line feeds of text read from a point where the interpreter reads text, when nothing in
// it moves the cursor up or away (every sequence in it sets colours only); -1 otherwise. The
// feeds inside sequences do not count.
int LineFeedsOnlyDown(std::string_view text) {
  int feeds = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\n') {
      ++feeds;
    } else if (text[i] == kEsc) {
      const std::string_view sequence = SequenceAt(text, i);
      if (sequence.empty()) {
        if (text.size() - (i + 1) < LocalAnsi::kMaxSequence) break;  // still open at the end
        i += LocalAnsi::kMaxSequence;                                  // too long: dropped
      } else if (sequence.back() != 'm') {
        return -1;
      } else {
        i += sequence.size();
      }
    }
  }
  return feeds;
}

}  // namespace

void LocalAnsi::WriteRun(std::string_view run) { screen_.WriteShown(run); }

LocalAnsi::~LocalAnsi() { Settle(); }

void LocalAnsi::Feed(std::string_view bytes) {
  if (bytes.empty()) return;
  // Text another interpreter holds for the same screen came first.
  if (screen_.deferred() && screen_.deferred() != this) (void)screen_.Version();
  held_.append(bytes);
  if (held_.size() >= kMaxHeld) {
    Settle();
  } else {
    screen_.Defer(this);
  }
}

void LocalAnsi::Settle() {
  if (held_.empty()) return;
  if (screen_.deferred() == this) screen_.Defer(nullptr);
  CarryOut();
}

void LocalAnsi::CarryOut() {
  std::string text;
  text.swap(held_);
  const size_t from = HiddenPart(text);
  Interpret(std::string_view(text).substr(from));
  // The buffer is kept for the next text.
  text.clear();
  held_.swap(text);
}

// A long text whose end moves the cursor only down through a few screenfuls of lines shows
// only what that end wrote: whatever was on the screen before has scrolled off by then, from
// whatever row the cursor was on. Interpreting can start at a line start there, in the colours
// in force at that point. Those come from the last colour sequence before it that starts from
// plain white on black ("ESC[0;...m"), interpreted from there on (what it writes scrolls off
// too). What the skipped part would leave behind besides the screen, bells and a saved cursor
// position, is looked for: where it may hold either (an "s" that may end a sequence), the
// whole text is interpreted.
size_t LocalAnsi::HiddenPart(std::string_view text) {
  constexpr size_t kWorthSkipping = 16 * 1024;
  constexpr size_t kColourSearch = 4096;
  if (text.size() < kWorthSkipping) return 0;
  // The start of a line (after CR LF) with enough line feeds after it.
  size_t start = 0;
  int feeds = 0;
  for (size_t end = text.size(); end > 0 && feeds < 4 * kLinesToScrollAway;) {
    const void* lf = memrchr(text.data(), '\n', end);
    if (!lf) return 0;
    end = static_cast<size_t>(static_cast<const char*>(lf) - text.data());
    if (++feeds >= kLinesToScrollAway + 10 && end > 0 && text[end - 1] == '\r') {
      start = end + 1;
      break;
    }
  }
  if (start < kWorthSkipping / 2 || !AtText(text, start, in_sequence_) ||
      LineFeedsOnlyDown(text.substr(start)) < kLinesToScrollAway) {
    return 0;
  }
  // The colour sequence to interpret from.
  const size_t floor = start - std::min(start, kColourSearch);
  size_t colours = std::string_view::npos;
  for (size_t end = start; end > floor;) {
    const void* esc = memrchr(text.data() + floor, kEsc, end - floor);
    if (!esc) break;
    end = static_cast<size_t>(static_cast<const char*>(esc) - text.data());
    const std::string_view sequence = SequenceAt(text, end);
    if (sequence.size() >= 2 && sequence.front() == '[' && sequence.back() == 'm' &&
        end + sequence.size() < start && AnsiParams(sequence)[0].value == 0 &&
        AtText(text, end, in_sequence_)) {
      colours = end;
      break;
    }
  }
  if (colours == std::string_view::npos) return 0;
  // Bells before it, or a sequence that may save the cursor position before the line start.
  if (std::memchr(text.data(), 7, colours)) return 0;
  for (size_t from = 0; from < start;) {
    const void* s = std::memchr(text.data() + from, 's', start - from);
    if (!s) break;
    const size_t at = static_cast<size_t>(static_cast<const char*>(s) - text.data());
    if (!AtText(text, at, in_sequence_)) return 0;
    from = at + 1;
  }
  in_sequence_ = false;
  sequence_.clear();
  Interpret(text.substr(colours, start - colours));
  return start;
}

bool LocalAnsi::in_sequence() {
  Settle();
  return in_sequence_;
}

bool LocalAnsi::bold() {
  Settle();
  return bold_;
}

bool LocalAnsi::blink() {
  Settle();
  return blink_;
}

void LocalAnsi::Interpret(std::string_view bytes) {
  interpreted_ += bytes.size();
  for (size_t i = 0; i < bytes.size(); ++i) {
    const char c = bytes[i];
    if (!in_sequence_ && IsShown(c)) {
      const size_t j = ShownRunEnd(bytes, i + 1);
      WriteRun(bytes.substr(i, j - i));
      i = j - 1;
      continue;
    }
    if (c == kEsc && !in_sequence_) {
      // A sequence that ends within these bytes is carried out where it stands.
      if (const std::string_view sequence = SequenceAt(bytes, i); !sequence.empty()) {
        Carry(sequence);
        i += sequence.size();
        continue;
      }
      if (bytes.size() - (i + 1) >= kMaxSequence) {
        i += kMaxSequence;  // too long: dropped, as below
        continue;
      }
    }
    if (in_sequence_) {
      sequence_ += c;
      if (IsSequenceFinal(c)) {
        in_sequence_ = false;
        Carry(sequence_);
        sequence_.clear();
      } else if (sequence_.size() >= kMaxSequence) {
        in_sequence_ = false;
        sequence_.clear();
      }
    } else if (c == kEsc) {
      in_sequence_ = true;
      sequence_.clear();
    } else {
      screen_.WriteChar(static_cast<unsigned char>(c));
    }
  }
}

void LocalAnsi::ApplyColour(int background, int foreground, bool blink) {
  Settle();
  foreground &= 15;
  bold_ = foreground > 7;
  blink_ = blink;
  screen_.SetAttr(MakeAttr(background & 7, foreground, blink));
}

void LocalAnsi::Reset() {
  Settle();
  in_sequence_ = false;
  sequence_.clear();
  bold_ = false;
  blink_ = false;
}

void LocalAnsi::Execute(std::string_view sequence) {
  Settle();
  Carry(sequence);
}

void LocalAnsi::Carry(std::string_view sequence) {
  if (sequence.empty()) return;
  const char final = sequence.back();
  const AnsiParams params(sequence);
  const Number first = params[0];
  const int row = screen_.CursorRow();
  const int col = screen_.CursorCol();
  const int count = first.present && first.value > 0 ? first.value : 1;
  switch (final) {
    case 'm':
      SelectGraphics(params);
      break;
    case 'J':
      screen_.Clear(screen_.Attr());
      break;
    case 'K':
      screen_.ClearRegion(row, col, row, CellScreen::kColumns, screen_.Attr());
      screen_.SetCursor(row, col);
      break;
    case 'A':
      screen_.SetCursor(row - count, col);
      break;
    case 'B':
      screen_.SetCursor(row + count, col);
      break;
    case 'C':
      screen_.SetCursor(row, col + count);
      break;
    case 'D':
      screen_.SetCursor(row, col - count);
      break;
    case 'H':
    case 'f': {
      const int to_row = first.present && first.value > 0 ? first.value : 1;
      int to_col = 1;
      if (params.size() > 1) to_col = params[1].value;
      screen_.SetCursor(to_row, std::max(to_col, 1));
      break;
    }
    case 's':
      saved_row_ = row;
      saved_col_ = col;
      break;
    case 'u':
      screen_.SetCursor(saved_row_, saved_col_);
      break;
    default:
      break;
  }
}

void LocalAnsi::SelectGraphics(const AnsiParams& params) {
  int fg = screen_.Attr() & 0x0F;
  int bg = (screen_.Attr() >> 4) & 0x07;
  for (const Number& p : params) {
    const int n = p.value;
    if (n == 0) {
      bold_ = false;
      blink_ = false;
      fg = 7;
      bg = 0;
    } else if (n == 1) {
      bold_ = true;
    } else if (n == 5) {
      blink_ = true;
    } else if (n >= 30 && n <= 37) {
      fg = kPcOfAnsi[n - 30] + (bold_ ? 8 : 0);
    } else if (n >= 40 && n <= 47) {
      bg = kPcOfAnsi[n - 40];
    }
  }
  if (bold_ && fg < 8) fg += 8;
  screen_.SetAttr(MakeAttr(bg, fg, blink_));
}

}  // namespace vdx
