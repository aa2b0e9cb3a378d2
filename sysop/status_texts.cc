#include "sysop/status_texts.h"

#include <algorithm>

#include "platform/door_strings.h"
#include "platform/proper_case.h"
#include "records/session_values.h"

namespace vdx {
namespace {

// Layout 1 pads the caller's name and location together to this many characters.
constexpr int kCallerWidth = 50;
constexpr int kProgramNameWidth = 20;

bool IsLetter(unsigned char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

std::string TrimRight(std::string_view text) {
  const size_t end = text.find_last_not_of(' ');
  return end == std::string_view::npos ? std::string() : std::string(text.substr(0, end + 1));
}

}  // namespace

StatusValues MakeStatusValues(std::string_view baud_text, int minutes_left, int security,
                              const DateTime& now, bool ansi) {
  StatusValues values;
  const std::string first_word(baud_text.substr(0, baud_text.find(' ')));
  values.speed = PadRight(ProperCase(first_word) + " Bps", 10);
  values.minutes = PadRight(NumberText(minutes_left) + " Min", 8);
  values.security = PadRight(NumberText(security), 5);
  values.time = TimeText(now).substr(0, 5);  // hh:mm
  values.ansi = ansi ? "[ANSI]" : std::string(6, ' ');
  return values;
}

std::string ReplaceStatusCodes(std::string_view text, const StatusValues& values) {
  std::string out;
  out.reserve(text.size() + 16);
  for (size_t i = 0; i < text.size(); ++i) {
    const unsigned char next = i + 1 < text.size() ? static_cast<unsigned char>(text[i + 1]) : 0;
    if (text[i] != '~' || !IsLetter(next)) {
      out += text[i];
      continue;
    }
    ++i;
    switch (next) {
      case 'B': out += values.speed; break;
      case 'R': out += values.minutes; break;
      case 'S': out += values.security; break;
      case 'C': out += values.time; break;
      case 'A': out += values.ansi; break;
      default:
        out += '?';
        out += static_cast<char>(next);
        break;
    }
  }
  return out;
}

StatusText StatusText::Coded(std::string_view text) { return StatusText().AddCoded(text); }

StatusText StatusText::Plain(std::string_view text) { return StatusText().AddPlain(text); }

StatusText& StatusText::AddCoded(std::string_view text) {
  if (!text.empty()) pieces_.push_back({std::string(text), true});
  return *this;
}

StatusText& StatusText::AddPlain(std::string_view text) {
  if (!text.empty()) pieces_.push_back({std::string(text), false});
  return *this;
}

StatusText& StatusText::CutTo(int count) {
  size_t left = static_cast<size_t>(std::max(0, count));
  std::vector<Piece> kept;
  for (Piece& piece : pieces_) {
    if (left == 0) break;
    if (piece.text.size() > left) piece.text.resize(left);
    left -= piece.text.size();
    kept.push_back(std::move(piece));
  }
  pieces_ = std::move(kept);
  return *this;
}

int StatusText::Length() const {
  size_t length = 0;
  for (const Piece& piece : pieces_) length += piece.text.size();
  return static_cast<int>(length);
}

std::string StatusText::Render(const StatusValues& values) const {
  std::string out;
  for (const Piece& piece : pieces_) {
    out += piece.coded ? ReplaceStatusCodes(piece.text, values) : piece.text;
    if (out.size() >= static_cast<size_t>(kStatusShownMax)) break;
  }
  if (out.size() > static_cast<size_t>(kStatusShownMax)) out.resize(kStatusShownMax);
  return out;
}

void BuildStatusTexts(const StatusParticulars& p, StatusLayouts* layouts) {
  const std::string location = ProperCase(p.location);
  const int name_length = static_cast<int>(p.caller_name.size() + location.size());
  (*layouts)[0][0] = StatusText::Plain(ProperCase(p.caller_name) + " of " + location)
                         .AddCoded(" at ~B")
                         .AddCoded(Replicate(kCallerWidth - name_length, ' '))
                         .AddCoded("[Line ")
                         .AddPlain(p.this_node)
                         .AddCoded("]")
                         .CutTo(kStatusTextMax);
  const std::string program = TrimRight(p.program_name.substr(0, kProgramNameWidth));
  (*layouts)[0][1] = StatusText::Coded("Security: ~S  Time : ~R     ~A              ")
                         .AddPlain(PadLeft(program, kProgramNameWidth))
                         .CutTo(kStatusTextMax);
  (*layouts)[1][0] =
      StatusText::Coded("BBS Name:   ").AddPlain(ProperCase(p.bbs_name)).CutTo(kStatusTextMax);
  (*layouts)[1][1] =
      StatusText::Coded("Sysop Name: ").AddPlain(ProperCase(p.sysop_name)).CutTo(kStatusTextMax);
}

std::array<StatusText, 2> Layout3Texts(const StatusParticulars& p,
                                       const std::array<uint8_t, 4>& flags, bool snoop) {
  std::array<StatusText, 2> lines;
  lines[0] = StatusText::Coded("Program started on: ")
                 .AddPlain(p.start_date + " at " + p.start_time.substr(0, 5))
                 .AddCoded("   Current Time : ~C   ~R Left")
                 .CutTo(kStatusTextMax);
  StatusText& second = lines[1];
  second = StatusText::Coded("Flags:  ");
  constexpr char kSetNames[] = "ABCD";
  for (int set = 0; set < 4; ++set) {
    if (set > 0) second.AddCoded("  ");
    second.AddCoded(std::string(1, kSetNames[set]) + ":[" + BitText(flags[set]) + "]");
  }
  second.AddCoded(snoop ? "   [Snoop ON]" : "   [Snoop OFF]").CutTo(kStatusTextMax);
  return lines;
}

}  // namespace vdx
