#pragma once
// The texts of the sysop's status line: ten layouts of two lines each, built from the
// caller's and the system's particulars, with codes that are filled in at every redraw:
//
//   ~B  connect speed ("2400 Bps", padded to 10)    ~R  minutes left ("25 Min", padded to 8)
//   ~S  caller's security (padded to 5)             ~C  time of day hh:mm
//   ~A  "[ANSI]" in ANSI mode, else 6 blanks        ~ + any other letter: "?" + the letter
//
// A line is made of pieces: the door's own text, in which the codes are replaced, and text
// that came from the caller or the BBS (names, the page reason), which is shown exactly as it
// stands, so a caller named "~B~B" never turns into speeds and never widens the line. Every
// line is cut to the 79 columns between column 2 and the right edge of the screen.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/clock.h"

namespace vdx {

// The longest layout text, as the sysop sets it; and the columns a line may fill when shown
// (from column 2 to column 80).
constexpr int kStatusTextMax = 78;
constexpr int kStatusShownMax = 79;

// The values the codes stand for at one redraw.
struct StatusValues {
  std::string speed;     // ~B
  std::string minutes;   // ~R
  std::string security;  // ~S
  std::string time;      // ~C
  std::string ansi;      // ~A
};

// The values for a baud text ("2400 BAUD,N,8,1"), the minutes left, the caller's security,
// the time of day and the ANSI mode.
StatusValues MakeStatusValues(std::string_view baud_text, int minutes_left, int security,
                              const DateTime& now, bool ansi);

// The text with its codes replaced by the values. A "~" before anything but a letter stays.
std::string ReplaceStatusCodes(std::string_view text, const StatusValues& values);

// One line of a layout.
class StatusText {
 public:
  StatusText() = default;
  // The door's own text: its codes are replaced when shown.
  static StatusText Coded(std::string_view text);
  // Text from outside (the caller, the BBS): shown as it stands.
  static StatusText Plain(std::string_view text);

  StatusText& AddCoded(std::string_view text);
  StatusText& AddPlain(std::string_view text);
  // Keeps at most the first count characters of the text as written (codes not replaced).
  StatusText& CutTo(int count);

  // The characters as written, codes not replaced.
  int Length() const;
  bool empty() const { return pieces_.empty(); }
  // The line as shown: codes replaced in the door's own pieces, cut to kStatusShownMax.
  std::string Render(const StatusValues& values) const;

 private:
  struct Piece {
    std::string text;
    bool coded = false;
  };
  std::vector<Piece> pieces_;
};

// The particulars that layouts 1 to 3 show.
struct StatusParticulars {
  std::string caller_name;  // as the drop file gives it
  std::string location;
  std::string this_node;     // three digits
  std::string program_name;  // set by the door
  std::string bbs_name;
  std::string sysop_name;
  std::string start_date;    // MM-DD-YY
  std::string start_time;    // hh:mm:ss
};

// The two lines of layouts 1 to 10 (index 0 is layout 1).
using StatusLayouts = std::array<std::array<StatusText, 2>, 10>;

// Fills the two lines of layouts 1 and 2 from the particulars; the others stay as they are.
void BuildStatusTexts(const StatusParticulars& particulars, StatusLayouts* layouts);

// The two lines of layout 3 now: start of the program, time, time left; the caller's flag
// sets A to D (as "X-X-----") and whether the session is echoed on the local screen.
std::array<StatusText, 2> Layout3Texts(const StatusParticulars& particulars,
                                       const std::array<uint8_t, 4>& flags, bool snoop);

}  // namespace vdx
