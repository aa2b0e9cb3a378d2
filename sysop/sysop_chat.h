#pragma once
// The sysop's chat with the caller: both type, the sysop's words in light green, the
// caller's in light cyan, with word wrap at 75 characters. It runs inside the key wait in
// which the sysop pressed Alt-C (or from the page), keeps the caller's time and inactivity
// running, and ends when the sysop presses Escape; the key wait then goes on as before.
// Backspace and DEL rub out the last character. The chat writes in lines 1 to 23 only, with
// the status line shown or hidden.

namespace vdx {

class Console;
class SysopStatusLine;

// The whole chat. The sysop keys are off meanwhile (no second chat), the status keys still
// work, and the hotkeys of the interrupted wait are put aside and back, so no key of the chat
// reaches the menu.
void SysopChat(Console& console, SysopStatusLine& status);

}  // namespace vdx
