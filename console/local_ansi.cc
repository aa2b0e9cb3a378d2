#include "console/local_ansi.h"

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

// Lines at the end of a long text that are tried alone: enough for the cursor to end in the
// same place from any row (a screenful) and for everything shown before to scroll away (a
// screenful more), with some to spare.
constexpr int kTailLines = 3 * CellScreen::kRows;

// A cell no text makes in practice, filling what the screen held before the lines tried: one
// left in view means the end still shows what came before.
constexpr Cell kUnknownCell{0, 0xFF};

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

// Whether a sequence in text may save the cursor position: an "s" with an ESC less than
// kMaxSequence bytes before it and no final between the two (open_before: a sequence was open
// where text starts). Only the "s" bytes are looked at, so text without ESC costs a memchr.
bool MaySaveCursor(std::string_view text, bool open_before) {
  constexpr size_t kReach = LocalAnsi::kMaxSequence;
  for (size_t from = 0; from < text.size();) {
    const void* s = std::memchr(text.data() + from, 's', text.size() - from);
    if (!s) break;
    const size_t at = static_cast<size_t>(static_cast<const char*>(s) - text.data());
    from = at + 1;
    const size_t low = at > kReach ? at - kReach : 0;
    const void* esc = memrchr(text.data() + low, kEsc, at - low);
    if (!esc) {
      if (open_before && at < kReach) return true;
      continue;
    }
    const char* p = static_cast<const char*>(esc) + 1;
    while (p < text.data() + at && !IsSequenceFinal(*p)) ++p;
    if (p == text.data() + at) return true;
  }
  return false;
}

// The start of the last kTailLines lines or a few more of text: a line start after a CR LF
// read as text, so the cursor is in column 1 there. 0 when there is none.
size_t TailStart(std::string_view text, bool open_before) {
  int feeds = 0;
  for (size_t end = text.size(); end > 0 && feeds < 2 * kTailLines;) {
    const void* lf = memrchr(text.data(), '\n', end);
    if (!lf) return 0;
    end = static_cast<size_t>(static_cast<const char*>(lf) - text.data());
    if (++feeds >= kTailLines && end > 0 && text[end - 1] == '\r' &&
        AtText(text, end - 1, open_before)) {
      return end + 1;
    }
  }
  return 0;
}

// Most sequences looked at to find the colours in force at a point.
constexpr int kMostColourSequences = 4096;

// The last colour sequence before at that starts from plain white on black ("ESC[0...m" or
// "ESC[m") and ends before it, read as a sequence; npos when none is found among the last few
// thousand sequences.
size_t ColourReset(std::string_view text, size_t at, bool open_before) {
  int looked = 0;
  for (size_t end = at; end > 0 && looked < kMostColourSequences; ++looked) {
    const void* esc = memrchr(text.data(), kEsc, end);
    if (!esc) break;
    end = static_cast<size_t>(static_cast<const char*>(esc) - text.data());
    const std::string_view sequence = SequenceAt(text, end);
    if (sequence.size() >= 2 && sequence.front() == '[' && sequence.back() == 'm' &&
        end + sequence.size() < at && AnsiParams(sequence)[0].value == 0 &&
        AtText(text, end, open_before)) {
      return end;
    }
  }
  return std::string_view::npos;
}

}  // namespace

void LocalAnsi::WriteRun(std::string_view run) {
  if (!state_.above_status) {
    screen_.WriteShown(run);
    return;
  }
  // Above the status line: the run goes in one pass while it ends on rows 1-23; from there
  // on character by character, the characters on rows 24 and 25 not shown.
  const int64_t start =
      int64_t{screen_.CursorRow() - 1} * CellScreen::kColumns + screen_.CursorCol() - 1;
  const int64_t room = int64_t{kRowsAboveStatus} * CellScreen::kColumns - start;
  const size_t fits = room > 0 ? std::min(run.size(), static_cast<size_t>(room)) : 0;
  if (fits > 0) screen_.WriteShown(run.substr(0, fits));
  for (const char c : run.substr(fits)) {
    const int row = screen_.CursorRow(), col = screen_.CursorCol();
    if (row <= kRowsAboveStatus) {
      screen_.Put(row, col, static_cast<unsigned char>(c), screen_.Attr());
    }
    if (col < CellScreen::kColumns) {
      screen_.SetCursor(row, col + 1);
    } else {
      screen_.SetCursor(row, 1);
      LineFeed();
    }
  }
}

void LocalAnsi::LineFeed() {
  if (state_.above_status && screen_.CursorRow() == CellScreen::kRows) {
    screen_.ScrollUp(1, kRowsAboveStatus, screen_.Attr());
  } else {
    screen_.WriteChar('\n');
  }
}

