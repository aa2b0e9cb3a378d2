#include "platform/caching_file_system.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <map>

#include "tests/testkit/temp_dir.h"

namespace vdx {
namespace {

using testing::TempDir;

void WriteText(const std::string& path, std::string_view text) {
  std::ofstream(path, std::ios::binary) << text;
}

// The disk under a temporary directory as drive C:, and the same with lookups remembered on
// a clock of files that the test sets: ahead_ seconds past the system's.
class CachingFileSystemTest : public ::testing::Test {
 protected:
  CachingFileSystemTest()
      : env_{{"VENDAX_DRIVE_C", dir_.path()}},
        disk_([this](std::string_view name) -> std::optional<std::string> {
          auto it = env_.find(std::string(name));
          if (it == env_.end()) return std::nullopt;
          return it->second;
        }),
        caching_(disk_, [this] { return SystemFileTime() + ahead_; }) {}

  // The file systems a lookup table runs against: the one that remembers must answer as the
  // disk does.
  std::vector<std::pair<const char*, FileSystem*>> BothFileSystems() {
    return {{"the disk", &disk_}, {"remembering", &caching_}};
  }

  // Everything so far has settled, as if three seconds went by.
  void Settle() { ahead_ = 3; }
  // From now on the clock of files is the system's, and the file system's clock has moved
  // on from the times of everything changed so far, as it long has when a directory has
  // settled: a change from now on gives new times. (At once where the file system stamps
  // times finer than its clock's tick.)
  void ChangeFromNowOn() {
    ahead_ = 0;
    const std::string probe = probe_dir_.Write("probe", "");
    auto touched = [&probe] {
      struct stat st {};
      utimensat(AT_FDCWD, probe.c_str(), nullptr, 0);
      stat(probe.c_str(), &st);
      return int64_t{st.st_ctim.tv_sec} * 1000000000 + st.st_ctim.tv_nsec;
    };
    const int64_t first = touched();
    for (int i = 0; i < 1000 && touched() <= first; ++i) usleep(1000);
  }

  // The bytes of the file that the file system opens for the path; std::nullopt when it fails.
  static std::optional<std::string> OpenedText(FileSystem& files, const std::string& path) {
    std::string text;
    if (files.ReadWholeFile(path, &text) != kIoOk) return std::nullopt;
    return text;
  }

