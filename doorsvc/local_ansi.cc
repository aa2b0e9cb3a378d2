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


void LocalAnsi::WriteRun(std::string_view run) { screen_.WriteShown(run); }

void LocalAnsi::Feed(std::string_view bytes) {
  for (size_t i = 0; i < bytes.size(); ++i) {
    const char c = bytes[i];
    if (!in_sequence_ && IsShown(c)) {
      const size_t j = ShownRunEnd(bytes, i + 1);
      WriteRun(bytes.substr(i, j - i));
      i = j - 1;
      continue;
    }
    if (c == 27 && !in_sequence_) {
      // A sequence that ends within these bytes is carried out where it stands.
      size_t end = i + 1;
      const size_t limit = std::min(bytes.size(), i + 1 + kMaxSequence);
      while (end < limit && !IsSequenceFinal(bytes[end])) ++end;
      if (end < limit) {
        Execute(bytes.substr(i + 1, end - i));
        i = end;
        continue;
      }
      if (limit - (i + 1) >= kMaxSequence) {
        i = limit - 1;  // too long: dropped, as below
        continue;
      }
    }
    if (in_sequence_) {
      sequence_ += c;
      if (IsSequenceFinal(c)) {
        in_sequence_ = false;
        Execute(sequence_);
        sequence_.clear();
      } else if (sequence_.size() >= kMaxSequence) {
        in_sequence_ = false;
        sequence_.clear();
      }
    } else if (c == 27) {
      in_sequence_ = true;
      sequence_.clear();
    } else {
      screen_.WriteChar(static_cast<unsigned char>(c));
    }
  }
}

void LocalAnsi::ApplyColour(int background, int foreground, bool blink) {
  foreground &= 15;
  bold_ = foreground > 7;
  blink_ = blink;
  screen_.SetAttr(MakeAttr(background & 7, foreground, blink));
}

void LocalAnsi::Reset() {
  in_sequence_ = false;
  sequence_.clear();
  bold_ = false;
  blink_ = false;
}

void LocalAnsi::Execute(std::string_view sequence) {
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
