/*
 * Runs a menu bar with pull-downs. PullMenu parses the definition strings into headings with
 * picks, and a MenuRun then repeats drawing, waiting for an event and handling it until a pick is
 * chosen or the user leaves. Its state is the current heading, the current pick and whether the
 * pull-down is open; each Draw starts again from the screen saved at construction. Drawing and
 * mouse handling take their positions from the same two functions, HeadingColumn and PullDownRect,
 * so what is shown and what can be clicked stay in step.
 */
#include "tui/pull_menu.h"

#include "tui/keys.h"
#include "tui/shadow_box.h"

namespace vdx::tui {
namespace {

// ParseMenu ignores strings beyond the first limit and cuts longer ones to the second, without
// reporting either.
constexpr size_t kMaxStrings = 60;
constexpr size_t kMaxLength = 30;

int Count(const std::vector<MenuHeading>& menu) { return static_cast<int>(menu.size()); }

// Writes text at (x, y) in attr with its hot-key letter in hot.
void WriteWithHotKey(CellScreen& s, int x, int y, std::string_view text, unsigned char attr,
                     unsigned char hot) {
  WriteAt(s, x, y, text, attr);
  const unsigned char key = HotKeyOf(text);
  if (key == 0) return;
  // Cannot fail, because HotKeyOf took the letter from this same text.
  size_t at = text.find(static_cast<char>(key));
  s.Put(y, x + static_cast<int>(at), key, hot);
}

// The letter of an Alt+letter key, or 0.
unsigned char AltLetter(PcKey key) {
  if (!key.extended()) return 0;
  // Scan codes follow the keyboard layout and not the alphabet, so the letter is found by trying
  // each one.
  for (char c = 'A'; c <= 'Z'; ++c)
    if (scan::AltScanFor(c) == key.scan) return static_cast<unsigned char>(c);
  return 0;
}

// One run of the menu. It holds references to the menu and the settings, so both must outlive it.
// main_ and sub_ count from 1. The menu must have at least one heading, and each heading at least
// one pick, because the wrapping divides by both counts; ParseMenu and the empty test in PullMenu
// see to that.
class MenuRun {
 public:
  MenuRun(Toolkit& tk, const std::vector<MenuHeading>& menu, const MenuSettings& settings)
      : tk_(tk), s_(tk.cells()), menu_(menu), set_(settings), base_(s_.Cells()) {}

  bool Run(int& main_pick, int& sub_pick) {
    main_ = (main_pick >= 1 && main_pick <= Count(menu_)) ? main_pick : 1;
    // A nonzero sub_pick starts with the pull-down open. main_ must be set before this, since
    // Picks() counts the picks of that heading.
    if (sub_pick != 0) {
      open_ = true;
      sub_ = (sub_pick >= 1 && sub_pick <= Picks()) ? sub_pick : 1;
    }
    const bool was_visible = s_.CursorVisible();
    HideCursor(s_);
    bool chosen = Loop();
    // Without remove_after the last drawn state of the menu stays on the screen.
    if (set_.remove_after) s_.Restore(base_);
    s_.SetCursorVisible(was_visible);
    main_pick = chosen ? main_ : 0;
    sub_pick = chosen ? sub_ : 0;
    return chosen;
  }

 private:
  int Picks() const { return static_cast<int>(menu_[main_ - 1].picks.size()); }

  void Draw() {
    // Going back to the saved screen wipes the previous pull-down, which may have stood elsewhere
    // or been larger.
    s_.Restore(base_);
    ClearRow(s_, set_.bar_row, set_.text_attr);
    for (int i = 1; i <= Count(menu_); ++i) {
      const std::string& t = menu_[i - 1].title;
      const int x = HeadingColumn(menu_, set_, i);
      if (i == main_)
        WriteAt(s_, x, set_.bar_row, t, set_.highlight_attr);
      else
        WriteWithHotKey(s_, x, set_.bar_row, t, set_.text_attr, set_.hotkey_attr);
    }
    if (!open_) return;
    MenuRect r = PullDownRect(menu_, set_, main_);
    ShadowBox(s_, r.x1, r.y1, r.x2, r.y2, set_.frame_fg, set_.frame_bg, set_.frame_style);
    const auto& picks = menu_[main_ - 1].picks;
    for (int i = 1; i <= Picks(); ++i) {
      const int y = r.y1 + i;
      // The highlighted pick is drawn with a blank on each side and starts one column earlier, so
      // its text lines up with the others.
      if (i == sub_)
        WriteAt(s_, r.x1 + 1, y, " " + picks[i - 1] + " ", set_.highlight_attr);
      else
        WriteWithHotKey(s_, r.x1 + 2, y, picks[i - 1], set_.text_attr, set_.hotkey_attr);
    }
  }

