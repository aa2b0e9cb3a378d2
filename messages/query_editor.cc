#include "messages/query_editor.h"

#include <optional>

#include "console/console.h"
#include "messages/message_writer.h"
#include "platform/door_strings.h"
#include "platform/pc_colour.h"
#include "platform/proper_case.h"
#include "records/session_values.h"

namespace vdx {
namespace {

// The most of an old line that Edit hands to the console's editor as its carry.
constexpr int kWrapCarryMax = 35;
constexpr int kTabWidth = 5;
// The 60 is written out here and in Run's heading; a change of kQueryLinesMax needs both texts
// changed too.
constexpr char kFullNotice[] = "Message is full: 60 lines is the most it can hold.";
constexpr char kEmptyNotice[] = "There are no lines in the message yet.";

// One session of the editor over the writer's text buffer.
class QueryEditor {
 public:
  QueryEditor(DoorContext& door, MessageWriter& writer)
      : door_(door), console_(door.console()), writer_(writer) {}

  MenuActions::QueryMessageResult Run() {
    console_.ClearScreen();
    console_.PrintLn(OnBlack(pc::kLightGrey), "Posting Message In Local Message Area.");
    console_.NewLine();
    console_.Print(OnBlack(pc::kYellow), "From   : ");
    console_.PrintLn(OnBlack(pc::kCyan), ProperCase(door_.session().caller_name));
    console_.Print(OnBlack(pc::kYellow), "To     : ");
    console_.PrintLn(OnBlack(pc::kCyan), ProperCase(door_.SysopAddress()));
    console_.Print(OnBlack(pc::kYellow), "Subject: ");
    console_.SetColour(OnBlack(pc::kCyan));
    // Goes straight into the writer, so the earlier subject is replaced even when the caller
    // enters nothing and the session ends here.
    writer_.subject() = console_.InputLine("", kInputAny, kQuerySubjectMax);
    if (writer_.subject().empty()) return {};

    console_.ClearScreen();
    console_.PrintLn(OnBlack(pc::kLightRed),
                     Centre("Begin your message now.  Words are wrapped automatically, blank line",
                            78));
    console_.PrintLn(OnBlack(pc::kLightRed),
                     Centre("to end.  Max of 60 lines, 70 characters per line.", 78));
    console_.NewLine();
    GuideLine();
    count_ = 0;
    for (int i = 1; i < kMessageLines; ++i) writer_.line(i).clear();
    // Keeps a carry from earlier input out of the first line.
    console_.editor().SetWrapCarry("");
    EnterLines();
    const bool saved = Menu();
    // Done after the menu so that List and Edit work on plain text, and for abandoned messages
    // too. A line of 70 characters becomes 71 with its CR; the cut would take the CR off only from
    // 80 characters on.
    for (int i = 1; i <= count_; ++i) {
      writer_.line(i) = (writer_.line(i) + "\r").substr(0, kMessageLineMax);
    }
    // A save is not refused for an empty message, so saved may come with a count of 0.
    return {saved, writer_.subject(), count_};
  }

 private:
  // " 9 : " or " 10: ", in green, so the text starts in column 6 either way.
  void Prefix(int number, int digits_of) {
    console_.Print(OnBlack(pc::kGreen),
                   " " + NumberText(number) + (digits_of < 10 ? " : " : ": "));
  }
  void GuideLine() {
    // Four spaces and the bracket fill five columns, so the dashes begin in column 6 and show how
    // wide a line may be.
    console_.PrintLn(OnBlack(pc::kYellow), "    (" + std::string(kQueryLineWidth, '-') + ")");
  }
  std::string ReadLine() { return console_.InputWrap(kQueryLineWidth, kTabWidth, pc::kWhite); }
  void Notice(std::string_view text) {
    console_.NewLine();
    console_.PrintLn(OnBlack(pc::kLightRed), text);
  }

