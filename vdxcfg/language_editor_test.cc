/*
 * Runs the whole editor against a scripted screen and a VENDAX.LAN in the harness's directory,
 * then compares what was shown and what is on disk. Keys and checks are queued before the editor
 * starts and are used up in that order, so a Check between two keys sees the screen as it is at
 * that point. Records are written with a padding the editor does not produce, which tells a
 * rewritten record from an untouched one.
 */
#include "vdxcfg/language_editor.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "records/language_record.h"
#include "tests/testkit/vdxcfg/cfg_test_harness.h"

namespace vdx {
namespace {

using testing::CfgHarness;
using tui::kDownKey;
using tui::kEndKey;
using tui::kEnterKey;
using tui::kEscKey;

constexpr char kPadding = 0x55;  // not what the editor writes, so a rewrite shows

// Builds a 100-byte record: the length byte, the text filled up with zeros to byte 80, then 19
// bytes of kPadding. The text must not exceed 80 characters, or the length byte would count more
// than the field holds.
std::string Record(std::string_view text) {
  std::string r(1, static_cast<char>(text.size()));
  r += text;
  r.resize(81, '\0');
  r.resize(100, kPadding);
  return r;
}

std::string DefaultText(int n) { return "Text number " + std::to_string(n); }

class LanguageEditorTest : public ::testing::Test, public CfgHarness {
 protected:
  // A VENDAX.LAN of count texts; text 1 may be given.
  void WriteLanguageFile(int count, std::string first = "") {
    std::string bytes;
    // An empty first stands for the default text, so text 1 cannot be made empty this way.
    for (int n = 1; n <= count; ++n)
      bytes += Record(n == 1 && !first.empty() ? first : DefaultText(n));
    dir.Write("VENDAX.LAN", bytes);
  }
  std::string RecordOnDisk(int n) const {
    // Record n starts at byte (n - 1) * 100, so record 5 starts at 400.
    return dir.Read("VENDAX.LAN").substr((n - 1) * 100, 100);
  }
  // Whether a record holds text as its string and zero padding (bytes after the text inside
  // the string field carry no meaning).
  static ::testing::AssertionResult Holds(const std::string& record, std::string_view text) {
    // Checked first, because the substr calls below throw when they start beyond the end of the
    // record.
    if (record.size() != 100) return ::testing::AssertionFailure() << "record of " << record.size();
    const size_t length = static_cast<unsigned char>(record[0]);
    if (record.substr(1, length) != text) {
      return ::testing::AssertionFailure() << "holds \"" << record.substr(1, length) << "\"";
    }
    // Bytes 81 to 99, which Record filled with kPadding: zeros here prove that the editor wrote
    // the record.
    if (record.substr(81) != std::string(19, '\0')) {
      return ::testing::AssertionFailure() << "padding not zero";
    }
    return ::testing::AssertionSuccess();
  }
  // The row of the highlighted line (its "»" at column 2), or 0.
  static int HighlightRow(const CellScreen& s) {
    // The list's rows, between the rules on rows 2 and 24.
    for (int row = 3; row <= 23; ++row) {
      if (TextAt(s, 2, row, 1) == "»") return row;
    }
    return 0;
  }
  void Run() {
    const Status st = LanguageEditor(ctx);
    EXPECT_TRUE(st.ok()) << st.message();
    // Anything left over means that the editor ended sooner than the script expected.
    EXPECT_EQ(screen.Pending(), 0u) << "the script was not used up";
  }
};

TEST_F(LanguageEditorTest, MissingFileIsReportedAndNotCreated) {
  Check([](const CellScreen& s) {
    EXPECT_TRUE(Shows(s, 61, 10, " Message ", 14, 1));
    EXPECT_TRUE(Shows(s, 21, 13, "Error opening language file VENDAX.LAN", 7, 0));
    EXPECT_TRUE(Shows(s, 25, 25, "Press [any key] to continue...", 10, 0));
  });
  // A single key closes the box and must also end the editor, as no list follows.
  Keys({CharKey('x')});
  Run();
  EXPECT_FALSE(FileExists(dir.File("VENDAX.LAN")));
}

TEST_F(LanguageEditorTest, ListShowsTheTextsInAScrollingBox) {
  WriteLanguageFile(30, std::string(78, 'L'));
  Check([](const CellScreen& s) {
    EXPECT_TRUE(Shows(s, 26, 1, "VENDAX; Language Text Editor", 11, 0));
    // The line fills columns 2 to 79: the marker, two blanks, 74 characters and the closing
    // marker. Four of the 78 characters are therefore not shown.
    EXPECT_TRUE(Shows(s, 2, 3, "»  " + std::string(74, 'L') + "«", 0, 7));
    EXPECT_TRUE(Shows(s, 2, 4, "   Text number 2", 7, 0));
    // Rows 3 to 23 hold 21 texts, text n on row n + 2 until the list scrolls.
    EXPECT_TRUE(Shows(s, 2, 23, "   Text number 21", 7, 0));
    EXPECT_EQ(s.At(3, 80).ch, 0xB3);  // nothing above: the border
    EXPECT_EQ(s.At(23, 80).ch, 25);   // more below
    EXPECT_TRUE(Shows(s, 1, 25, "Enter-", 14, 0));
    EXPECT_TRUE(Shows(s, 7, 25, "Edit", 7, 0));
    EXPECT_TRUE(Shows(s, 13, 25, "ESC-", 14, 0));
    EXPECT_TRUE(Shows(s, 17, 25, "Exit", 7, 0));
  });
  Keys({kEndKey});
  Check([](const CellScreen& s) {
    // With text 30 on row 23, row 3 holds text 10, so there are now texts above.
    EXPECT_EQ(s.At(3, 80).ch, 24);
    EXPECT_TRUE(Shows(s, 2, 23, "»  Text number 30", 0, 7));
  });
  Keys({kEscKey});
  Run();
}

TEST_F(LanguageEditorTest, EndingTheFieldWritesTheRecordAndMovesOn) {
  struct Case {
    const char* what;
    std::vector<PcKey> before;  // keys before Enter
    int text;                   // the text edited
    const char* typed;          // nullptr: nothing typed
    PcKey end;                  // the key that ends the field
    bool kept;                  // the text on disk is the old one
    int text_row;               // the edited text's row
    int highlight_row;          // where the highlight is afterwards
  };
  // Text 5 is on row 7 and the highlight goes on to 8. Text 30 is the last, so the highlight stays
  // on row 23. In the last case Esc drops what was typed but still moves the highlight, from row 5
  // to 6.
  const Case cases[] = {
      {"text 5 unchanged", {kDownKey, kDownKey, kDownKey, kDownKey}, 5, nullptr, kEnterKey, true,
       7, 8},
      {"text 30 stays", {kEndKey}, 30, nullptr, kEnterKey, true, 23, 23},
      {"text 2 retyped", {kDownKey}, 2, "Zahlungsart wählen", kEnterKey, false, 4, 5},
      {"text 3 typed over, Esc", {kDownKey, kDownKey}, 3, "Thrown away", kEscKey, true, 5, 6},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    WriteLanguageFile(30);
    const std::string before = dir.Read("VENDAX.LAN");
    for (PcKey k : c.before) Keys({k});
    Keys({kEnterKey});
    if (c.typed) {
      // Sent ahead of the typing; the checks below expect the typed text alone, with nothing of
      // the old one.
      Keys({CharKey(25)});
      Type(c.typed);
    }
    Keys({c.end});
    const std::string shown = c.kept ? DefaultText(c.text) : c.typed;
    // The check runs during Run() below, in the same pass of the loop, so c can be captured by
    // reference.
    Check([&c, shown](const CellScreen& s) {
      EXPECT_EQ(HighlightRow(s), c.highlight_row);
      if (c.text_row == c.highlight_row) {
        // The blank at the end proves that the text stops there: without it "Text number 3" would
        // also match "Text number 30".
        EXPECT_TRUE(Shows(s, 2, c.text_row, "»  " + shown + " ", 0, 7));
      } else {
        EXPECT_TRUE(Shows(s, 2, c.text_row, "   " + shown + " ", 7, 0));
      }
      EXPECT_TRUE(Shows(s, 1, 25, "Enter-", 14, 0));
    });
    Keys({kEscKey});
    Run();
    // The record is written back either way, its padding zeroed.
    const std::string text = c.kept ? DefaultText(c.text) : Cp437FromUtf8(c.typed);
    EXPECT_TRUE(Holds(RecordOnDisk(c.text), text));
    for (int n = 1; n <= 30; ++n) {
      if (n != c.text) {
        // The other 29 records must match byte for byte, their kPadding included.
        EXPECT_EQ(RecordOnDisk(n), before.substr((n - 1) * 100, 100)) << n;
      }
    }
  }
}

TEST_F(LanguageEditorTest, FieldHoldsSeventyNineCharacters) {
  WriteLanguageFile(30, std::string(80, 'x'));
  // The first Enter opens the field, the second ends it with nothing typed, and Esc leaves the
  // list. The 80th character is lost merely by passing through the field.
  Keys({kEnterKey, kEnterKey, kEscKey});
  Run();
  EXPECT_TRUE(Holds(RecordOnDisk(1), std::string(79, 'x')));
}

TEST_F(LanguageEditorTest, ShortFileIsReportedAndLeftAsItIs) {
  WriteLanguageFile(29);
  const std::string before = dir.Read("VENDAX.LAN");
  Check([](const CellScreen& s) {
    EXPECT_TRUE(Shows(s, 61, 10, " Message ", 14, 1));
    EXPECT_TRUE(Shows(s, 21, 12, "Error reading language file VENDAX.LAN", 7, 0));
    EXPECT_TRUE(s.Contains("It holds 29 texts, not 30; it is left as it is"));
    EXPECT_TRUE(Shows(s, 25, 25, "Press [any key] to continue...", 10, 0));
  });
  Keys({CharKey('x')});
  Run();
  // Compares the padding too, so even a rewrite with the same texts would be noticed.
  EXPECT_EQ(dir.Read("VENDAX.LAN"), before);
}

TEST_F(LanguageEditorTest, TheBoxNamesWhereTheShippedFileIs) {
  struct Case {
    int texts;  // in VENDAX.LAN; -1: none
    std::string shipped_dir;
    std::string shown;  // on row 15
  };
  const std::string long_dir = "/opt/" + std::string(60, 'd') + "/share/vendax";
  const Case cases[] = {
      {-1, "/usr/local/share/vendax", "The shipped one: /usr/local/share/vendax/VENDAX.LAN"},
      {12, "/usr/share/vendax", "The shipped one: /usr/share/vendax/VENDAX.LAN"},
      {-1, long_dir, "..." + (long_dir + "/VENDAX.LAN").substr(long_dir.size() + 11 - 56)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.shipped_dir);
    // The file of the case before would otherwise still be there.
    std::filesystem::remove(dir.File("VENDAX.LAN"));
    if (c.texts >= 0) WriteLanguageFile(c.texts);
    ctx.shipped_dir = c.shipped_dir;
    const std::string shown = c.shown;
    Check([shown](const CellScreen& s) {
      EXPECT_TRUE(Shows(s, tui::CentreColumn(shown), 15, shown, 7, 0));
    });
    Keys({CharKey('x')});
    Run();
  }
}

TEST_F(LanguageEditorTest, FailedWriteEndsTheEditorWithTheError) {
  WriteLanguageFile(30);
  Keys({kEnterKey});
  // Runs while the field is open, after the texts were loaded, so that loading succeeds and only
  // the save fails.
  Check([this](const CellScreen&) {
    // VENDAX.LAN turns into something no one can write a record into.
    std::filesystem::remove(dir.File("VENDAX.LAN"));
    std::filesystem::create_directory(dir.File("VENDAX.LAN"));
  });
  // No Esc follows: the failed save must end the list by itself.
  Keys({kEnterKey});
  const Status st = LanguageEditor(ctx);
  EXPECT_FALSE(st.ok());
  EXPECT_EQ(st.io_error(), kIoFileNotFound) << "only a directory of its name is left";
  EXPECT_EQ(screen.Pending(), 0u);
}

}  // namespace
}  // namespace vdx
