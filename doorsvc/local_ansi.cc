#include "doorsvc/local_ansi.h"

#include <algorithm>
#include <vector>

#include "platform/cell_screen.h"

namespace vdx {
namespace {

constexpr std::string_view kFinals = "ABCDfHJKmus";

// PC colour of an ANSI colour digit 0-7.
constexpr int kPcOfAnsi[8] = {0, 4, 2, 6, 1, 5, 3, 7};

// A number of at most two decimal digits at the front of text; none when no digit.
struct Number {
  bool present = false;
  int value = 0;
};

Number ReadNumber(std::string_view text) {
  Number n;
  for (size_t i = 0; i < text.size() && i < 2; ++i) {
    if (text[i] < '0' || text[i] > '9') break;
    n.present = true;
    n.value = n.value * 10 + (text[i] - '0');
  }
  return n;
}

// The parameters between "[" and the final character, split at ";".
std::vector<std::string_view> Params(std::string_view sequence) {
  std::vector<std::string_view> out;
  std::string_view body = sequence.substr(0, sequence.size() - 1);
  if (!body.empty() && body.front() == '[') body.remove_prefix(1);
  size_t start = 0;
  while (true) {
    size_t semi = body.find(';', start);
    out.push_back(body.substr(start, semi == std::string_view::npos ? body.npos : semi - start));
    if (semi == std::string_view::npos) break;
    start = semi + 1;
  }
  return out;
}

}  // namespace

void LocalAnsi::Feed(std::string_view bytes) {
  for (char c : bytes) {
    if (in_sequence_) {
      sequence_ += c;
      if (kFinals.find(c) != std::string_view::npos) {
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

void LocalAnsi::Reset() {
  in_sequence_ = false;
  sequence_.clear();
  bold_ = false;
  blink_ = false;
}

void LocalAnsi::Execute(std::string_view sequence) {
  if (sequence.empty()) return;
  const char final = sequence.back();
  const std::vector<std::string_view> params = Params(sequence);
  const Number first = ReadNumber(params[0]);
  const int row = screen_.CursorRow();
  const int col = screen_.CursorCol();
  const int count = first.present && first.value > 0 ? first.value : 1;
  switch (final) {
    case 'm':
      SelectGraphics(sequence);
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
      if (params.size() > 1) to_col = ReadNumber(params[1]).value;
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

void LocalAnsi::SelectGraphics(std::string_view sequence) {
  int fg = screen_.Attr() & 0x0F;
  int bg = (screen_.Attr() >> 4) & 0x07;
  for (std::string_view p : Params(sequence)) {
    const int n = ReadNumber(p).value;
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
