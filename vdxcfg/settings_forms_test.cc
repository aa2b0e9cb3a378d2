/*
 * Drives the real forms with scripted input. A test queues keys, typed text and screen checks in
 * the order they should happen, then calls Run, which plays them through RunSettingsForm and fails
 * if part of the script is left over. The last Esc in a script has to close the form, so a missing
 * or extra question from the form upsets the sequence. Afterwards the tests look at ctx.working
 * for stored values and at ctx.changes_made for the card mark. Directory tests use a temporary
 * directory, reached by its own path or as drive Q.
 */
#include "vdxcfg/settings_forms.h"

#include <gtest/gtest.h>

#include "platform/files.h"
#include "tests/testkit/test_text.h"
#include "tests/testkit/vdxcfg/cfg_test_harness.h"

namespace vdx {
namespace {

using testing::CfgHarness;
using testing::ScopedEnv;
using tui::kDownKey;
using tui::kEnterKey;
using tui::kEscKey;

// Working copy and baseline start equal, so a difference found later comes from the test's own
// edits. Tests that run several cases on one fixture reset the working copy where an earlier case
// could show through.
class SettingsFormTest : public ::testing::Test, public CfgHarness {
 protected:
  SettingsFormTest() {
    ctx.working = ConfigRecord::Defaults();
    ctx.baseline = ctx.working;
  }
  // The pending count catches a form that closed too early, which would otherwise leave later
  // checks unrun and the test passing.
  void Run(const SettingsFormSpec& form) {
    RunSettingsForm(ctx, form);
    EXPECT_EQ(screen.Pending(), 0u) << "the script was not used up";
  }
  // Enter on the current label, the field cleared (Ctrl-Y) and text typed, Enter.
  void Retype(std::string_view text) {
    Keys({kEnterKey, CharKey(25)});
    Type(text);
    Keys({kEnterKey});
  }
};

// Title columns follow from x2 minus the title length: " Message Details " has 17 characters,
// giving 75 - 17 = 58. The values expected are those of ConfigRecord::Defaults.
TEST_F(SettingsFormTest, FormsShowTheirWindowLabelsValuesAndNotes) {
  struct Case {
    const SettingsFormSpec* form;
    int title_col, title_row;
    std::string title;
    std::vector<std::tuple<int, int, std::string, int>> cells;  // col, row, text, fg (bg 0)
  };
  const Case cases[] = {
      {&PathsFormSpec(),
       68,
       5,
       " Paths ",
       {{7, 7, "LogFile Path/Name:", 1},
        {7, 9, "RA Message Base  :", 7},
        {26, 9, "C:\\RA\\MSGBASE\\", 3},
        {10, 11, "Note that a Filename is only required for the LogFile and", 15}}},
      {&MessageDetailsFormSpec(),
       58,
       5,
       " Message Details ",
       {{7, 7, "Msg Area Nº :", 1},
        {23, 7, "0", 3},
        {10, 10, "Msg Area Nº is the message area to post message in", 15},
        {10, 13, "Address To is the name of the person to send message to", 15},
        {10, 14, "Left empty, they go to the sysop named in DORINFO1.DEF", 15}}},
      {&MiscOptionsFormSpec(),
       54,
       5,
       " Misc System Options ",
       {{7, 8, "Currency Symbol  :", 7}, {26, 7, "0", 3}, {26, 8, "$", 3}}},
      {&ActiveOptionsFormSpec(),
       59,
       5,
       " Active Options ",
       {{23, 7, "No", 3},
        {23, 8, "Yes", 3},
        {7, 8, "Phone Prompt :", 7},
        {10, 14, "              they have entered their credit card details?", 15}}},
      {&ActiveCardsFormSpec(),
       59,
       4,
       " Active C/Cards ",
       {{7, 6, "BankCard   :", 1},
        {7, 20, "Card #10   :", 7},
        {20, 6, "Active    ", 3},
        {20, 10, "Active    ", 3},
        {37, 10, "* Automatic Validation Present *", 15}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.title);
    Check([&c](const CellScreen& s) {
      EXPECT_TRUE(Shows(s, c.title_col, c.title_row, c.title, 14, 1));
      // The cell right after the title must still be the frame's corner, at 68 + 7 = 75 for Paths.
      // At takes row before column, the reverse of Shows.
      EXPECT_EQ(s.At(c.title_row, c.title_col + static_cast<int>(c.title.size())).ch, 0xB8);  // ╕
      for (const auto& [col, row, text, fg] : c.cells) {
        // Foreground 1 stands for the highlighted label, which has background 7; the other cells
        // have background 0.
        EXPECT_TRUE(Shows(s, col, row, text, fg, fg == 1 ? 7 : 0));
      }
    });
    Keys({kEscKey});
    Run(*c.form);
  }
}

TEST_F(SettingsFormTest, PathsAreUpperCasedAndStrippedOfSpaces) {
  Retype("c:\\logs\\ door.log");  // no directory check for the log file
  Keys({kDownKey});
  Retype(" c:\\ra\\ recpt ");
  // Runs while the question is open, before the form has redrawn the value.
  Check([](const CellScreen& s) {
    EXPECT_TRUE(Shows(s, 19, 13, "Directory does not exist, Create? (Y/n) : ", 0, 7));
  });
  // The first two keys must leave the question standing; the n then declines, yet the path is
  // still stored with its trailing backslash.
  Keys({kEnterKey, CharKey('x'), CharKey('n')});  // only Y or N answer
  Check([](const CellScreen& s) {
    EXPECT_FALSE(s.Contains("Directory does not exist"));
    EXPECT_TRUE(Shows(s, 26, 7, "C:\\LOGS\\DOOR.LOG", 3, 0));
    EXPECT_TRUE(Shows(s, 26, 8, "C:\\RA\\RECPT\\", 3, 0));
  });
  Keys({kEscKey});
  Run(PathsFormSpec());
  EXPECT_EQ(ctx.working.LogFile, "C:\\LOGS\\DOOR.LOG");
  EXPECT_EQ(ctx.working.ReceiptsPath, "C:\\RA\\RECPT\\");
}

TEST_F(SettingsFormTest, MissingDirectoryIsCreatedOnRequest) {
  // Maps drive Q to the temporary directory, so the DOS paths below reach real directories.
  const ScopedEnv drive("VENDAX_DRIVE_Q", dir.path().c_str());
  struct Case {
    const char* typed;
    const char* report;
    bool made;
  };
  // The second path fails because its parent directory does not exist.
  const Case cases[] = {
      {"q:\\newbase", "New directory created", true},
      {"q:\\no\\such\\", "Cannot create directory", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    Keys({kDownKey, kDownKey});
    Retype(c.typed);
    Keys({CharKey('y')});
    const std::string report = c.report;
    Check([report](const CellScreen& s) {
      EXPECT_TRUE(Shows(s, tui::CentreColumn(report), 13, report, 0, 7));
      EXPECT_TRUE(Shows(s, 25, 25, "Press [ any key] to continue...", 10, 0));
    });
    // The space dismisses the report, and Esc then leaves the pick list.
    Keys({CharKey(' '), kEscKey});
    Run(PathsFormSpec());
    EXPECT_EQ(DirectoryExists(c.typed), c.made);
  }
  // Holds the second case's path, since both cases edit the same record.
  EXPECT_EQ(ctx.working.MessageBase, "Q:\\NO\\SUCH\\");  // kept as entered either way
}

TEST_F(SettingsFormTest, UnixPathsKeepTheirCaseAndDosPathsAreUpperCased) {
  // Writing a file creates the directory around it, so the receipts path exists and no question
  // interrupts the script.
  dir.Write("Receipts/keep", "");
  const std::string unix_dir = dir.path() + "Receipts/";
  struct Case {
    std::string typed;
    std::string shown_while_typing;  // the field just before Enter
    std::string log_file, receipts;  // as stored
  };
  // A single "/" is enough to keep the case, even in a relative path such as x/Vendax.log.
  const Case cases[] = {
      {"/var/log/Vendax.log", "/var/log/Vendax.log", "/var/log/Vendax.log", unix_dir},
      {"c:\\logs\\door.log", "C:\\LOGS\\DOOR.LOG", "C:\\LOGS\\DOOR.LOG", unix_dir},
      {"x/Vendax.log", "x/Vendax.log", "x/Vendax.log", unix_dir},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    ctx.working = ConfigRecord::Defaults();
    Keys({kEnterKey, CharKey(25)});
    Type(c.typed);
    const std::string shown = c.shown_while_typing;
    // Looks at the field while it is still being edited, in 1/2, so the case conversion is seen
    // during typing and not just in the stored value.
    Check([shown](const CellScreen& s) { EXPECT_TRUE(Shows(s, 26, 7, shown, 1, 2)); });
    Keys({kEnterKey, kDownKey});
    Retype(unix_dir);  // exists: no question
    Keys({kEscKey});
    Run(PathsFormSpec());
    EXPECT_EQ(ctx.working.LogFile, c.log_file);
    EXPECT_EQ(ctx.working.ReceiptsPath, c.receipts);
  }
}

// The after-edit step runs on the old value when Esc drops the typing. That value gains its
// backslash but stays in lower case, because upper-casing belongs to the path editor and not to
// the directory step.
TEST_F(SettingsFormTest, EscInAPathFieldStillChecksTheDirectory) {
  const ScopedEnv drive("VENDAX_DRIVE_Q", dir.path().c_str());
  ctx.working.MessageBase = "q:\\gone";
  Keys({kDownKey, kDownKey, kEnterKey});
  Type("typed but not kept");
  Keys({kEscKey});
  Check([](const CellScreen& s) {
    EXPECT_TRUE(Shows(s, 19, 13, "Directory does not exist, Create? (Y/n) : ", 0, 7));
  });
  // In order: create the directory, dismiss the report, leave the form.
  Keys({CharKey('y'), CharKey(' '), kEscKey});
  Run(PathsFormSpec());
  EXPECT_EQ(ctx.working.MessageBase, "q:\\gone\\");  // normalised, the typing dropped
  EXPECT_TRUE(DirectoryExists(dir.path() + "gone"));
}

// Zero-filled files will do, because the kind is told by which files exist. A JAM path loses a
// trailing separator, while a Hudson directory gains one.
TEST_F(SettingsFormTest, AJamBasePathIsKeptAsItNamesItsFilesAndTheKindIsShown) {
  dir.Write("jam/general.jhr", std::string(1024, '\0'));
  dir.Write("MSGBASE/MSGINFO.BBS", std::string(406, '\0'));
  const ScopedEnv drive("VENDAX_DRIVE_Q", dir.path().c_str());
  struct Case {
    std::string typed;
    std::string stored;
    std::string said;
  };
  const Case cases[] = {
      {dir.path() + "jam/general", dir.path() + "jam/general", "Found a JAM base"},
      {dir.path() + "jam/general/", dir.path() + "jam/general", "Found a JAM base"},
      {"q:\\jam\\general", "Q:\\JAM\\GENERAL", "Found a JAM base"},
      {dir.path() + "MSGBASE", dir.path() + "MSGBASE\\", "Found a Hudson base"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    ctx.working = ConfigRecord::Defaults();
    Keys({kDownKey, kDownKey});
    Retype(c.typed);
    const std::string said = c.said;
    // Compares just the start of the line; the JAM message goes on after these words.
    Check([said](const CellScreen& s) { EXPECT_TRUE(Shows(s, 10, 10, said, 15, 0)); });
    Keys({kEscKey});
    Run(PathsFormSpec());
    EXPECT_EQ(ctx.working.MessageBase, c.stored);
    // Shows that the JAM branch does not reach the offer to create a directory.
    EXPECT_FALSE(DirectoryExists(dir.path() + "jam/general")) << "no directory made for a JAM base";
  }
}

// The value 201 is one above the limit and brings up the error; a key dismisses it, Ctrl-Y empties
// the field and 200 is accepted. The long name is cut at the editor's width of 40, which keeps the
// space after "past".
TEST_F(SettingsFormTest, MessageAreaOutsideItsRangeIsRefused) {
  Keys({kEnterKey});
  Check([](const CellScreen& s) {
    EXPECT_EQ(TextAt(s, 23, 7, 3), "░░░");  // a zero shows as an empty field
  });
  Type("201");
  Keys({kEnterKey});
  Check([](const CellScreen& s) {
    EXPECT_TRUE(s.Contains("Error value must be in the range 0 to 200 - press any key to resume"));
  });
  Keys({CharKey(' '), CharKey(25)});
  Type("200");
  Keys({kEnterKey, kDownKey});
  Retype("A very long name that goes on well past forty characters");
  Keys({kEscKey});
  Run(MessageDetailsFormSpec());
  EXPECT_EQ(ctx.working.MsgArea, 200);
  EXPECT_EQ(ctx.working.AddressTo, "A very long name that goes on well past ");
}

// The script holds a single Esc, so an empty queue at the end proves that it closed both the field
// and the form. The typed EUR is dropped.
TEST_F(SettingsFormTest, EscWhileEditingClosesTheMiscForm) {
  Keys({kDownKey, kEnterKey});
  Type("EUR");
  Keys({kEscKey});
  Run(MiscOptionsFormSpec());
  EXPECT_EQ(ctx.working.CurrencySymbol, "$");
  EXPECT_FALSE(tk.fields().esc_special);  // the pick style is back for the next form
}

// 65535 is the largest unsigned 16-bit number and exactly fills the five-column field.
TEST_F(SettingsFormTest, PagingLevelTakesTheWholeWordRange) {
  Retype("65535");
  Keys({kEscKey});
  Run(MiscOptionsFormSpec());
  EXPECT_EQ(ctx.working.MinPagingLevel, 65535);
}

TEST_F(SettingsFormTest, TogglesAndTheCardChangeMark) {
  struct Case {
    const char* what;
    const SettingsFormSpec* form;
    int downs;           // labels to move down
    const char* retype;  // text typed into the field; nullptr: Enter twice (a toggle, undone)
    bool changes_made;
  };
  // Toggling a card twice restores the flag but leaves the mark set; Refuse C/C is left for
  // SettingsDiffer to find on exit. Fourteen steps down from label 1 reach label 15, Card #10,
  // where an accepted empty name equals the baseline and sets no mark.
  const Case cases[] = {
      {"Refuse C/C twice", &ActiveOptionsFormSpec(), 0, nullptr, false},
      {"BankCard off and on", &ActiveCardsFormSpec(), 0, nullptr, true},
      {"Diners Club off and on", &ActiveCardsFormSpec(), 4, nullptr, true},
      {"Card #1 named", &ActiveCardsFormSpec(), 5, "Discover", true},
      {"Card #10 left empty", &ActiveCardsFormSpec(), 14, "", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ctx.working = ctx.baseline;
    ctx.changes_made = false;
    for (int i = 0; i < c.downs; ++i) Keys({kDownKey});
    if (c.retype) {
      Retype(c.retype);
    } else {
      // The list reopens on the same label, so the second Enter undoes the first.
      Keys({kEnterKey, kEnterKey});
    }
    Keys({kEscKey});
    Run(*c.form);
    EXPECT_EQ(ctx.changes_made, c.changes_made);
    EXPECT_EQ(ctx.working.CardActive, ctx.baseline.CardActive);
    EXPECT_EQ(ctx.working.RefuseCC, ctx.baseline.RefuseCC);
  }
}

TEST_F(SettingsFormTest, ToggledValuesAreShownInPlace) {
  Keys({kEnterKey});
  Check([](const CellScreen& s) {
    EXPECT_TRUE(Shows(s, 20, 6, "Not Active", 3, 0));
    EXPECT_TRUE(Shows(s, 37, 6, "* Automatic Validation Present *", 15, 0));
  });
  // Six steps down lead from row 6 to row 12, the seventh label, which edits CardNames[1].
  Keys({kDownKey, kDownKey, kDownKey, kDownKey, kDownKey, kDownKey});
  Retype("Discover Card");
  Check([](const CellScreen& s) { EXPECT_TRUE(Shows(s, 20, 12, "Discover Card", 3, 0)); });
  Keys({kEscKey});
  Run(ActiveCardsFormSpec());
  EXPECT_FALSE(ctx.working.CardActive[0]);
  EXPECT_EQ(ctx.working.CardNames[1], "Discover Card");
}

}  // namespace
}  // namespace vdx