  TempDir dir_;
  TempDir probe_dir_;
  std::map<std::string, std::string> env_;
  RealFileSystem disk_;
  int64_t ahead_ = 0;
  CachingFileSystem caching_;
};

// Lookups without regard to case after every kind of change of a directory: what a lookup
// found before must never hide what is there now. Each directory is looked in first once it
// has settled (as the directories above a BBS's have), and again right after its change.
TEST_F(CachingFileSystemTest, LookupsWithoutRegardToCaseSeeEveryChangeOfTheDirectory) {
  struct Case {
    const char* what;
    std::function<void(const std::string& dir)> change;
    const char* found;  // in the directory after the change; "" for none
  };
  const Case cases[] = {
      {"a name first in byte order added", [](const std::string& d) { WriteText(d + "/MENU.Ans", "x"); },
       "MENU.Ans"},
      {"the name found removed", [](const std::string& d) { unlink((d + "/Menu.ans").c_str()); }, ""},
      {"the name found renamed",
       [](const std::string& d) { rename((d + "/Menu.ans").c_str(), (d + "/menu.ANS").c_str()); }, "menu.ANS"},
      {"a name added and the modification time put back",
       [](const std::string& d) {
         struct stat st;
         stat(d.c_str(), &st);
         WriteText(d + "/MENU.Ans", "x");
         const timespec times[2] = {st.st_atim, st.st_mtim};
         utimensat(AT_FDCWD, d.c_str(), times, 0);
       },
       "MENU.Ans"},
      {"the directory replaced",
       [](const std::string& d) {
         rename(d.c_str(), (d + ".old").c_str());
         mkdir(d.c_str(), 0755);
         WriteText(d + "/mEnu.ans", "x");
       },
       "mEnu.ans"},
  };
  for (const auto& [system, files] : BothFileSystems()) {
    SCOPED_TRACE(system);
    for (size_t i = 0; i < std::size(cases); ++i) {
      const Case& c = cases[i];
      const std::string name = std::string("Screens") + system[0] + std::to_string(i);
      const std::string dir = dir_.File(name);
      ASSERT_EQ(mkdir(dir.c_str(), 0755), 0);
      WriteText(dir + "/Menu.ans", "menu");
      Settle();
      const std::string wanted = "C:\\" + name + "\\MENU.ANS";
      EXPECT_EQ(files->ResolveExisting(wanted), dir + "/Menu.ans") << c.what;
      EXPECT_EQ(files->ResolveExisting(wanted), dir + "/Menu.ans") << c.what;
      ChangeFromNowOn();
      c.change(dir);
      const std::optional<std::string> found =
          *c.found ? std::optional<std::string>(dir + "/" + c.found) : std::nullopt;
      EXPECT_EQ(files->ResolveExisting(wanted), found) << c.what;
    }
  }
}

// The names that begin with prefix, in any case.
std::vector<std::string> Beginning(const std::vector<std::string>& names, std::string_view prefix) {
  std::vector<std::string> out;
  for (const std::string& name : names) {
    if (strncasecmp(name.c_str(), std::string(prefix).c_str(), prefix.size()) == 0) {
      out.push_back(name);
    }
  }
  return out;
}

// Wildcard searches of a directory searched before once it had settled (as the door searches
// its own for the help screens at every menu), asked again after every kind of change: a
// listing or an answer remembered must never hide what is there now, nor whether a symbolic
// link in it now leads to a directory or a file (which changes nothing in the directory
// itself). Each directory is searched by a drive path in another case and as the current
// directory, as the door searches its own; by patterns that match links and one that does not.
TEST_F(CachingFileSystemTest, WildcardSearchesSeeEveryChangeOfTheDirectory) {
  using Names = std::vector<std::string>;
  // The directory holds VDXHELP.ANS, vdxhelp.asc, VDXMAIN.ANS, the directory VDXHELP.DIR and
  // two symbolic links: VDXLINK.ANS to the file target + "file", VDXLINK.DIR to the directory
  // target + "dir", both outside it.
  struct Case {
    const char* what;
    std::function<void(const std::string& dir, const std::string& target)> change;
    Names found;  // by "*.*" after the change
  };
  const Names before = {"VDXHELP.ANS", "VDXLINK.ANS", "VDXMAIN.ANS", "vdxhelp.asc"};
  const Names added = {"VDXHELP.ANS", "VDXHELP.TXT", "VDXLINK.ANS", "VDXMAIN.ANS", "vdxhelp.asc"};
  const Case cases[] = {
      {"the contents of a file changed",
       [](const std::string& d, const std::string&) { WriteText(d + "/VDXHELP.ANS", "new"); },
       before},
      {"a file added",
       [](const std::string& d, const std::string&) { WriteText(d + "/VDXHELP.TXT", "x"); }, added},
      {"a file removed",
       [](const std::string& d, const std::string&) { unlink((d + "/VDXHELP.ANS").c_str()); },
       {"VDXLINK.ANS", "VDXMAIN.ANS", "vdxhelp.asc"}},
      {"a file renamed",
       [](const std::string& d, const std::string&) {
         rename((d + "/vdxhelp.asc").c_str(), (d + "/VDXMAIN.ASC").c_str());
       },
       {"VDXHELP.ANS", "VDXLINK.ANS", "VDXMAIN.ANS", "VDXMAIN.ASC"}},
      {"a file added and the modification time put back",
       [](const std::string& d, const std::string&) {
         struct stat st;
         stat(d.c_str(), &st);
         WriteText(d + "/VDXHELP.TXT", "x");
         const timespec times[2] = {st.st_atim, st.st_mtim};
         utimensat(AT_FDCWD, d.c_str(), times, 0);
       },
       added},
      {"a directory of a matching name added",
       [](const std::string& d, const std::string&) { mkdir((d + "/VDXHELP.NEW").c_str(), 0755); },
       before},
      {"a file replaced by a directory of its name",
       [](const std::string& d, const std::string&) {
         unlink((d + "/VDXHELP.ANS").c_str());
         mkdir((d + "/VDXHELP.ANS").c_str(), 0755);
       },
       {"VDXLINK.ANS", "VDXMAIN.ANS", "vdxhelp.asc"}},
      {"a link's file replaced by a directory",
       [](const std::string&, const std::string& t) {
         unlink((t + "file").c_str());
         mkdir((t + "file").c_str(), 0755);
       },
       {"VDXHELP.ANS", "VDXMAIN.ANS", "vdxhelp.asc"}},
      {"a link's directory replaced by a file",
       [](const std::string&, const std::string& t) {
         rmdir((t + "dir").c_str());
         WriteText(t + "dir", "x");
       },
       {"VDXHELP.ANS", "VDXLINK.ANS", "VDXLINK.DIR", "VDXMAIN.ANS", "vdxhelp.asc"}},
      {"the directory replaced",
       [](const std::string& d, const std::string&) {
         rename(d.c_str(), (d + ".old").c_str());
         mkdir(d.c_str(), 0755);
         WriteText(d + "/VdxHelp.Bat", "x");
       },
       {"VdxHelp.Bat"}},
  };
  int made = 0;
  for (const auto& [system, files] : BothFileSystems()) {
    for (const bool current : {false, true}) {
      SCOPED_TRACE(std::string(system) +
                   (current ? ", as the current directory" : ", by a drive path"));
      for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string name = "Screens" + std::to_string(++made);
        const std::string targets = "Targets" + std::to_string(made) + "/";
        const std::string dir = dir_.File(name), target = dir_.File(targets);
        dir_.Write(name + "/VDXHELP.ANS", "help");
        dir_.Write(name + "/vdxhelp.asc", "help");
        dir_.Write(name + "/VDXMAIN.ANS", "menu");
        ASSERT_EQ(mkdir((dir + "/VDXHELP.DIR").c_str(), 0755), 0);
        dir_.Write(targets + "file", "linked");
        ASSERT_EQ(mkdir((target + "dir").c_str(), 0755), 0);
        ASSERT_EQ(symlink((target + "file").c_str(), (dir + "/VDXLINK.ANS").c_str()), 0);
        ASSERT_EQ(symlink((target + "dir").c_str(), (dir + "/VDXLINK.DIR").c_str()), 0);
        std::string upper = name;
        std::transform(upper.begin(), upper.end(), upper.begin(), ::toupper);
        auto search = [&](const char* pattern) {
          if (!current) return files->FindFiles("C:\\" + upper, pattern);
          testing::ScopedChdir in(dir);
          return files->FindFiles("", pattern);
        };
        auto expect_searches_find = [&](const Names& names) {
          for (int round = 0; round < 2; ++round) {
            EXPECT_EQ(search("*.*"), names);
            EXPECT_EQ(search("VDXHELP.*"), Beginning(names, "VDXHELP."));
            EXPECT_EQ(search("VDXLINK.*"), Beginning(names, "VDXLINK."));
          }
        };
        Settle();
        expect_searches_find(before);
        ChangeFromNowOn();
        c.change(dir, target);
        expect_searches_find(c.found);
      }
    }
  }
}

// A name asked for in another case than its file's, in a directory named as asked (the
// session record, asked for as "exitinfo.bbs"), asked again after every change that can make
// a walk find another file or none: the name as asked made, a name that comes first in byte
// order, the file renamed or removed, the directory replaced, and a link of the name as asked
// that led nowhere coming to lead to a file (which changes nothing in the directory).
TEST_F(CachingFileSystemTest, ANameInAnotherCaseSeesEveryFileThatComesToWin) {
  struct Case {
    const char* what;
    bool dangling_link;  // the directory holds a link "exitinfo.bbs" to the missing target
    std::function<void(const std::string& dir, const std::string& target)> change;
    const char* found;  // in the directory after the change; "" for none
  };
  const Case cases[] = {
      {"the name as asked made", false,
       [](const std::string& d, const std::string&) { WriteText(d + "/exitinfo.bbs", "x"); },
       "exitinfo.bbs"},
      {"a name first in byte order made", false,
       [](const std::string& d, const std::string&) { WriteText(d + "/EXITINFO.BBS", "x"); },
       "EXITINFO.BBS"},
      {"the file renamed", false,
       [](const std::string& d, const std::string&) {
         rename((d + "/ExitInfo.Bbs").c_str(), (d + "/exitInfo.BBS").c_str());
       },
       "exitInfo.BBS"},
      {"the file removed", false,
       [](const std::string& d, const std::string&) { unlink((d + "/ExitInfo.Bbs").c_str()); }, ""},
      {"the directory replaced", false,
       [](const std::string& d, const std::string&) {
         rename(d.c_str(), (d + ".old").c_str());
         mkdir(d.c_str(), 0755);
         WriteText(d + "/EXITINFO.bbs", "x");
       },
       "EXITINFO.bbs"},
      {"the link of the name as asked comes to lead to a file", true,
       [](const std::string&, const std::string& t) { WriteText(t, "x"); }, "exitinfo.bbs"},
  };
  int made = 0;
  for (const auto& [system, files] : BothFileSystems()) {
    SCOPED_TRACE(system);
    for (const Case& c : cases) {
      SCOPED_TRACE(c.what);
      const std::string name = "Node" + std::to_string(++made);
      const std::string dir = dir_.File(name), target = dir_.File(name + ".target");
      dir_.Write(name + "/ExitInfo.Bbs", "record");
      if (c.dangling_link) {
        ASSERT_EQ(symlink(target.c_str(), (dir + "/exitinfo.bbs").c_str()), 0);
      }
      const std::string asked = "C:\\" + name + "\\exitinfo.bbs";
      Settle();
      EXPECT_EQ(files->ResolveExisting(asked), dir + "/ExitInfo.Bbs");
      EXPECT_EQ(files->ResolveExisting(asked), dir + "/ExitInfo.Bbs");
      ChangeFromNowOn();
      c.change(dir, target);
      const std::optional<std::string> found =
          *c.found ? std::optional<std::string>(dir + "/" + c.found) : std::nullopt;
      EXPECT_EQ(files->ResolveExisting(asked), found);
      EXPECT_EQ(files->FileExists(asked), found.has_value());
    }
  }
}

// A path asked for again is answered from what an earlier lookup found, as long as that can
// still be the answer: the name found follows its file through a change of case and a
// removal, a new file in yet another case is found at once, and a file of exactly the name
// asked for wins. Each file holds its own first name, so the opens show which file they found.
TEST_F(CachingFileSystemTest, LookupsAskedAgainFollowTheFileThroughEveryChange) {
  struct Case {
    const char* what;
    const char* asked;      // under C:, in upper case as screens are asked for
    const char* first;      // the file at first, under the root
    const char* from;       // a rename that changes the case of a name on the way
    const char* to;
    const char* renamed;    // the file after it
    const char* recreated;  // a new file, once it is removed, in yet another case
    bool settled;           // the file's directory left alone before the first lookup
  };
  const Case cases[] = {
      {"a mixed-case name in a settled directory", "SCREENS\\MENU.ANS", "Screens/Menu.ans",
       "Screens/Menu.ans", "Screens/menu.ANS", "Screens/menu.ANS", "Screens/mEnU.aNs", true},
      {"an upper-case name in a mixed-case directory", "SHOWS\\MENU.ANS", "Shows/MENU.ANS", "Shows",
       "shows", "shows/MENU.ANS", "shows/Menu.Ans", true},
      {"a mixed-case name in a directory changed just now", "FRESH\\MENU.ANS", "Fresh/Menu.ans",
       "Fresh/Menu.ans", "Fresh/MENU.ans", "Fresh/MENU.ans", "Fresh/menu.ans", false},
  };
  const std::string root = dir_.path();
  for (const auto& [system, files_ptr] : BothFileSystems()) {
    FileSystem& files = *files_ptr;
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(system) + ": " + c.what);
      dir_.Write(c.first, c.first);
      if (c.settled) Settle();
      const std::string asked = std::string("C:\\") + c.asked;
      for (int round = 0; round < 2; ++round) {
        EXPECT_EQ(files.ResolveExisting(asked), root + c.first);
        EXPECT_EQ(OpenedText(files, asked), c.first);
      }
      ChangeFromNowOn();

      std::string exact = c.asked;
      std::replace(exact.begin(), exact.end(), '\\', '/');
      dir_.Write(exact, "exact");
      EXPECT_EQ(files.ResolveExisting(asked), root + exact);
      EXPECT_EQ(OpenedText(files, asked), "exact");
      ASSERT_EQ(unlink(dir_.File(exact).c_str()), 0);
      ASSERT_EQ(rmdir(dir_.File(exact.substr(0, exact.find('/'))).c_str()), 0);
      EXPECT_EQ(files.ResolveExisting(asked), root + c.first);

      ASSERT_EQ(rename(dir_.File(c.from).c_str(), dir_.File(c.to).c_str()), 0);
      EXPECT_EQ(files.ResolveExisting(asked), root + c.renamed);
      EXPECT_EQ(OpenedText(files, asked), c.first);

      ASSERT_EQ(unlink(dir_.File(c.renamed).c_str()), 0);
      EXPECT_EQ(files.ResolveExisting(asked), std::nullopt);
      std::unique_ptr<OpenFile> missing;
      EXPECT_EQ(files.Open(asked, OpenMode::kRead, &missing), kIoFileNotFound);

      dir_.Write(c.recreated, c.recreated);
      for (int round = 0; round < 2; ++round) {
        EXPECT_EQ(files.ResolveExisting(asked), root + c.recreated);
        EXPECT_EQ(OpenedText(files, asked), c.recreated);
      }
      // The next file system starts from a tree without this case's directory.
      ASSERT_EQ(unlink(dir_.File(c.recreated).c_str()), 0);
      const std::string made = c.recreated;
      ASSERT_EQ(rmdir(dir_.File(made.substr(0, made.find('/'))).c_str()), 0);
    }
  }
}