void LocalAnsi::KeepAbove() { screen_.KeepCursorAbove(kRowsAboveStatus); }

LocalAnsi::~LocalAnsi() { Settle(); }

void LocalAnsi::Feed(std::string_view bytes) { Hold(bytes, false); }

void LocalAnsi::FeedAboveStatus(std::string_view bytes) { Hold(bytes, true); }

void LocalAnsi::Hold(std::string_view bytes, bool above_status) {
  if (bytes.empty()) return;
  // Text another interpreter holds for the same screen came first.
  if (screen_.deferred() && screen_.deferred() != this) (void)screen_.Version();
  // Held text is all of one kind.
  if (above_status != state_.above_status) {
    Settle();
    state_.above_status = above_status;
  }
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
  if (!InterpretShowingPart(text)) Interpret(text);
  // The buffer is kept for the next text.
  text.clear();
  held_.swap(text);
}

// The end of a long text is tried alone from the start of its last lines, in the colours in
// force there, on two scratch copies of the screen: one with the cursor on the first row, one
// on the last. Every step of the interpreter moves the cursor's row the same way or keeps the
// order of two rows (a line feed, a wrap, a move or a scroll back above the status line, a
// clear or a goto that sets it), and the column does not depend on the row; so once the two
// cursors meet, the cursor of the whole text, which lies between them, is there too, and from
// then on the three make the same screen. The screen held before is then replaced by cells no
// text makes; when none of those is left in view at the end, the end shows only what the tried
// lines wrote, and that is the screen. Of the text before, only its bells (those read as text)
// and its colours matter: it must not save the cursor position, and its colours are those its
// sequences leave from the last "ESC[0...m" (or from its start) on.
bool LocalAnsi::InterpretShowingPart(std::string_view text) {
  constexpr size_t kWorthSkipping = 16 * 1024;
  if (text.size() < kWorthSkipping) return false;
  const size_t start = TailStart(text, state_.in_sequence);
  if (start < kWorthSkipping / 2) return false;
  const std::string_view before = text.substr(0, start);
  // The bells of the text before ring all the same.
  int bells = 0;
  for (const char* bell = before.data();
       (bell = static_cast<const char*>(std::memchr(bell, 7, before.end() - bell))) != nullptr;
       ++bell) {
    if (!AtText(text, static_cast<size_t>(bell - text.data()), state_.in_sequence)) return false;
    ++bells;
  }
  const bool sequences = state_.in_sequence || std::memchr(before.data(), kEsc, before.size());
  if (sequences && MaySaveCursor(before, state_.in_sequence)) return false;

  // The colours at the start of the tried lines.
  CellScreen scratch;
  LocalAnsi colours(scratch);
  colours.state_ = state_;
  scratch.SetAttr(screen_.Attr());
  uint64_t looked_at = 0;
  if (sequences) {
    // From the last reset of the colours, or from the start through every sequence (text
    // with few of them, such as plain text with a goto or two).
    size_t from = ColourReset(text, start, state_.in_sequence);
    if (from == std::string_view::npos) {
      if (state_.in_sequence) return false;
      from = 0;
    }
    colours.state_.in_sequence = false;
    int carried = 0;
    for (size_t at = from; at < start;) {
      const void* esc = std::memchr(text.data() + at, kEsc, start - at);
      if (!esc) break;
      at = static_cast<size_t>(static_cast<const char*>(esc) - text.data());
      const std::string_view sequence = SequenceAt(text, at);
      if (!sequence.empty() && sequence.back() == 'm') colours.Carry(sequence);
      at += 1 + (sequence.empty() ? kMaxSequence : sequence.size());
      looked_at += 1 + sequence.size();
      if (from == 0 && ++carried > kMostColourSequences) return false;
    }
    colours.state_.in_sequence = false;
    colours.state_.sequence.clear();
  }

  CellScreen low(screen_), high(screen_);
  LocalAnsi from_low(low), from_high(high);
  for (LocalAnsi* trial : {&from_low, &from_high}) {
    trial->state_ = colours.state_;
    trial->screen_.SetAttr(scratch.Attr());
  }
  low.SetCursor(1, 1);
  high.SetCursor(CellScreen::kRows, 1);
  const int rows = state_.above_status ? kRowsAboveStatus : CellScreen::kRows;
  bool met = false;
  for (size_t at = start; at < text.size();) {
    const void* lf = std::memchr(text.data() + at, '\n', text.size() - at);
    const size_t next = lf ? static_cast<size_t>(static_cast<const char*>(lf) - text.data()) + 1
                           : text.size();
    const std::string_view line = text.substr(at, next - at);
    at = next;
    from_low.Interpret(line);
    if (met) continue;
    from_high.Interpret(line);
    met = low.CursorRow() == high.CursorRow() && low.CursorCol() == high.CursorCol() &&
          from_low.state_.saved_row == from_high.state_.saved_row;
    if (met) {
      CellScreen::Snapshot cells = low.Cells();
      std::fill_n(cells.begin(), rows * CellScreen::kColumns, kUnknownCell);
      low.Restore(cells);
    }
  }
  if (!met) return false;
  const CellScreen::Snapshot& cells = low.Cells();
  if (std::find(cells.begin(), cells.begin() + rows * CellScreen::kColumns, kUnknownCell) !=
      cells.begin() + rows * CellScreen::kColumns) {
    return false;
  }
  screen_ = low;
  for (; bells > 0; --bells) screen_.WriteChar(7);
  state_ = from_low.state_;
  interpreted_ += looked_at + from_low.interpreted_;
  return true;
}

