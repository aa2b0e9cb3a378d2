// The local ANSI interpreter under anything the door may print: the cursor must stay on the
// screen, and the screen must end the same however the bytes were cut into writes, as any
// text and as a screen's text above the status line (which must leave rows 24 and 25 alone).

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "console/local_ansi.h"
#include "fuzz/fuzz_check.h"
#include "platform/cell_screen.h"

namespace {

void CheckCursor(const vdx::CellScreen& screen) {
  const int row = screen.CursorRow();
  const int col = screen.CursorCol();
  if (row < 1 || row > vdx::CellScreen::kRows || col < 1 || col > vdx::CellScreen::kColumns) {
    vdx::fuzz::Fail("cursor left the screen: row %d column %d", row, col);
  }
}

bool SameScreen(const vdx::CellScreen& a, const vdx::CellScreen& b) {
  return a.Cells() == b.Cells() && a.CursorRow() == b.CursorRow() &&
         a.CursorCol() == b.CursorCol() && a.Attr() == b.Attr();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);

  for (const bool above_status : {false, true}) {
    auto feed = [above_status](vdx::LocalAnsi& ansi, std::string_view text) {
      if (above_status) {
        ansi.FeedAboveStatus(text);
      } else {
        ansi.Feed(text);
      }
    };
    vdx::CellScreen whole_screen;
    whole_screen.PutText(24, 1, "status", 0x70);
    vdx::LocalAnsi whole(whole_screen);
    feed(whole, bytes);
    CheckCursor(whole_screen);

    vdx::CellScreen split_screen;
    split_screen.PutText(24, 1, "status", 0x70);
    vdx::LocalAnsi split(split_screen);
    for (size_t at = 0; at < bytes.size();) {
      const size_t n = 1 + static_cast<unsigned char>(bytes[at]) % 6;
      feed(split, bytes.substr(at, n));
      CheckCursor(split_screen);
      at += n;
    }
    if (!SameScreen(whole_screen, split_screen) || whole.in_sequence() != split.in_sequence()) {
      vdx::fuzz::Fail("the screen differs when the bytes come in pieces");
    }
    if (above_status && whole_screen.RowText(24) != "status") {
      vdx::fuzz::Fail("text above the status line wrote on it");
    }
  }

  // The same bytes as one sequence without its ESC, as the console hands colour changes over.
  vdx::CellScreen sequence_screen;
  vdx::LocalAnsi sequence(sequence_screen);
  sequence.Execute(bytes.substr(0, 64));
  CheckCursor(sequence_screen);
  return 0;
}
