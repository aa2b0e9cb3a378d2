/*
 * Runs the whole program on a scripted screen and a scratch directory, then compares the screen,
 * the exit code and the bytes of the data files. Keys, Type and Check queue their steps before
 * Run() plays them, so a check stands in the script at the moment whose screen it examines. The
 * fixture points the program at its own directory and at a file system that can be made to fail;
 * tests that need other conditions change the options before Run().
 */
#include "vdxcfg/config_program.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <filesystem>
#include <functional>

#include "records/item_record.h"
#include "sealing/key_files.h"
#include "tests/testkit/vdxcfg/cfg_test_harness.h"
#include "vdxcfg/save_on_exit.h"

namespace vdx {
namespace {

using testing::CfgHarness;
using tui::kDownKey;
using tui::kEnterKey;
using tui::kEscKey;

// Gives 0 when the file cannot be examined. Comparing the numbers from before and after a run
// tells a replaced file from one left alone, even when the bytes are the same.
ino_t Inode(const std::string& path) {
  struct stat st {};
  return stat(path.c_str(), &st) == 0 ? st.st_ino : 0;
}

// The process's current directory is dir while it lives, and as it was afterwards.
struct InDirectory {
  explicit InDirectory(const std::string& dir) {
    // The old directory is stored before the change. entered is true only when both calls succeed,
    // so the destructor goes back only from a change that took place.
    entered = getcwd(back, sizeof back) != nullptr && chdir(dir.c_str()) == 0;
  }
  ~InDirectory() {
    if (entered) {
      EXPECT_EQ(chdir(back), 0);
    }
  }
  char back[PATH_MAX];
  bool entered = false;
};

class ConfigProgramTest : public ::testing::Test, public CfgHarness {
 protected:
  ConfigProgramTest() {
    options.data_dir = dir.path();
    // Sends the program's file access through faults, which a test can arm in the middle of a
    // script.
    options.files = &faults;
    options.shell = [this](std::string_view banner) {
      banners.emplace_back(banner);
      // True only when the runner is called between the hand-over and the return: one suspend so
      // far and no resume.
      shell_suspended = screen.Suspends() == 1 && screen.Resumes() == 0;
    };
  }

  ProgramEnd Run() {
    const ProgramEnd end = RunConfigProgram(tk, options);
    // Steps left over mean that the program ended early, and checks still in the queue would not
    // have run at all.
    EXPECT_EQ(screen.Pending(), 0u) << "the script was not used up";
    return end;
  }
  // Esc closes the open pull-down, Esc on the bar leaves.
  void Leave() { Keys({kEscKey, kEscKey}); }
  void ExpectClosingScreen() {
    const CellScreen& s = screen.Cells();
    // Shows and TextAt take the column before the row, whereas CellScreen::At takes the row first:
    // At(9, 15) is column 15 of row 9.
    EXPECT_TRUE(Shows(s, 1, 1, "■ Thanks for using the Vendax (Config) v1.10", 15, 0));
    EXPECT_EQ(Row(s, 2), "");
    EXPECT_EQ(s.CursorRow(), 3);
    EXPECT_EQ(s.CursorCol(), 1);
  }
  // Reads the fixture's own directory, whatever options.data_dir says, so a test that moves the
  // data elsewhere has to read it there.
  std::string Cfg() const { return dir.Read("VENDAX.CFG"); }

