/*
 * Draws the shared screen pieces straight to the console and reads the answers typed under them.
 * OptionLine collects the offered keys in the caller's KeySet, while ReadAnswer takes its own list
 * of answers, so the caller must keep the two in step. Nothing is stored here between calls.
 */
#include "console/title_box.h"

#include "platform/cp437.h"
#include "platform/door_strings.h"

namespace vdx {

void TitleBox(Console& console, std::string_view title) {
  using namespace pc;
  console.ClearScreen();
  const std::string header = "-=|=- " + std::string(title) + " -=|=-";
  if (console.ansi_mode()) {
    // 78 "═" between the corners fill each border row; the sides sit on row 2.
    std::string bar;
    for (int i = 0; i < 78; ++i) bar += Cp437FromUtf8("═");
    console.Print(kBlack, kLightBlue, false, Cp437FromUtf8("╔") + bar + Cp437FromUtf8("╗"));
    console.Print(kBlack, kLightBlue, false, Cp437FromUtf8("║"));
    console.AnsiGoto(2, 80);
    console.Print(kBlack, kLightBlue, false, Cp437FromUtf8("║"));
    // The right side stands in column 80, so the bottom border follows on row 3 without a line
    // end.
    console.Print(kBlack, kLightBlue, false, Cp437FromUtf8("╚") + bar + Cp437FromUtf8("╝"));
    // Back inside the frame: 78 columns from column 2 end at column 79, leaving both sides intact.
    console.AnsiGoto(2, 2);
    console.PrintLn(kBlack, kLightGreen, false, Centre(header, 78));
    console.NewLine();
    console.NewLine();
    return;
  }
  console.Print(kBlack, kLightBlue, false, Replicate(80, '='));
  console.PrintLn(kBlack, kWhite, false, Centre(header, 80));
  console.Print(kBlack, kLightBlue, false, Replicate(80, '='));
  console.NewLine();
}

void OptionLine(Console& console, int indent, std::string_view text, KeySet* keys) {
  using namespace pc;
  if (indent > 0) console.Print(kBlack, kWhite, false, Replicate(indent, ' '));
  console.Print(kBlack, kYellow, false, "(");
  console.Print(kBlack, kLightCyan, false, text.substr(0, 1));
  console.Print(kBlack, kYellow, false, ")");
  // substr(1) on an empty text would throw, hence the test.
  console.PrintLn(kBlack, kCyan, false, text.empty() ? text : text.substr(1));
  if (!text.empty()) keys->set(static_cast<unsigned char>(text[0]));
}

// Answers must be capitals: a typed "y" is compared as "Y". An empty list never returns.
unsigned char ReadAnswer(Console& console, std::string_view answers) {
  for (;;) {
    const unsigned char key = UpCase(console.GetKey());
    if (key != 0 && answers.find(static_cast<char>(key)) != std::string_view::npos) return key;
  }
}

std::string InputField(Console& console, int width) {
  using namespace pc;
  console.Print(kBlack, kYellow, false, "(");
  console.Print(kBlack, kLightCyan, false, Replicate(width, '-'));
  console.PrintLn(kBlack, kYellow, false, ")");
  // This blank puts typing under the first dash, in column 2.
  console.Print(kBlack, kWhite, false, " ");
  return console.InputLine("", kInputUpper, width);
}

void PrintCentred(Console& console, int foreground, bool blink, std::string_view text,
                  bool line_end) {
  const std::string centred = Centre(text, 80);
  if (line_end) {
    console.PrintLn(pc::kBlack, foreground, blink, centred);
  } else {
    console.Print(pc::kBlack, foreground, blink, centred);
  }
}

}  // namespace vdx