// A file has settled once it was last changed two seconds and more ago by the clock of
// files; only a file system that remembers says so at all.
TEST_F(CachingFileSystemTest, AFileHasSettledTwoSecondsAfterItsLastChange) {
  dir_.Write("Node/ExitInfo.bbs", "record");
  const std::optional<FileStamp> stamp = disk_.Stamp("C:\\NODE\\EXITINFO.BBS");
  ASSERT_TRUE(stamp);
  const int64_t changed = std::max(stamp->modified_ns, stamp->changed_ns) / 1000000000;
  struct Case {
    const char* path;
    int64_t now;  // by the clock of files
    bool settled;
  };
  const Case cases[] = {
      {"C:\\NODE\\EXITINFO.BBS", changed + 1, false},
      {"C:\\NODE\\EXITINFO.BBS", changed + 2, true},
      {"C:\\NODE\\MISSING.BBS", changed + 60, false},
      {"C:\\NODE", changed + 60, false},  // a directory has no stamp
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.path) + " at +" + std::to_string(c.now - changed));
    CachingFileSystem files(disk_, [&c] { return c.now; });
    EXPECT_EQ(files.SettledStamp(c.path), c.settled ? stamp : std::nullopt);
    EXPECT_EQ(files.Stamp(c.path), disk_.Stamp(c.path));
    EXPECT_EQ(disk_.SettledStamp(c.path), std::nullopt) << "the disk remembers nothing";
  }
}