bool LocalAnsi::in_sequence() {
  Settle();
  return state_.in_sequence;
}

bool LocalAnsi::bold() {
  Settle();
  return state_.bold;
}

bool LocalAnsi::blink() {
  Settle();
  return state_.blink;
}

void LocalAnsi::Interpret(std::string_view bytes) {
  interpreted_ += bytes.size();
  for (size_t i = 0; i < bytes.size(); ++i) {
    const char c = bytes[i];
    if (!state_.in_sequence && IsShown(c)) {
      const size_t j = ShownRunEnd(bytes, i + 1);
      WriteRun(bytes.substr(i, j - i));
      i = j - 1;
      continue;
    }
    if (c == kEsc && !state_.in_sequence) {
      // A sequence that ends within these bytes is carried out where it stands (after the
      // cursor is kept above the status line for the line feeds it holds, as it would be at
      // them); one too long is dropped, as below.
      const std::string_view sequence = SequenceAt(bytes, i);
      const size_t length = sequence.empty() ? kMaxSequence : sequence.size();
      if (!sequence.empty() || bytes.size() - (i + 1) >= kMaxSequence) {
        if (state_.above_status && std::memchr(bytes.data() + i + 1, '\n', length)) KeepAbove();
        Carry(sequence);
        i += length;
        continue;
      }
    }
    if (state_.in_sequence) {
      state_.sequence += c;
      if (c == '\n' && state_.above_status) KeepAbove();
      if (IsSequenceFinal(c)) {
        state_.in_sequence = false;
        Carry(state_.sequence);
        state_.sequence.clear();
      } else if (state_.sequence.size() >= kMaxSequence) {
        state_.in_sequence = false;
        state_.sequence.clear();
      }
    } else if (c == kEsc) {
      state_.in_sequence = true;
      state_.sequence.clear();
    } else if (c == '\n') {
      LineFeed();
      if (state_.above_status) KeepAbove();
    } else {
      screen_.WriteChar(static_cast<unsigned char>(c));
    }
  }
}

void LocalAnsi::ApplyColour(int background, int foreground, bool blink) {
  Settle();
  foreground &= 15;
  state_.bold = foreground > 7;
  state_.blink = blink;
  screen_.SetAttr(MakeAttr(background & 7, foreground, blink));
}

void LocalAnsi::Reset() {
  Settle();
  state_.in_sequence = false;
  state_.sequence.clear();
  state_.bold = false;
  state_.blink = false;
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
      if (state_.above_status) {
        screen_.ClearRegion(1, 1, kRowsAboveStatus, CellScreen::kColumns, screen_.Attr());
        screen_.SetCursor(1, 1);
      } else {
        screen_.Clear(screen_.Attr());
      }
      break;
    case 'K':
      if (state_.above_status && row > kRowsAboveStatus) break;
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
      state_.saved_row = row;
      state_.saved_col = col;
      break;
    case 'u':
      screen_.SetCursor(state_.saved_row, state_.saved_col);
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
      state_.bold = false;
      state_.blink = false;
      fg = 7;
      bg = 0;
    } else if (n == 1) {
      state_.bold = true;
    } else if (n == 5) {
      state_.blink = true;
    } else if (n >= 30 && n <= 37) {
      fg = kPcOfAnsi[n - 30] + (state_.bold ? 8 : 0);
    } else if (n >= 40 && n <= 47) {
      bg = kPcOfAnsi[n - 40];
    }
  }
  if (state_.bold && fg < 8) fg += 8;
  screen_.SetAttr(MakeAttr(bg, fg, state_.blink));
}

}  // namespace vdx