  // Lines after the last until an empty one. A full message still reads the line after its
  // last, and drops it: what the caller types on goes into a line, never to the menu.
  void EnterLines() {
    for (;;) {
      Prefix(count_ + 1, count_ + 1);
      std::string line = ReadLine();
      // The empty line only ends the entry; it is not stored and count_ does not change.
      if (line.empty()) break;
      // Tested after the read: with 60 lines held, a 61st is asked for, and text typed there
      // brings the notice while an empty line ends quietly.
      if (count_ == kQueryLinesMax) {
        Notice(kFullNotice);
        break;
      }
      writer_.line(++count_) = std::move(line);
    }
    // Whatever was carried over from the last line, a dropped one included, must not turn up in
    // the next line read.
    console_.editor().SetWrapCarry("");
  }

  // Asks until the answer is a number from low to high; std::nullopt for an empty answer.
  std::optional<int> AskNumber(const std::string& question, int low, int high) {
    for (;;) {
      console_.Print(OnBlack(pc::kLightGreen), question);
      // Two characters are enough for every line number up to 60.
      const std::string answer = console_.InputLine("", kInputAny, 2);
      if (answer.empty()) return std::nullopt;
      int number = 0;
      // A character that is no digit makes the number negative, and later digits cannot bring it
      // back: "5x" ends at -1000, "x5" at -9995. Both lie below low, so the question is asked
      // again.
      for (char c : answer) number = c >= '0' && c <= '9' ? number * 10 + (c - '0') : -1000;
      if (number >= low && number <= high) return number;
    }
  }
  // Only the text of the question; the same bounds must be passed to AskNumber, which does the
  // checking.
  std::string Range(int low) { return NumberText(low) + "-" + NumberText(count_); }

  // Y or N from the keys.
  unsigned char YesOrNo() {
    for (;;) {
      const unsigned char key = UpCase(console_.GetKey());
      if (key == 'Y' || key == 'N') return key;
    }
  }

  // The command menu; true when the caller saved, false when the message was abandoned.
  bool Menu() {
    for (;;) {
      console_.NewLine();
      console_.PrintLn(OnBlack(pc::kYellow),
                       "Functions available : (" + NumberText(count_) + " lines)");
      console_.PrintLn(OnBlack(pc::kLightCyan),
                       " (D) Delete         (E) Edit Line         (S) Save");
      console_.PrintLn(OnBlack(pc::kLightCyan),
                       " (C) Continue       (L) List Message      (I) Insert Text ");
      console_.PrintLn(OnBlack(pc::kLightCyan), " (Q) Quit Message ");
      console_.NewLine();
      console_.Print(OnBlack(pc::kLightGreen), "Enter Choice : ");
      const char* name = nullptr;
      unsigned char key = 0;
      // CommandName is the filter as well as the echo: a key it has no name for is passed over. A
      // new command needs a name there and a case below, or its key would fall into the default
      // and save.
      while (name == nullptr) {
        key = UpCase(console_.GetKey());
        name = CommandName(key);
      }
      console_.Print(OnBlack(pc::kWhite), name);
      switch (key) {
        case 'C': Continue(); break;
        case 'L': List(); break;
        case 'E': Edit(); break;
        case 'I': Insert(); break;
        case 'D': Delete(); break;
        case 'Q':
          // A declined quit leaves the text as it was and shows the menu again.
          if (Quit()) return false;
          break;
        default:  // 'S'
          return true;
      }
    }
  }

  static const char* CommandName(unsigned char key) {
    switch (key) {
      case 'C': return "Continue";
      case 'D': return "Delete";
      case 'E': return "Edit Line";
      case 'I': return "Insert Text";
      case 'L': return "List Message";
      case 'Q': return "Quit/Abort Message";
      case 'S': return "Saving Message...";
      default: return nullptr;
    }
  }

  void Continue() {
    // Checked here because EnterLines would first ask for a line that it then has to drop.
    if (count_ >= kQueryLinesMax) return Notice(kFullNotice);
    console_.NewLine();
    console_.NewLine();
    GuideLine();
    EnterLines();
  }

  void List() {
    console_.NewLine();
    console_.NewLine();
    GuideLine();
    for (int i = 1; i <= count_; ++i) {
      Prefix(i, i);
      console_.PrintLn(OnBlack(pc::kWhite), writer_.line(i));
    }
    console_.NewLine();
  }

