#include "sysop/sysop_chat.h"

#include <string>

#include "console/console.h"
#include "platform/pc_colour.h"
#include "sysop/status_line.h"

namespace vdx {
namespace {

constexpr int kSysopColour = pc::kLightGreen;
constexpr int kCallerColour = pc::kLightCyan;
constexpr int kNoticeColour = pc::kWhite;
constexpr size_t kWrapAt = 75;

constexpr unsigned char kEscape = 27;
constexpr unsigned char kEnter = 13;
constexpr unsigned char kBackspace = 8;
constexpr unsigned char kDelete = 127;  // what many telnet clients send for Backspace

// A line end that leaves the cursor in lines 1 to 23: lines 24 and 25 are the status line's
// whether it is shown or hidden, so the chat never writes there.
void ChatNewLine(Console& console) {
  console.NewLine();
  console.ScrollAboveStatus();
}

// The shared chat line after a printable key, and what goes on the screen for it.
void TypeChar(Console& console, std::string& line, unsigned char key, int colour) {
  line += static_cast<char>(key);
  if (line.size() <= kWrapAt) {
    console.Print(pc::kBlack, colour, false, std::string(1, static_cast<char>(key)));
    return;
  }
  // The unfinished word moves to the next line in one piece; a line without a blank breaks
  // at the wrap column.
  const size_t blank = line.rfind(' ');
  std::string carry = blank == std::string::npos ? std::string(1, static_cast<char>(key))
                                                 : line.substr(blank + 1);
  // One rub-out per character of the carried word: the word's typed part and the blank in
  // front of it (the key just typed is not on the screen yet).
  if (blank != std::string::npos) {
    for (size_t i = 0; i < carry.size(); ++i) console.EraseChar(' ');
  }
  ChatNewLine(console);
  console.Print(pc::kBlack, colour, false, carry);
  line = std::move(carry);
}

}  // namespace

void SysopChat(Console& console, SysopStatusLine& status) {
  const bool sysop_keys_were_on = status.sysop_keys_enabled();
  status.SetSysopKeysEnabled(false);
  const HotkeyState saved = console.keys().hotkeys();
  console.keys().RestoreHotKeys(HotkeyState{});

  console.AnsiGoto(23, 1);
  console.PrintLn(pc::kBlack, kNoticeColour, false, "SysOp Breaking In For A Chat! ");
  console.ScrollAboveStatus();
  ChatNewLine(console);

  std::string line;
  for (;;) {
    const unsigned char key = console.GetKey();
    const bool sysop = console.key_from_local();
    const int colour = sysop ? kSysopColour : kCallerColour;
    if (key == kEscape) {
      if (sysop) break;
    } else if (key == kEnter) {
      ChatNewLine(console);
      line.clear();
    } else if (key == kBackspace || key == kDelete) {
      if (!line.empty()) {
        console.EraseChar(' ');
        line.pop_back();
      }
    } else if (key >= 32 && key <= 126) {
      TypeChar(console, line, key, colour);
    }
    console.ScrollAboveStatus();
  }

  console.LocalPrint(pc::kBlack, kNoticeColour, false, " ");
  ChatNewLine(console);
  console.Print(pc::kBlack, kNoticeColour, false, "SysOp Chat ended. ");

  console.keys().RestoreHotKeys(saved);
  status.SetSysopKeysEnabled(sysop_keys_were_on);
  console.RedrawStatus();
}

}  // namespace vdx