// What goes to the file system below: the host path found in place of the path asked for, or
// the path as asked when it is not found (the error is the one below's).
TEST_F(CachingFileSystemTest, CallsGoBelowWithThePathFound) {
  class Recording : public ForwardingFileSystem {
   public:
    using ForwardingFileSystem::ForwardingFileSystem;
    IoError OpenPath(std::string_view path, OpenMode mode, mode_t mode_bits,
                     std::unique_ptr<OpenFile>* file) override {
      paths.emplace_back(path);
      return ForwardingFileSystem::OpenPath(path, mode, mode_bits, file);
    }
    IoError Rename(std::string_view from, std::string_view to) override {
      paths.push_back(std::string(from) + " -> " + std::string(to));
      return ForwardingFileSystem::Rename(from, to);
    }
    std::vector<std::string> paths;
  };
  dir_.Write("Ra/ExitInfo.bbs", "exit");
  Recording below(disk_);
  CachingFileSystem files(below);
  struct Case {
    const char* path;
    OpenMode mode;
    IoError result;
    std::string passed;
  };
  const Case cases[] = {
      {"C:\\RA\\EXITINFO.BBS", OpenMode::kRead, kIoOk, dir_.File("Ra/ExitInfo.bbs")},
      {"c:/ra/new.log", OpenMode::kAppend, kIoOk, dir_.File("Ra/new.log")},
      {"C:\\RA\\MISSING.BBS", OpenMode::kRead, kIoFileNotFound, "C:\\RA\\MISSING.BBS"},
      {"C:\\NODIR\\MISSING.BBS", OpenMode::kRead, kIoPathNotFound, "C:\\NODIR\\MISSING.BBS"},
      {"C:\\NODIR\\NEW.LOG", OpenMode::kCreate, kIoPathNotFound, "C:\\NODIR\\NEW.LOG"},
  };
  for (const Case& c : cases) {
    below.paths.clear();
    std::unique_ptr<OpenFile> file;
    EXPECT_EQ(files.Open(c.path, c.mode, &file), c.result) << c.path;
    EXPECT_EQ(below.paths, std::vector<std::string>{c.passed}) << c.path;
  }
  below.paths.clear();
  EXPECT_EQ(files.Rename("c:\\ra\\exitinfo.bbs", "C:\\RA\\EXITINFO.OLD"), kIoOk);
  EXPECT_EQ(below.paths, std::vector<std::string>{dir_.File("Ra/ExitInfo.bbs") + " -> " +
                                                  dir_.File("Ra/EXITINFO.OLD")});
}