  ConfigProgramOptions options;
  std::vector<std::string> banners;
  bool shell_suspended = false;
};

// Creating the file must not count as a change: the baseline is copied from the configuration just
// created, so the exit finds no difference to ask about.
TEST_F(ConfigProgramTest, FirstRunCreatesTheDefaultsAndLeavesWithoutAsking) {
  struct Case {
    const char* how;
    std::vector<PcKey> keys;
  };
  // The bar starts without an open pull-down, so a single Esc leaves. In the last case the first
  // down key opens File on Info, and two more pass DOS Shell and reach Exit.
  const Case cases[] = {
      {"Esc on the bar", {kEscKey}},
      {"File -> Exit", {CharKey('F'), CharKey('e')}},
      {"File -> Exit by arrows", {kDownKey, kDownKey, kDownKey, kEnterKey}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.how);
    // The case before has left a file behind, and this test is about starting without one.
    std::filesystem::remove(dir.File("VENDAX.CFG"));
    Check([this](const CellScreen& s) {
      // VENDAX.CFG exists before the first key.
      const std::string cfg = Cfg();
      ASSERT_EQ(cfg.size(), 1024u);
      EXPECT_EQ(cfg, ConfigRecord::Defaults().Encode());
      // The tail of the record is zero: 719 + 305 = 1024, the full length.
      EXPECT_EQ(cfg.substr(719), std::string(305, '\0'));
      EXPECT_EQ(cfg.substr(302, 5), std::string(5, '\1'));
      EXPECT_EQ(cfg[296], 0);  // RefuseCC
      EXPECT_EQ(cfg[297], 1);  // PhonePrompt
      EXPECT_EQ(cfg.substr(298, 2), "\1$");
      // The background and the bar.
      EXPECT_TRUE(Shows(s, 29, 10, "  Vendax; Config 1.10  ", 0, 7));
      EXPECT_TRUE(Shows(s, 1, 3, "░░░", 7, 0));
      EXPECT_TRUE(Shows(s, 78, 23, "░░░", 7, 0));
      EXPECT_TRUE(Shows(s, 1, 2, "════", 1, 0));
      EXPECT_TRUE(Shows(s, 1, 24, "────", 1, 0));
      for (auto [col, title] :
           {std::pair{9, "File"}, {22, "System"}, {37, "Options"}, {53, "Item Manager"}}) {
        // The listed column is the one before the title, so "File" with column 9 is read from
        // column 10.
        EXPECT_EQ(TextAt(s, col + 1, 1, static_cast<int>(strlen(title))), title);
      }
    });
    for (PcKey k : c.keys) screen.PushKey(k);
    const ProgramEnd end = Run();
    EXPECT_EQ(end.exit_code, 0);
    EXPECT_EQ(Cfg(), ConfigRecord::Defaults().Encode());
    ExpectClosingScreen();
  }
}

TEST_F(ConfigProgramTest, ExistingFileIsKeptAsFound) {
  ConfigRecord c = ConfigRecord::Defaults();
  c.AddressTo = "Someone Else";
  std::string bytes = c.Encode();
  // The offset lies in the tail that the defaults leave zero, so the byte survives a save only if
  // the program carries over what it read.
  bytes[1000] = 0x7E;  // a reserved byte another version wrote
  dir.Write("VENDAX.CFG", bytes);
  // Message Details and Misc Options share a hot key, so the first m stops on the one and the
  // second on the other; Enter then opens the form.
  Keys({CharKey('S'), CharKey('m'), CharKey('m'), kEnterKey});  // Misc Options, to change it
  // The key before the typed text has to empty the field, since the file is expected to hold EUR
  // and not the old symbol with EUR added.
  Keys({kDownKey, kEnterKey, CharKey(25)});
  Type("EUR");
  Keys({kEnterKey, kEscKey});
  Leave();
  // Answers the save question, which comes up because the currency symbol now differs from the
  // baseline.
  Type("Y");
  EXPECT_EQ(Run().exit_code, 0);
  c.CurrencySymbol = "EUR";
  std::string expected = c.Encode();
  // c was built from the defaults and knows nothing of the reserved byte, so it is set again
  // before the whole files are compared.
  expected[1000] = 0x7E;
  EXPECT_EQ(Cfg(), expected);
}

// Settings are compared by value, so a field changed and changed back raises no question. The card
// form is the exception: it sets changes_made itself, so switching BankCard twice still asks, and
// Y saves a file with the same contents.
TEST_F(ConfigProgramTest, ExitAsksOnlyAboutRealChangesAndSavesOnYes) {
  struct Case {
    const char* what;
    // From the bar. A hot key shared by two picks moves to the next of them without choosing:
    // "S" "M" is Message Details, "O" "A" Active C/Cards, "O" "A" "A" Active Options.
    std::vector<PcKey> keys;  // from the bar, ending back on the bar with a pull-down open
    std::string typed;        // typed after keys (then Enter and Esc out of the form)
    const char* answer;       // nullptr: no question expected
    bool saved;
  };
  const Case cases[] = {
      {"Msg Area set and set back",
       {CharKey('S'), CharKey('M'), kEnterKey, kEnterKey, CharKey('5'), kEnterKey, kEnterKey,
        CharKey(25)},
       "0",
       nullptr,
       false},
      {"Refuse C/C twice",
       {CharKey('O'), CharKey('A'), CharKey('A'), kEnterKey, kEnterKey, kEnterKey},
       "",
       nullptr,
       false},
      {"BankCard twice",
       {CharKey('O'), CharKey('A'), kEnterKey, kEnterKey, kEnterKey},
       "",
       "Y",
       true},
      {"Address To, N",
       {CharKey('S'), CharKey('M'), kEnterKey, kDownKey, kEnterKey, CharKey(25)},
       "Sysop",
       "N",
       false},
      {"Address To, Enter",
       {CharKey('S'), CharKey('M'), kEnterKey, kDownKey, kEnterKey, CharKey(25)},
       "Sysop",
       "\r",
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    dir.Write("VENDAX.CFG", ConfigRecord::Defaults().Encode());
    // Taken after the file is written for this case, so a different number later can only come
    // from the program's save.
    const ino_t before = Inode(dir.File("VENDAX.CFG"));
    for (PcKey k : c.keys) screen.PushKey(k);
    // The cases without text only switch a setting, so there is no edit field to fill in and
    // close.
    if (!c.typed.empty()) {
      Type(c.typed);
      Keys({kEnterKey});
    }
    // Closes the form; the two Escs of Leave() are then for the pull-down and the bar.
    Keys({kEscKey});
    Leave();
    if (c.answer) {
      Check([](const CellScreen& s) {
        EXPECT_TRUE(Shows(s, 15, 25, "Changes have been made, press 'Y' to make permanent", 14, 0));
        EXPECT_TRUE(Shows(s, 18, 11, "Save Changes (Y,n) ", 0, 7));
        EXPECT_EQ(s.At(9, 15).ch, 0xD5);  // ╒ of the box at 15,9
      });
      // "\r" stands for Enter, which takes the default answer, the capital Y of the prompt, so the
      // last case saves just as Y does.
      Type(c.answer);
    }
    EXPECT_EQ(Run().exit_code, 0);
    ExpectClosingScreen();
    // A save replaces the file whole: a new file takes the old one's name.
    EXPECT_EQ(Inode(dir.File("VENDAX.CFG")) != before, c.saved);
    EXPECT_EQ(Cfg().size(), 1024u);
  }
  // The file now holds the result of the last case, so this also proves that the save made with
  // Enter wrote the new value.
  ConfigRecord stored;
  ASSERT_TRUE(ConfigRecord::Decode(Cfg(), &stored).ok());
  EXPECT_EQ(stored.AddressTo, "Sysop");
}

TEST_F(ConfigProgramTest, PathsOfThisSystemLeftAsTheyWereAreNoChange) {
  // A door directory beside its node, as the sample node lays them out, with the paths
  // relative to the door's directory (the program's current directory).
  dir.Write("door/receipts/keep", "");
  // The two keep files only make their directories exist, so the form finds both paths and has no
  // reason to ask about them.
  dir.Write("node/MSGBASE/keep", "");
  // The slash at the end is needed, because DataPath joins the directory and the file name without
  // adding one.
  const std::string door = dir.File("door/");
  ConfigRecord c = ConfigRecord::Defaults();
  c.LogFile = "logs/Vendax.log";
  c.ReceiptsPath = "receipts/";
  c.MessageBase = "../node/MSGBASE/";
  dir.Write("door/VENDAX.CFG", c.Encode());
  options.data_dir = door;
  const InDirectory in_door(door);
  ASSERT_TRUE(in_door.entered);

  // Each path entered and accepted as it stands: no directory question, no change.
  Keys({CharKey('S'), kEnterKey});
  // Two Enters for a field, one to open it and one to accept it, with a down key to reach the next
  // of the three.
  Keys({kEnterKey, kEnterKey, kDownKey, kEnterKey, kEnterKey, kDownKey, kEnterKey, kEnterKey});
  Check([](const CellScreen& s) {
    EXPECT_TRUE(Shows(s, 26, 7, "logs/Vendax.log", 3, 0));
    EXPECT_TRUE(Shows(s, 26, 8, "receipts/", 3, 0));
    EXPECT_TRUE(Shows(s, 26, 9, "../node/MSGBASE/", 3, 0));
  });
  Keys({kEscKey});
  Leave();
  EXPECT_EQ(Run().exit_code, 0);
  ExpectClosingScreen();  // asked nothing
  EXPECT_EQ(dir.Read("door/VENDAX.CFG"), c.Encode());
  // A directory in capitals would mean that the program had changed the case of the path and
  // created it under the new name.
  EXPECT_FALSE(std::filesystem::exists(dir.File("door/RECEIPTS")));
}

// A language file of the wrong length is reported and the program goes on, because ending there
// would lose the settings changed before. A file that cannot be opened does end it, as
// UnusableFilesEndWithTheRunTimeError shows.
TEST_F(ConfigProgramTest, ADamagedLanguageFileLeavesTheSettingsToBeSaved) {
  std::string lan;
  // Each entry takes 1 + 1 + 98 = 100 bytes. With 29 of them the file has 2900 bytes, one entry
  // short of the 30 prompt texts.
  for (int n = 0; n < 29; ++n) lan += std::string(1, '\x01') + "T" + std::string(98, '\0');
  dir.Write("VENDAX.LAN", lan);
  // Address To changed, then System -> Language Editor.
  Keys({CharKey('S'), CharKey('M'), kEnterKey, kDownKey, kEnterKey, CharKey(25)});
  Type("Sysop");
  Keys({kEnterKey, kEscKey, CharKey('L')});
  Check([](const CellScreen& s) {
    EXPECT_TRUE(s.Contains("Error reading language file VENDAX.LAN"));
  });
  // Dismisses the message. The System pull-down is then open again, which is the state Leave()
  // expects.
  Keys({CharKey(' ')});
  Leave();
  Check([](const CellScreen& s) { EXPECT_TRUE(s.Contains("Save Changes (Y,n) ")); });
  Type("Y");
  const ProgramEnd end = Run();
  EXPECT_EQ(end.exit_code, 0) << end.error;
  ConfigRecord stored;
  ASSERT_TRUE(ConfigRecord::Decode(Cfg(), &stored).ok());
  EXPECT_EQ(stored.AddressTo, "Sysop");
  // The editor must leave the short file as it is, neither completing it nor writing defaults over
  // it.
  EXPECT_EQ(dir.Read("VENDAX.LAN"), lan);
}

TEST_F(ConfigProgramTest, MenuReopensOnThePickAndLeavesItsFrameBehindTheForm) {
  Keys({CharKey('F')});
  Check([](const CellScreen& s) {
    EXPECT_EQ(s.At(2, 2).ch, 0xD5);  // ╒ of the File pull-down at 2,2
    // Foreground 11 belongs to the open pull-down. The same cell turns to 1 while the Info box is
    // up and must be 11 again once the menu is back.
    EXPECT_EQ(s.At(2, 2).attr, tui::Attr(11, 0));
    // The three picks fill rows 3 to 5, which puts the lower corner on row 6.
    EXPECT_EQ(s.At(6, 18).ch, 0xBE);  // ╛ at 18,6
    EXPECT_EQ(TextAt(s, 4, 3, 4), "Info");
  });
  Keys({CharKey('I')});
  Check([](const CellScreen& s) {
    // The Info box over a dimmed File frame.
    EXPECT_EQ(s.At(2, 2).attr, tui::Attr(1, 0));
    EXPECT_EQ(s.At(2, 2).ch, 0xD5);
    EXPECT_TRUE(Shows(s, 52, 9, " Information ", 14, 1));
    EXPECT_TRUE(Shows(s, 33, 11, "Vendax Config;", 15, 0));
    EXPECT_TRUE(Shows(s, 34, 12, "Version 1.10", 15, 0));
    EXPECT_TRUE(Shows(s, 24, 25, "Press [ any key ] To Continue...", 10, 0));
    // No key file exists in this directory, hence this wording; the test with Vendax.Pub covers
    // the other two.
    EXPECT_TRUE(Shows(s, 22, 15, "Card numbers: in clear in VENDAX.TRA", 7, 0));
    EXPECT_EQ(s.At(19, 15).ch, 0xD4);  // ╘: the box ends on row 19
  });
  Keys({CharKey(' ')});
  Check([](const CellScreen& s) {
    // The menu opens on Info again by itself: the key that closed the box is the only one sent
    // since.
    EXPECT_TRUE(Shows(s, 3, 3, " Info          ", 1, 7));
    EXPECT_EQ(s.At(2, 2).attr, tui::Attr(11, 0));
  });
  Keys({kDownKey, kDownKey});  // Exit
  Keys({kEnterKey});
  EXPECT_EQ(Run().exit_code, 0);
}

TEST_F(ConfigProgramTest, InfoBoxNamesAMultitasker) {
  options.desqview = DesqviewVersion{2, 70};
  Keys({CharKey('F'), CharKey('I')});
  Check([](const CellScreen& s) {
    EXPECT_TRUE(Shows(s, 21, 19, "■ Running Under DESQview version 2.70 ■", 11, 0));
    // The extra line makes the box two rows taller, so its lower corner is on row 21 instead of
    // 19.
    EXPECT_EQ(s.At(21, 15).ch, 0xD4);
  });
  Keys({CharKey(' ')});
  Leave();
  EXPECT_EQ(Run().exit_code, 0);
}

// The sysop's public key in the door's directory, sound or not, is named in the Info box.
TEST_F(ConfigProgramTest, InfoBoxSaysWhetherCardNumbersAreSealed) {
  SecretKey key;
  ASSERT_TRUE(GenerateKeys(&key));
  struct Case {
    std::string key_file;
    // The line is centred on the screen, so its column follows from its length: 34 characters
    // start at 23 and 44 characters at 18, both with their middle at column 40.
    int column;
    std::string line;
  };
  // The second case puts the text of the secret key under the name of the public one. The file is
  // there but of the wrong kind, and must not be shown as if no key existed.
  const Case cases[] = {
      {PublicKeyText(key.public_key), 23, "Card numbers: sealed to VENDAX.PUB"},
      {SecretKeyText(key), 18, "VENDAX.PUB unusable: the door takes no order"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    // The name is in mixed case while the messages say VENDAX.PUB, so the program has to find the
    // file whatever its case.
    dir.Write("Vendax.Pub", c.key_file);
    Keys({CharKey('F'), CharKey('I')});
    Check([&c](const CellScreen& s) { EXPECT_TRUE(Shows(s, c.column, 15, c.line, 7, 0)); });
    Keys({CharKey(' ')});
    Leave();
    EXPECT_EQ(Run().exit_code, 0);
  }
}

TEST_F(ConfigProgramTest, DosShellHandsTheTerminalOverAndComesBack) {
  char here[PATH_MAX];
  ASSERT_NE(getcwd(here, sizeof here), nullptr);
  // Does the same as the fixture's runner and then leaves the process in another directory, so the
  // comparison at the end shows that the program returns to where it was.
  options.shell = [this](std::string_view banner) {
    banners.emplace_back(banner);
    shell_suspended = screen.Suspends() == 1 && screen.Resumes() == 0;
    ASSERT_EQ(chdir(dir.path().c_str()), 0);  // the sysop wanders off in the shell
  };
  Keys({CharKey('F'), CharKey('D')});
  Check([](const CellScreen& s) {
    // Redrawn after the shell: the menu again, on DOS Shell.
    EXPECT_TRUE(Shows(s, 29, 10, "  Vendax; Config 1.10  ", 0, 7));
    EXPECT_TRUE(Shows(s, 3, 4, " DOS Shell     ", 1, 7));
  });
  Leave();
  EXPECT_EQ(Run().exit_code, 0);
  ASSERT_EQ(banners.size(), 1u);
  EXPECT_EQ(banners[0], "\r\nType EXIT to return to VDXCFG..\r\n");
  // Noted inside the runner, since by now the screen has been resumed and the counts no longer
  // show the order.
  EXPECT_TRUE(shell_suspended);
  EXPECT_EQ(screen.Resumes(), 1);
  char after[PATH_MAX];
  ASSERT_NE(getcwd(after, sizeof after), nullptr);
  EXPECT_STREQ(after, here);
}

TEST_F(ConfigProgramTest, UnusableFilesEndWithTheRunTimeError) {
  struct Case {
    const char* what;
    std::function<void(const testing::TempDir&)> prepare;
    std::vector<PcKey> keys;
    int exit_code;
  };
  // The first two cases fail while the settings are loaded, before a key is read, so their scripts
  // are empty. The other two files are opened only when their editor is picked.
  const Case cases[] = {
      {"VENDAX.CFG too short",
       [](const testing::TempDir& d) { d.Write("VENDAX.CFG", "short"); },
       {},
       kIoReadPastEnd},
      {"VENDAX.CFG a directory",
       [](const testing::TempDir& d) { std::filesystem::create_directory(d.File("VENDAX.CFG")); },
       {},
       kIoAccessDenied},
      {"VENDAX.DAT a directory",
       [](const testing::TempDir& d) { std::filesystem::create_directory(d.File("VENDAX.DAT")); },
       {CharKey('I'), CharKey('T')},
       kIoAccessDenied},
      {"VENDAX.LAN a directory",
       [](const testing::TempDir& d) { std::filesystem::create_directory(d.File("VENDAX.LAN")); },
       {CharKey('S'), CharKey('L')},
       kIoAccessDenied},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A directory for each case, so the obstacle made for one does not stop the next.
    testing::TempDir data;
    options.data_dir = data.path();
    c.prepare(data);
    for (PcKey k : c.keys) screen.PushKey(k);
    const ProgramEnd end = Run();
    EXPECT_EQ(end.exit_code, c.exit_code);
    EXPECT_FALSE(end.error.empty());
    // Searching backwards from position 0 can match only at the start, so a result of 0 means that
    // the report begins with this text.
    EXPECT_EQ(RunTimeErrorReport(end).rfind("Runtime error " + std::to_string(end.exit_code), 0),
              0u);
  }
}

TEST_F(ConfigProgramTest, FailedSaveEndsWithTheErrorAndKeepsNothingHalfWritten) {
  Keys({CharKey('S'), CharKey('P'), kEnterKey});
  Type("c:\\door.log");
  Keys({kEnterKey, kEscKey});
  Leave();
  // Runs when the save question is due, after the file has been loaded; a directory there from the
  // start would stop the program before the menu.
  Check([this](const CellScreen&) {
    // Where VENDAX.CFG was, something that cannot be replaced by a file.
    std::filesystem::remove(dir.File("VENDAX.CFG"));
    std::filesystem::create_directory(dir.File("VENDAX.CFG"));
    // Keeps the directory from being empty, so it cannot simply be removed to make room for the
    // new file.
    dir.Write("VENDAX.CFG/keep", "x");
  });
  Type("Y");
  const ProgramEnd end = Run();
  EXPECT_EQ(end.exit_code, kIoAccessDenied);
  EXPECT_FALSE(end.error.empty());
  // No stray temporary file is left beside it.
  int entries = 0;
  for (const auto& e : std::filesystem::directory_iterator(dir.path())) {
    (void)e;
    ++entries;
  }
  // The one entry is the directory VENDAX.CFG itself; the iterator does not descend, so the file
  // inside is not counted.
  EXPECT_EQ(entries, 1);
}

TEST_F(ConfigProgramTest, SaveFailingHalfWayLeavesTheOldFileWhole) {
  struct Case {
    const char* what;
    std::function<void(testing::FaultyFileSystem&)> arm;
    int exit_code;
  };
  // The record has 1024 bytes, so a disk that is full after 600 breaks off the write in the
  // middle. The other two faults strike later, when the new file is complete but has not yet taken
  // the old name.
  const Case cases[] = {
      {"disk full after 600 bytes", [](auto& f) { f.DiskFullAfter(600); }, kIoWriteError},
      {"the new file cannot be flushed", [](auto& f) { f.FailSyncs(); }, kIoWriteError},
      {"the rename over the old file fails", [](auto& f) { f.FailRenames(); }, kIoAccessDenied},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    testing::TempDir data;
    options.data_dir = data.path();
    ConfigRecord old = ConfigRecord::Defaults();
    old.AddressTo = "Old Sysop";
    data.Write("VENDAX.CFG", old.Encode());
    Keys({CharKey('S'), CharKey('M'), kEnterKey, kDownKey, kEnterKey, CharKey(25)});
    Type("New Sysop");
    Keys({kEnterKey, kEscKey});
    Leave();
    // Armed only at the save question, so that loading the settings and editing them still work.
    Check([&](const CellScreen&) { c.arm(faults); });
    Type("Y");
    const ProgramEnd end = Run();
    EXPECT_EQ(end.exit_code, c.exit_code);
    EXPECT_NE(end.error.find("VENDAX.CFG"), std::string::npos) << end.error;
    EXPECT_EQ(data.Read("VENDAX.CFG"), old.Encode());
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(data.path()),
                            std::filesystem::directory_iterator()),
              1)
        << "a temporary file was left behind";
    EXPECT_FALSE(faults.failed().empty()) << "the fault was never met";
    // faults belongs to the fixture and serves all three cases, so the next one must find it
    // disarmed.
    faults.Reset();
  }
}

TEST_F(ConfigProgramTest, ReadOnlyDataFilesEndTheProgramAndStayAsTheyWere) {
  ItemRecord one = ItemRecord::Blank();
  one.Name = "One";
  ItemRecord two = ItemRecord::Blank();
  two.Name = "Two";
  struct Case {
    const char* what;
    const char* file;  // made read-only
    std::string contents;
    // Gets the harness as an argument, because the loop builds a new one for each case.
    std::function<void(CfgHarness&)> script;
  };
  const Case cases[] = {
      {"settings saved on exit", "VENDAX.CFG", ConfigRecord::Defaults().Encode(),
       [](CfgHarness& h) {
         h.Keys({CharKey('S'), CharKey('P'), kEnterKey});
         h.Type("c:\\door.log");
         // The three Escs close the form, the pull-down and the bar. They are written out because
         // Leave() belongs to the fixture and not to CfgHarness.
         h.Keys({kEnterKey, kEscKey, kEscKey, kEscKey});
         h.Type("Y");
       }},
      {"item deleted", "VENDAX.DAT", one.Encode() + two.Encode(),
       [](CfgHarness& h) {
         h.Keys({CharKey('I'), CharKey('T'), tui::kDelKey});
         h.Type("Y");
       }},
      {"empty catalogue made anew", "VENDAX.DAT", "",
       [](CfgHarness& h) { h.Keys({CharKey('I'), CharKey('T')}); }},
      {"item edited in place", "VENDAX.DAT", one.Encode(),
       [](CfgHarness& h) {
         h.Keys({CharKey('I'), CharKey('T'), kEnterKey, kEnterKey});
         h.Type("x");
         h.Keys({kEnterKey, kEscKey});
         h.Type("Y");
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CfgHarness run;  // a screen and a directory of its own
    namespace fs = std::filesystem;
    // The user that replaces root needs full rights to the directory, so the refusal can only be
    // due to the file. In such a directory a rename over a read-only file would succeed, so the
    // program has to respect the file's own mode.
    fs::permissions(run.dir.path(), fs::perms::all);
    const std::string path = run.dir.Write(c.file, c.contents);
    fs::permissions(path, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    c.script(run);
    // files stays null, so the program works on the real disk, where the permissions count.
    ConfigProgramOptions opts;
    opts.data_dir = run.dir.path();
    const int code =
        testing::RunWithoutRoot([&] { return RunConfigProgram(run.tk, opts).exit_code; });
    // Root is not held back by permission bits, so without another user to run as the refusal
    // could not be provoked.
    if (code == testing::kStillRoot) GTEST_SKIP() << "no user without root's rights here";
    EXPECT_EQ(code, kIoAccessDenied);
    EXPECT_TRUE(run.dir.Read(c.file) == c.contents) << "the file was changed";
    // A file put in place of the old one could have the same contents but other permissions, so
    // the mode is compared as well.
    EXPECT_EQ(fs::status(path).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  }
}

}  // namespace
}  // namespace vdx
