#include "tui/shadow_box.h"

#include "tui/draw.h"

namespace vdx::tui {

FrameChars FrameCharsFor(int style) {
  // CP437: ┌ ┐ └ ┘ ─ │ = DA BF C0 D9 C4 B3; ╔ ╗ ╚ ╝ ═ ║ = C9 BB C8 BC CD BA;
  // ╓ ╖ ╙ ╜ = D6 B7 D3 BD; ╒ ╕ ╘ ╛ = D5 B8 D4 BE.
  switch (style) {
    case 0: return {' ', ' ', ' ', ' ', ' ', ' '};
    case 1: return {0xDA, 0xBF, 0xC0, 0xD9, 0xC4, 0xB3};
    case 2: return {0xC9, 0xBB, 0xC8, 0xBC, 0xCD, 0xBA};
    case 3: return {0xD6, 0xB7, 0xD3, 0xBD, 0xC4, 0xBA};
    case 4:
    case 99: return {0xD5, 0xB8, 0xD4, 0xBE, 0xCD, 0xB3};
    default: {
      auto c = static_cast<unsigned char>(style);
      return {c, c, c, c, c, c};
    }
  }
}

void DrawFrame(CellScreen& s, int x1, int y1, int x2, int y2, int style, unsigned char attr) {
  FrameChars f = FrameCharsFor(style);
  s.Put(y1, x1, f.top_left, attr);
  RepeatChar(s, x1 + 1, y1, f.horizontal, x2 - x1 - 1, attr);
  s.Put(y1, x2, f.top_right, attr);
  for (int y = y1 + 1; y < y2; ++y) {
    s.Put(y, x1, f.vertical, attr);
    s.Put(y, x2, f.vertical, attr);
  }
  s.Put(y2, x1, f.bottom_left, attr);
  RepeatChar(s, x1 + 1, y2, f.horizontal, x2 - x1 - 1, attr);
  s.Put(y2, x2, f.bottom_right, attr);
}

void ShadowBox(CellScreen& s, int x1, int y1, int x2, int y2, int fg, int bg, int style) {
  // The shadow shows the characters that were on screen before the box, dimmed.
  const CellScreen::Snapshot before = s.Cells();
  auto before_at = [&](int y, int x) -> unsigned char {
    if (y < 1 || y > CellScreen::kRows || x < 1 || x > CellScreen::kColumns) return ' ';
    return before[(y - 1) * CellScreen::kColumns + (x - 1)].ch;
  };
  const unsigned char attr = Attr(fg, bg);
  const unsigned char shadow = Attr(8, 0);
  DrawFrame(s, x1, y1, x2, y2, style, attr);
  for (int y = y1 + 1; y <= y2; ++y) s.Put(y, x2 + 1, before_at(y, x2 + 1), shadow);
  for (int x = x1 + 2; x <= x2 + 1; ++x) s.Put(y2 + 1, x, before_at(y2 + 1, x), shadow);
  if (style != 99) FillArea(s, x1 + 1, y1 + 1, x2 - 1, y2 - 1, ' ', attr);
}

}  // namespace vdx::tui