  void Edit() {
    if (count_ == 0) return Notice(kEmptyNotice);
    console_.NewLine();
    const std::optional<int> line =
        AskNumber("Which Line would you like to edit (" + Range(1) + ") : ", 1, count_);
    if (!line) return;
    console_.NewLine();
    console_.NewLine();
    GuideLine();
    Prefix(*line, *line);
    // Must be set before ReadLine, which starts from the carry. For a line of 50 characters the
    // first 35 are handed over.
    console_.editor().SetWrapCarry(std::string_view(writer_.line(*line)).substr(0, kWrapCarryMax));
    // The result replaces the whole line. An empty one is stored as a blank line and count_ stays,
    // so this is a way to get a blank line into the message.
    writer_.line(*line) = ReadLine();
    console_.editor().SetWrapCarry("");
  }

  void Insert() {
    if (count_ == 0) return Notice(kEmptyNotice);
    if (count_ >= kQueryLinesMax) return Notice(kFullNotice);
    console_.NewLine();
    std::optional<int> at = AskNumber("Start Insert at which line (" + Range(1) + ") : ", 1, count_);
    if (!at) return;
    int i = *at;
    console_.NewLine();
    console_.NewLine();
    GuideLine();
    // New lines go in before the chosen one; adding after the last line is Continue's work. The
    // test keeps k + 1 below within kQueryLinesMax.
    while (count_ < kQueryLinesMax) {
      Prefix(i, count_ + 1);
      std::string line = ReadLine();
      // Read before anything is moved, so ending the insert leaves no gap.
      if (line.empty()) break;
      // From the last line down, so no line is overwritten before it has moved. Inserting at 3 of
      // 5 lines moves 5 to 6, 4 to 5 and 3 to 4; the next insert goes in at 4.
      for (int k = count_; k >= i; --k) writer_.line(k + 1) = std::move(writer_.line(k));
      writer_.line(i) = std::move(line);
      ++count_;
      ++i;
    }
    if (count_ == kQueryLinesMax) Notice(kFullNotice);
    console_.editor().SetWrapCarry("");
  }

  void Delete() {
    if (count_ == 0) return Notice(kEmptyNotice);
    console_.NewLine();
    const std::optional<int> first =
        AskNumber("First Line to Delete  (" + Range(1) + ") : ", 1, count_);
    if (!first) return;
    // Asked from the first line on, so the range has at least one line and removed is never below
    // 1.
    const std::optional<int> last =
        AskNumber("Last Line to Delete  (" + Range(*first) + ") : ", *first, count_);
    if (!last) return;
    console_.NewLine();
    console_.Print(OnBlack(pc::kLightRed), "Delete Lines " + NumberText(*first) + " to " +
                                               NumberText(*last) + " ? (Y/N) : ");
    if (YesOrNo() != 'Y') return;
    const int removed = *last - *first + 1;
    // From the lowest line up, the reverse of Insert, for the same reason. Deleting 3 to 5 of 10
    // lines moves 6 to 10 into 3 to 7, and count_ becomes 7.
    for (int k = *last + 1; k <= count_; ++k) writer_.line(k - removed) = std::move(writer_.line(k));
    // Moved-from strings have no certain contents, and deleting the last lines moves nothing at
    // all, so the freed places are emptied here.
    for (int k = count_ - removed + 1; k <= count_; ++k) writer_.line(k).clear();
    count_ -= removed;
  }

  // True when the caller confirms abandoning the message.
  bool Quit() {
    console_.NewLine();
    console_.Print(OnBlack(pc::kLightRed), "Quit/Abort Message (Y/N) : ");
    if (YesOrNo() != 'Y') return false;
    console_.NewLine();
    console_.NewLine();
    console_.PrintLn(OnBlack(pc::kLightRed), "Message Aborted...");
    return true;
  }

  DoorContext& door_;
  Console& console_;
  MessageWriter& writer_;
  // Stays between 0 and kQueryLinesMax; each command that adds or removes lines must keep it in
  // step with the buffer.
  int count_ = 0;
};

}  // namespace

// Each call makes a new editor, so no line count is left from an earlier message; the text itself
// remains in writer for the caller.
MenuActions::QueryMessageResult EditQueryMessage(DoorContext& door, MessageWriter& writer) {
  return QueryEditor(door, writer).Run();
}

}  // namespace vdx
