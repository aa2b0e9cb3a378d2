#include "platform/key_decoder.h"

#include <algorithm>

#include "platform/cp437.h"

namespace vdx {
namespace {

constexpr unsigned char kEsc = 27;
constexpr size_t kLongestSequence = 32;  // longer unfinished sequences are garbage

InputEvent KeyEvent(PcKey key) {
  InputEvent e;
  e.key = key;
  return e;
}

// Modifier sets as xterm reports them: parameter - 1 is a bit set.
struct Mods {
  bool shift = false, alt = false, ctrl = false;
};
Mods ModsFromParam(int param) {
  Mods m;
  if (param < 2) return m;
  int bits = param - 1;
  m.shift = bits & 1;
  m.alt = (bits & 2) || (bits & 8);  // Meta counts as Alt
  m.ctrl = bits & 4;
  return m;
}

enum class Nav { kUp, kDown, kRight, kLeft, kHome, kEnd, kPgUp, kPgDn, kIns, kDel };

// The PC scan codes of the cursor block: plain (and Shift), Ctrl, Alt.
unsigned char NavScan(Nav nav, Mods m) {
  struct Row {
    unsigned char plain, ctrl, alt;
  };
  static constexpr Row kRows[] = {
      {scan::kUp, 141, 152},   {scan::kDown, 145, 160}, {scan::kRight, 116, 157},
      {scan::kLeft, 115, 155}, {scan::kHome, 119, 151}, {scan::kEnd, 117, 159},
      {scan::kPgUp, 132, 153}, {scan::kPgDn, 118, 161}, {scan::kIns, 146, 162},
      {scan::kDel, 147, 163},
  };
  const Row& r = kRows[static_cast<int>(nav)];
  return m.ctrl ? r.ctrl : m.alt ? r.alt : r.plain;
}

// The PC scan code of function key n (1-12) with modifiers.
unsigned char FunctionScan(int n, Mods m) {
  if (n <= 10) {
    int base = m.shift ? 84 : m.ctrl ? 94 : m.alt ? 104 : scan::kF1;
    return static_cast<unsigned char>(base + n - 1);
  }
  int base = m.shift ? 135 : m.ctrl ? 137 : m.alt ? 139 : 133;
  return static_cast<unsigned char>(base + n - 11);
}

// The scan code of Alt + a digit, "-" or "="; 0 for anything else.
unsigned char AltDigitScan(unsigned char c) {
  if (c >= '1' && c <= '9') return static_cast<unsigned char>(120 + c - '1');
  if (c == '0') return 129;
  if (c == '-') return 130;
  if (c == '=') return 131;
  return 0;
}

// A character key reported with modifiers (xterm's modifyOtherKeys, kitty's CSI u).
std::optional<InputEvent> ModifiedChar(int code, Mods m) {
  switch (code) {
    case 13:
      if (m.ctrl) return KeyEvent(CharKey(10));
      if (m.alt) return KeyEvent(ExtKey(28));
      return KeyEvent(CharKey(13));
    case 9:
      if (m.shift) return KeyEvent(ExtKey(scan::kShiftTab));
      if (m.ctrl) return KeyEvent(ExtKey(148));
      if (m.alt) return KeyEvent(ExtKey(165));
      return KeyEvent(CharKey(9));
    case 27:
      return KeyEvent(CharKey(27));
    case 8:
    case 127:
      return KeyEvent(CharKey(8));
  }
  if (code <= 0 || code > 0x10FFFF) return std::nullopt;
  if (code < 128) {
    auto c = static_cast<unsigned char>(code);
    if (m.alt) {
      unsigned char s = scan::AltScanFor(static_cast<char>(c));
      if (!s) s = AltDigitScan(c);
      return s ? std::optional(KeyEvent(ExtKey(s))) : std::nullopt;
    }
    if (m.ctrl && ((c >= 'a' && c <= 'z') || (c >= '@' && c <= '_'))) {
      return KeyEvent(CharKey(c & 0x1F));
    }
    return KeyEvent(CharKey(c));
  }
  std::string utf8;
  AppendUtf8(utf8, static_cast<char32_t>(code));
  std::string cp = Cp437FromUtf8(utf8);
  return KeyEvent(CharKey(static_cast<unsigned char>(cp.empty() ? '?' : cp[0])));
}

// A mouse report; button_code as xterm sends it (already without the X10 offset of 32).
std::optional<InputEvent> MouseEvent(int button_code, int col, int row, bool pressed) {
  if (button_code & 64) {  // wheel
    if (!pressed) return std::nullopt;
    return KeyEvent(ExtKey((button_code & 1) ? scan::kDown : scan::kUp));
  }
  InputEvent e;
  e.kind = InputEvent::Kind::kMouse;
  e.col = col;
  e.row = row;
  static constexpr int kBit[4] = {1, 4, 2, 0};  // left, middle, right, none
  e.buttons = kBit[button_code & 3];
  e.pressed = pressed && e.buttons != 0;
  return e;
}

}  // namespace

int Utf8SequenceLength(unsigned char lead) {
  if (lead < 0x80) return 1;
  if (lead >= 0xC2 && lead <= 0xDF) return 2;
  if (lead >= 0xE0 && lead <= 0xEF) return 3;
  if (lead >= 0xF0 && lead <= 0xF4) return 4;
  return 0;
}

void Utf8InputDecoder::Feed(std::string_view in, std::string* out) {
  for (char ch : in) {
    auto b = static_cast<unsigned char>(ch);
    if (!partial_.empty()) {
      if ((b & 0xC0) == 0x80) {
        partial_.push_back(ch);
        if (partial_.size() == need_) {
          *out += Cp437FromUtf8(partial_);
          partial_.clear();
        }
        continue;
      }
      out->push_back('?');  // cut short by a byte that does not continue it
      partial_.clear();
    }
    int len = Utf8SequenceLength(b);
    if (len == 1) {
      out->push_back(ch);
    } else if (len == 0) {
      out->push_back('?');
    } else {
      partial_.push_back(ch);
      need_ = static_cast<size_t>(len);
    }
  }
}

std::vector<KeyBinding> TerminfoKeyBindings(
    const std::function<const char*(const char*)>& lookup) {
  struct Cap {
    const char* name;
    PcKey key;
  };
  static const Cap kCaps[] = {
      {"kf1", ExtKey(scan::kF1)},    {"kf2", ExtKey(scan::kF2)},   {"kf3", ExtKey(scan::kF3)},
      {"kf4", ExtKey(scan::kF4)},    {"kf5", ExtKey(scan::kF5)},   {"kf6", ExtKey(scan::kF6)},
      {"kf7", ExtKey(scan::kF7)},    {"kf8", ExtKey(scan::kF8)},   {"kf9", ExtKey(scan::kF9)},
      {"kf10", ExtKey(scan::kF10)},  {"kf11", ExtKey(133)},        {"kf12", ExtKey(134)},
      {"kcuu1", ExtKey(scan::kUp)},  {"kcud1", ExtKey(scan::kDown)},
      {"kcub1", ExtKey(scan::kLeft)}, {"kcuf1", ExtKey(scan::kRight)},
      {"khome", ExtKey(scan::kHome)}, {"kend", ExtKey(scan::kEnd)},
      {"kpp", ExtKey(scan::kPgUp)},  {"knp", ExtKey(scan::kPgDn)},
      {"kich1", ExtKey(scan::kIns)}, {"kdch1", ExtKey(scan::kDel)},
      {"kcbt", ExtKey(scan::kShiftTab)}, {"kent", CharKey(13)},
      {"ka1", ExtKey(scan::kHome)},  {"ka3", ExtKey(scan::kPgUp)},
      {"kc1", ExtKey(scan::kEnd)},   {"kc3", ExtKey(scan::kPgDn)},
      {"kbs", CharKey(8)},
  };
  std::vector<KeyBinding> out;
  for (const Cap& cap : kCaps) {
    const char* s = lookup(cap.name);
    if (s == nullptr || s[0] != kEsc || s[1] == 0) continue;
    out.push_back({s, cap.key});
  }
  return out;
}

std::vector<KeyBinding> FallbackKeyBindings() {
  return {
      {"\x1b[[A", ExtKey(scan::kF1)}, {"\x1b[[B", ExtKey(scan::kF2)},
      {"\x1b[[C", ExtKey(scan::kF3)}, {"\x1b[[D", ExtKey(scan::kF4)},
      {"\x1b[[E", ExtKey(scan::kF5)},
  };
}

KeyDecoder::KeyDecoder(std::vector<KeyBinding> bindings, bool utf8)
    : bindings_(std::move(bindings)), utf8_(utf8) {}

void KeyDecoder::Feed(std::string_view bytes, int64_t now_ms) {
  bytes_.append(bytes);
  arrived_.insert(arrived_.end(), bytes.size(), now_ms);
}

// The bytes from the front that arrived together: each within kEscDelayMs of the one before.
// A key typed after a pause is never part of the sequence before it.
size_t KeyDecoder::BurstLength() const {
  size_t n = bytes_.empty() ? 0 : 1;
  while (n < bytes_.size() && arrived_[n] - arrived_[n - 1] <= kEscDelayMs) ++n;
  return n;
}

int64_t KeyDecoder::BurstDue() const { return arrived_[BurstLength() - 1] + kEscDelayMs; }

int KeyDecoder::MsUntilDue(int64_t now_ms) const {
  if (bytes_.empty()) return -1;
  return static_cast<int>(std::max<int64_t>(0, BurstDue() - now_ms));
}

std::optional<InputEvent> KeyDecoder::Next(int64_t now_ms) {
  while (!bytes_.empty()) {
    size_t burst = BurstLength();
    bool final = burst < bytes_.size() || now_ms >= BurstDue();
    Step step = Decode(burst, final);
    if (step.need_more && !final) return std::nullopt;
    size_t used = std::max<size_t>(1, std::min(step.consumed, bytes_.size()));
    bytes_.erase(0, used);
    arrived_.erase(arrived_.begin(), arrived_.begin() + static_cast<long>(used));
    if (step.event) return step.event;
  }
  return std::nullopt;
}

// Decodes from the front of the buffer, looking at `available` bytes. With final set no more
// bytes will join them, so a prefix is decided as it stands.
KeyDecoder::Step KeyDecoder::Decode(size_t available, bool final) const {
  auto b = static_cast<unsigned char>(bytes_[0]);
  Step step;
  step.consumed = 1;
  if (b == kEsc) return DecodeEscape(available, final);
  if (b >= 0x80 && utf8_) {
    int len = Utf8SequenceLength(b);
    size_t have = 1;
    while (have < available && have < static_cast<size_t>(len) &&
           (static_cast<unsigned char>(bytes_[have]) & 0xC0) == 0x80) {
      ++have;
    }
    if (len == 0 || (have < static_cast<size_t>(len) && (have < available || final))) {
      step.event = KeyEvent(CharKey('?'));  // malformed or cut short for good
      step.consumed = have;
      return step;
    }
    if (have < static_cast<size_t>(len)) {
      step.need_more = true;
      return step;
    }
    std::string cp = Cp437FromUtf8(std::string_view(bytes_).substr(0, have));
    step.event = KeyEvent(CharKey(static_cast<unsigned char>(cp[0])));
    step.consumed = have;
    return step;
  }
  if (b == 127) b = 8;
  step.event = KeyEvent(CharKey(b));
  return step;
}

KeyDecoder::Step KeyDecoder::DecodeEscape(size_t available, bool final) const {
  std::string_view have = std::string_view(bytes_).substr(0, available);
  Step step;

  // The terminal's own sequences first: the longest that matches, unless a longer one may
  // still follow.
  const KeyBinding* match = nullptr;
  bool longer_possible = false;
  for (const KeyBinding& kb : bindings_) {
    if (kb.sequence.size() <= have.size()) {
      if (have.starts_with(kb.sequence) && (!match || kb.sequence.size() > match->sequence.size())) {
        match = &kb;
      }
    } else if (std::string_view(kb.sequence).starts_with(have)) {
      longer_possible = true;
    }
  }
  if (longer_possible && !final) {
    step.need_more = true;
    return step;
  }
  if (match) {
    step.event = KeyEvent(match->key);
    step.consumed = match->sequence.size();
    return step;
  }

  if (have.size() == 1) {
    if (!final) {
      step.need_more = true;
      return step;
    }
    step.event = KeyEvent(CharKey(kEsc));  // the Esc key on its own
    step.consumed = 1;
    return step;
  }
  auto second = static_cast<unsigned char>(have[1]);
  if (second == '[') return DecodeCsi(available, final);
  if (second == 'O') {
    if (have.size() == 2) {
      if (!final) {
        step.need_more = true;
        return step;
      }
      step.event = KeyEvent(ExtKey(scan::kAltO));
      step.consumed = 2;
      return step;
    }
    auto c = static_cast<unsigned char>(have[2]);
    if (c < 0x40 || c > 0x7E) {  // not a single-shift sequence after all
      step.event = KeyEvent(ExtKey(scan::kAltO));
      step.consumed = 2;
      return step;
    }
    step.consumed = 3;
    Mods none, ctrl;
    ctrl.ctrl = true;
    switch (c) {
      case 'A': step.event = KeyEvent(ExtKey(NavScan(Nav::kUp, none))); break;
      case 'B': step.event = KeyEvent(ExtKey(NavScan(Nav::kDown, none))); break;
      case 'C': step.event = KeyEvent(ExtKey(NavScan(Nav::kRight, none))); break;
      case 'D': step.event = KeyEvent(ExtKey(NavScan(Nav::kLeft, none))); break;
      case 'a': step.event = KeyEvent(ExtKey(NavScan(Nav::kUp, ctrl))); break;
      case 'b': step.event = KeyEvent(ExtKey(NavScan(Nav::kDown, ctrl))); break;
      case 'c': step.event = KeyEvent(ExtKey(NavScan(Nav::kRight, ctrl))); break;
      case 'd': step.event = KeyEvent(ExtKey(NavScan(Nav::kLeft, ctrl))); break;
      case 'H': step.event = KeyEvent(ExtKey(scan::kHome)); break;
      case 'F': step.event = KeyEvent(ExtKey(scan::kEnd)); break;
      case 'P': case 'Q': case 'R': case 'S':
        step.event = KeyEvent(ExtKey(FunctionScan(c - 'P' + 1, none)));
        break;
      case 'M': step.event = KeyEvent(CharKey(13)); break;  // keypad Enter
      case 'j': case 'k': case 'l': case 'm': case 'n': case 'o':
        step.event = KeyEvent(CharKey(static_cast<unsigned char>("*+,-./"[c - 'j'])));
        break;
      default:
        if (c >= 'p' && c <= 'y') step.event = KeyEvent(CharKey(static_cast<unsigned char>('0' + c - 'p')));
        break;
    }
    return step;
  }
  unsigned char alt = scan::AltScanFor(static_cast<char>(second));
  if (!alt) alt = AltDigitScan(second);
  if (alt) {
    step.event = KeyEvent(ExtKey(alt));
    step.consumed = 2;
    return step;
  }
  // Esc followed by something that makes no sequence (another Esc, Enter, a blank): the Esc
  // key, and the next byte is read on its own.
  step.event = KeyEvent(CharKey(kEsc));
  step.consumed = 1;
  return step;
}

// ESC [ parameters final. The parameters are digits and ";", perhaps after one of "<=>?".
KeyDecoder::Step KeyDecoder::DecodeCsi(size_t available, bool final) const {
  // Never more than the longest sequence, so an overlong one is cut at the same byte however
  // its bytes were split into reads.
  std::string_view have = std::string_view(bytes_).substr(0, std::min(available, kLongestSequence));
  Step step;

  // X10 mouse report: ESC [ M and three bytes.
  if (have.size() >= 3 && have[2] == 'M') {
    if (have.size() < 6) {
      step.need_more = !final;
      step.consumed = have.size();
      return step;
    }
    int cb = static_cast<unsigned char>(have[3]) - 32;
    int col = static_cast<unsigned char>(have[4]) - 32;
    int row = static_cast<unsigned char>(have[5]) - 32;
    step.consumed = 6;
    if (cb >= 0 && col > 0 && row > 0) step.event = MouseEvent(cb, col, row, (cb & 3) != 3);
    return step;
  }

  size_t i = 2;
  char prefix = 0;
  if (i < have.size() && have[i] >= '<' && have[i] <= '?') prefix = have[i++];
  std::vector<int> params(1, 0);
  bool had_digit = false;
  for (; i < have.size(); ++i) {
    auto c = static_cast<unsigned char>(have[i]);
    if (c >= '0' && c <= '9') {
      params.back() = std::min(params.back() * 10 + (c - '0'), 1 << 24);
      had_digit = true;
    } else if (c == ';' || c == ':') {
      params.push_back(0);
    } else {
      break;
    }
  }
  if (i >= have.size()) {
    if (!final && have.size() < kLongestSequence) {
      step.need_more = true;
      return step;
    }
    if (have.size() == 2) {  // Esc and "[" typed by hand
      step.event = KeyEvent(CharKey(kEsc));
      step.consumed = 1;
      return step;
    }
    step.consumed = have.size();  // cut off for good: dropped
    return step;
  }
  auto fin = static_cast<unsigned char>(have[i]);
  if (fin < 0x20 || fin > 0x7E) {
    step.consumed = i;  // broken by a control byte: drop it, keep the byte
    return step;
  }
  step.consumed = i + 1;
  int p0 = had_digit ? params[0] : 0;
  int p1 = params.size() > 1 ? params[1] : 1;

  if (prefix == '<') {
    // Cells count from 1: a report outside the screen is dropped, as in the X10 form.
    if ((fin == 'M' || fin == 'm') && params.size() == 3 && params[1] > 0 && params[2] > 0) {
      step.event = MouseEvent(params[0], params[1], params[2], fin == 'M');
    }
    return step;
  }
  if (prefix) return step;  // replies and private forms are not keys

  Mods mods = ModsFromParam(p1);
  auto nav = [&](Nav n) { step.event = KeyEvent(ExtKey(NavScan(n, mods))); };
  switch (fin) {
    case 'A': nav(Nav::kUp); break;
    case 'B': nav(Nav::kDown); break;
    case 'C': nav(Nav::kRight); break;
    case 'D': nav(Nav::kLeft); break;
    case 'a': mods.shift = true; nav(Nav::kUp); break;  // rxvt's Shift + cursor keys
    case 'b': mods.shift = true; nav(Nav::kDown); break;
    case 'c': mods.shift = true; nav(Nav::kRight); break;
    case 'd': mods.shift = true; nav(Nav::kLeft); break;
    case 'H': nav(Nav::kHome); break;
    case 'F': nav(Nav::kEnd); break;
    case 'P': case 'Q': case 'R': case 'S':
      step.event = KeyEvent(ExtKey(FunctionScan(fin - 'P' + 1, mods)));
      break;
    case 'Z': step.event = KeyEvent(ExtKey(scan::kShiftTab)); break;
    case 'u': step.event = ModifiedChar(p0, mods); break;
    case '~': case '^': case '$': case '@': {
      if (fin == '^' || fin == '@') mods.ctrl = true;  // rxvt's own modifier finals
      if (fin == '$' || fin == '@') mods.shift = true;
      if (p0 == 27 && params.size() >= 3) {  // xterm modifyOtherKeys: 27 ; mods ; char
        step.event = ModifiedChar(params[2], mods);
        break;
      }
      switch (p0) {
        case 1: case 7: nav(Nav::kHome); break;
        case 2: nav(Nav::kIns); break;
        case 3: nav(Nav::kDel); break;
        case 4: case 8: nav(Nav::kEnd); break;
        case 5: nav(Nav::kPgUp); break;
        case 6: nav(Nav::kPgDn); break;
        case 11: case 12: case 13: case 14: case 15:
          step.event = KeyEvent(ExtKey(FunctionScan(p0 - 10, mods)));
          break;
        case 17: case 18: case 19: case 20: case 21:
          step.event = KeyEvent(ExtKey(FunctionScan(p0 - 11, mods)));
          break;
        case 23: case 24:
          step.event = KeyEvent(ExtKey(FunctionScan(p0 - 12, mods)));
          break;
      }
      break;
    }
  }
  return step;
}

}  // namespace vdx