  void OpenHeading(int main) {
    main_ = main;
    open_ = true;
    sub_ = 1;
  }

  // A letter in an open pull-down: the next pick with that hot key; true when it is the
  // only one and so chosen.
  bool PickByLetter(unsigned char letter) {
    const auto& picks = menu_[main_ - 1].picks;
    int matches = 0, next = 0;
    for (int step = 1; step <= Picks(); ++step) {
      // Starts behind the current pick, wraps, and reaches the current one last: with three picks
      // and sub_ at 2 the order is 3, 1, 2. When several picks share a letter, repeating it
      // therefore steps through them without choosing.
      const int i = (sub_ - 1 + step) % Picks() + 1;
      if (HotKeyOf(picks[i - 1]) == letter) {
        ++matches;
        if (next == 0) next = i;
      }
    }
    if (next == 0) return false;
    sub_ = next;
    return matches == 1;
  }

  int HeadingByLetter(unsigned char letter) const {
    // A title without a capital has hot key 0, and a key without a character also arrives as 0.
    // This test keeps the two from matching.
    if (letter < 'A' || letter > 'Z') return 0;
    for (int i = 1; i <= Count(menu_); ++i)
      if (HotKeyOf(menu_[i - 1].title) == letter) return i;
    return 0;
  }

  // Returns 1 for a choice, 0 to go on, -1 for the end of the menu.
  int OnMouse(const InputEvent& e) {
    // Takes the same path as Esc, so it closes an open pull-down first and leaves the menu only
    // from the bare bar.
    if (e.buttons & 2) return OnKey(kEscKey);
    if (!(e.buttons & 1)) return 0;
    if (e.row == set_.bar_row) {
      for (int i = 1; i <= Count(menu_); ++i) {
        const int x = HeadingColumn(menu_, set_, i);
        if (e.col >= x && e.col < x + static_cast<int>(menu_[i - 1].title.size())) {
          OpenHeading(i);
          return 0;
        }
      }
      return 0;
    }
    if (open_) {
      MenuRect r = PullDownRect(menu_, set_, main_);
      // The strict comparisons leave out the frame, so the row always gives a valid pick: y1 + 1
      // is the first and y2 - 1 the last.
      if (e.col > r.x1 && e.col < r.x2 && e.row > r.y1 && e.row < r.y2) {
        sub_ = e.row - r.y1;
        return 1;
      }
    }
    return 0;
  }

  int OnKey(PcKey k) {
    const int n = Count(menu_);
    // Tested first so that Alt with a letter changes the heading even while a pull-down is open. A
    // letter that no heading has is swallowed.
    if (unsigned char alt = AltLetter(k)) {
      if (int h = HeadingByLetter(alt)) OpenHeading(h);
      return 0;
    }
    if (k == kLeftKey || k == kRightKey) {
      main_ = k == kRightKey ? main_ % n + 1 : (main_ + n - 2) % n + 1;
      // The new heading may have fewer picks, so the old position cannot be kept.
      if (open_) sub_ = 1;
      return 0;
    }
    if (!open_) {
      if (k == kHomeKey) main_ = 1;
      else if (k == kEndKey) main_ = n;
      else if (k == kDownKey || k == kEnterKey) OpenHeading(main_);
      else if (k == kEscKey) return -1;
      else if (int h = HeadingByLetter(UpperChar(k))) OpenHeading(h);
      return 0;
    }
    const int p = Picks();
    // In an open pull-down Esc only closes it; another Esc is needed to leave the menu.
    if (k == kDownKey) sub_ = sub_ % p + 1;
    else if (k == kUpKey) sub_ = (sub_ + p - 2) % p + 1;
    else if (k == kHomeKey) sub_ = 1;
    else if (k == kEndKey) sub_ = p;
    else if (k == kEnterKey) return 1;
    else if (k == kEscKey) open_ = false;
    else if (unsigned char c = UpperChar(k); c >= 'A' && c <= 'Z') return PickByLetter(c) ? 1 : 0;
    return 0;
  }