// Every lookup answers as the disk's own: names found without regard to case, the files a
// directory holds, where a new file goes.
TEST_F(CachingFileSystemTest, LookupsAnswerAsTheDiskDoes) {
  dir_.Write("Ra/MsgBase/MSGINFO.BBS", "info");
  dir_.Write("Ra/ExitInfo.bbs", "exit");
  dir_.Write("Dup/DUP.TXT", "upper");
  dir_.Write("Dup/Dup.txt", "mixed");
  Settle();
  const char* paths[] = {"C:\\RA\\MSGBASE\\MSGINFO.BBS", "c:/ra/exitinfo.bbs", "C:\\RA\\MSGBASE\\",
                         "C:\\DUP\\dup.txt",  "C:\\DUP\\Dup.txt", "C:\\RA\\NEW.LOG",
                         "C:\\RA\\MISSING\\X", "D:\\RA",          "C:"};
  for (int round = 0; round < 2; ++round) {
    for (const char* path : paths) {
      SCOPED_TRACE(path);
      EXPECT_EQ(caching_.ResolveExisting(path), disk_.ResolveExisting(path));
      EXPECT_EQ(caching_.ResolveForCreate(path), disk_.ResolveForCreate(path));
      EXPECT_EQ(caching_.FileExists(path), disk_.FileExists(path));
      EXPECT_EQ(caching_.DirectoryExists(path), disk_.DirectoryExists(path));
      EXPECT_EQ(caching_.FindFiles(path, "*.*"), disk_.FindFiles(path, "*.*"));
    }
  }
}

}  // namespace
}  // namespace vdx