  bool Loop() {
    for (;;) {
      Draw();
      InputEvent e = tk_.screen().NextEvent();
      const int r = e.kind == InputEvent::Kind::kMouse ? OnMouse(e) : OnKey(e.key);
      if (r != 0) {
        // The event may have moved the highlight, and the loop draws only before waiting, so the
        // final state is drawn here.
        Draw();
        return r > 0;
      }
    }
  }

  Toolkit& tk_;
  CellScreen& s_;
  const std::vector<MenuHeading>& menu_;
  const MenuSettings& set_;
  // Initialised from s_, so it has to stay declared after it.
  const CellScreen::Snapshot base_;
  int main_ = 1;
  int sub_ = 0;
  bool open_ = false;
};

}  // namespace

// One leading backslash starts a heading, two alone end the menu, and other strings are picks of
// the latest heading. The strings "\File", "Open", "Save" give one heading, File, with two picks.
// Picks before the first heading are dropped.
std::vector<MenuHeading> ParseMenu(const std::vector<std::string>& definition) {
  std::vector<MenuHeading> menu;
  for (size_t i = 0; i < definition.size() && i < kMaxStrings; ++i) {
    // Cut before the backslash is removed, so a heading's title keeps at most 29 characters.
    std::string item = definition[i].substr(0, kMaxLength);
    if (item == "\\\\") break;
    if (!item.empty() && item[0] == '\\') {
      menu.push_back(MenuHeading{item.substr(1), {}});
    } else if (!menu.empty()) {
      menu.back().picks.push_back(item);
    }
  }
  // Headings without picks go, which keeps the pick count used for wrapping above zero.
  std::erase_if(menu, [](const MenuHeading& h) { return h.picks.empty(); });
  return menu;
}

// The first ASCII capital anywhere in the text, so "eXit" answers to X.
unsigned char HotKeyOf(std::string_view text) {
  for (char c : text)
    if (c >= 'A' && c <= 'Z') return static_cast<unsigned char>(c);
  return 0;
}

// With first_column 3, gap 2 and a first title "File", the second heading starts at 3 + 4 + 2 = 9.
int HeadingColumn(const std::vector<MenuHeading>& menu, const MenuSettings& settings, int main) {
  int x = settings.first_column;
  for (int i = 1; i < main && i <= Count(menu); ++i)
    x += static_cast<int>(menu[i - 1].title.size()) + settings.gap;
  return x;
}

MenuRect PullDownRect(const std::vector<MenuHeading>& menu, const MenuSettings& settings,
                      int main) {
  if (main < 1 || main > Count(menu)) return {};
  const MenuHeading& h = menu[main - 1];
  size_t width = 0;
  for (const std::string& p : h.picks) width = std::max(width, p.size());
  MenuRect r;
  // Explicit left edges apply to as many headings as the list holds; later ones are placed
  // relative to their title.
  r.x1 = main <= static_cast<int>(settings.pull_left.size())
             ? settings.pull_left[main - 1]
             : HeadingColumn(menu, settings, main) - 3;
  // Leaves room for the frame and one blank on each side: with x1 = 4 and a longest pick of 5, the
  // text fills columns 6 to 10 and the right edge is 12.
  r.x2 = r.x1 + static_cast<int>(width) + 3;
  r.y1 = settings.pull_top;
  r.y2 = r.y1 + static_cast<int>(h.picks.size()) + 1;
  return r;
}

bool PullMenu(Toolkit& tk, const std::vector<std::string>& definition,
              const MenuSettings& settings, int& main_pick, int& sub_pick) {
  const std::vector<MenuHeading> menu = ParseMenu(definition);
  if (menu.empty()) {
    // Zero in both means that nothing was chosen, the same result as leaving the menu.
    main_pick = sub_pick = 0;
    return false;
  }
  return MenuRun(tk, menu, settings).Run(main_pick, sub_pick);
}

}  // namespace vdx::tui
