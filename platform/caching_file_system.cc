#include "platform/caching_file_system.h"

#include <sys/stat.h>
#include <time.h>

#include <algorithm>
#include <mutex>
#include <unordered_map>

#include "platform/files.h"

namespace vdx {
namespace {

// The identity and times of a directory: while they stay the same, so do its entries (every
// entry added, removed or renamed sets the modification and change times).
struct DirStamp {
  dev_t dev = 0;
  ino_t ino = 0;
  timespec mtime{};
  timespec ctime{};
};

DirStamp StampOf(const struct stat& st) { return {st.st_dev, st.st_ino, st.st_mtim, st.st_ctim}; }

bool SameTime(const timespec& a, const timespec& b) {
  return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
}

bool SameDirectory(const DirStamp& stamp, const struct stat& st) {
  return stamp.dev == st.st_dev && stamp.ino == st.st_ino && SameTime(stamp.mtime, st.st_mtim) &&
         SameTime(stamp.ctime, st.st_ctim);
}

// The directory that holds a host path's last component ("./" for the current one) and that
// component, a "/" at the end left aside: {"Ra/", "MsgBase"} for "Ra/MsgBase/".
std::pair<std::string, std::string> SplitLast(std::string host) {
  if (host.size() > 1 && host.back() == '/') host.pop_back();
  auto [dir, name] = SplitHostPath(host);
  return {dir.empty() ? "./" : dir, name};
}

// The host path found, when there is one, else the path. (A host path found is one the file
// system below reads as itself: the lookup mapped it already, and it holds no drive letter
// and no "\".)
std::string Named(std::string_view path, const std::optional<std::string>& found) {
  return found ? *found : std::string(path);
}

int64_t FloorSeconds(int64_t ns) {
  constexpr int64_t kNs = 1000000000;
  return ns >= 0 ? ns / kNs : -((-ns + kNs - 1) / kNs);
}

}  // namespace

int64_t SystemFileTime() {
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  return now.tv_sec;
}

// The listings of the directories looked in lately, by the path they were reached by, and
// what walks found lately, by the host path asked for, so that a path asked for again (a
// screen shown at every menu) costs a stat instead of a walk, and a wildcard search of a
// directory searched before (the help screens, at every menu) one stat instead of a listing.
// An answer is used only while it can still be the walk's answer:
// - when its last name is the one asked for, while it exists: an exact name wins over any
//   other, so no new entry in its directory could change the answer;
// - when its last name was found without regard to case, while its directory is the same
//   and unchanged (and had settled when it was remembered): then the same entry is there
//   and no other can have come to win over it. When the path differs from the one asked
//   for in that last name only (a session record asked for as "exitinfo.bbs"), the
//   unchanged directory also shows that the name as asked has not come to be there, and
//   the stat of the directory is the only one.
// What this cannot see is a new entry, in a directory on the way, that differs from the one
// found there only in case and comes first in byte order: a fresh walk would take it. That
// is a bargain worth making, since a tree made for DOS never holds two names that differ
// only in case; a name that exists as asked is still seen at once (it is looked for first,
// or its directory shows it), and so is every rename or removal of what was found. Missing
// paths are not remembered: a file must be found the moment it appears.
class CachingFileSystem::Memory : public LookupMemory {
 public:
  explicit Memory(FileTimeClock now) : now_(std::move(now)) {}

  // Whether something last changed at that second (by the clock of files) has settled.
  bool Settled(int64_t changed) const {
    constexpr int64_t kSettledSeconds = 2;
    return changed + kSettledSeconds <= now_();
  }
  bool Settled(const struct stat& st) const {
    return Settled(std::max<int64_t>(st.st_mtim.tv_sec, st.st_ctim.tv_sec));
  }

  std::optional<std::string> FoldedEntry(const std::string& dir, std::string_view name) override {
    std::lock_guard<std::mutex> lock(mutex_);
    const Listing* listing = Get(dir, nullptr);
    if (!listing) return std::nullopt;
    const auto found = listing->names.find(FoldedName(name));
    if (found == listing->names.end()) return std::nullopt;
    return found->second;
  }

  // The names FindFiles gives for the directory dir (a host path: "" for the current one,
  // else ending in "/"), whose stat st the caller has just made. The answer for a pattern is
  // kept with a listing kept, unless it depended on where a symbolic link leads.
  std::vector<std::string> Files(const std::string& dir, const struct stat& st,
                                 std::string_view pattern) {
    std::lock_guard<std::mutex> lock(mutex_);
    Listing* listing = Get(dir, &st);
    if (!listing) return {};
    const std::string key(pattern);
    if (const auto it = listing->searches.find(key); it != listing->searches.end()) {
      return it->second;
    }
    bool looked = false;
    std::vector<std::string> names = MatchingFiles(dir, listing->entries, pattern, &looked);
    if (!looked && listing != &scratch_) {
      if (listing->searches.size() >= kMaxSearches) listing->searches.clear();
      listing->searches.emplace(key, names);
    }
    return names;
  }

  std::optional<std::string> Recall(const std::string& asked) override {
    std::lock_guard<std::mutex> lock(mutex_);
    const auto it = answers_.find(asked);
    if (it == answers_.end()) return std::nullopt;
    const Answer& answer = it->second;
    struct stat st;
    if (!answer.rules_out_asked && stat(asked.c_str(), &st) == 0) return asked;
    if (stat(answer.checked.c_str(), &st) != 0 ||
        (answer.by_directory && !SameDirectory(answer.directory, st))) {
      answers_.erase(it);
      return std::nullopt;
    }
    return answer.found;
  }

  void Remember(const std::string& asked, const std::string& found) override {
    const auto [dir, name] = SplitLast(found);
    const auto [asked_dir, asked_name] = SplitLast(asked);
    Answer answer{found, found, name != asked_name, {}, false};
    if (answer.by_directory) {
      answer.checked = dir;
      struct stat st;
      if (stat(dir.c_str(), &st) != 0 || !Settled(st)) return;
      answer.directory = StampOf(st);
      // The directory's times say nothing of where a symbolic link points.
      if (lstat((dir + name).c_str(), &st) != 0 || S_ISLNK(st.st_mode)) return;
      // No entry of the name asked for since the directory's stamp was taken (not even a
      // link to nowhere, which may come to lead somewhere): while the directory stays
      // unchanged, none comes.
      answer.rules_out_asked = asked_dir == dir && lstat((dir + asked_name).c_str(), &st) != 0;
    }
    std::lock_guard<std::mutex> lock(mutex_);
    if (answers_.size() >= kMaxAnswers) answers_.clear();
    answers_.insert_or_assign(asked, std::move(answer));
  }

 private:
  struct Listing {
    DirStamp stamp;
    std::vector<DirEntry> entries;
    FoldedNames names;
    std::unordered_map<std::string, std::vector<std::string>> searches;  // by pattern
  };
  struct Answer {
    std::string found;
    std::string checked;   // found, or the directory holding it when by_directory
    bool by_directory;     // checked by the directory's stamp, not by found's existence
    DirStamp directory;    // when by_directory
    bool rules_out_asked;  // the directory's stamp shows the path asked for is not there
  };
  static constexpr size_t kMaxListings = 32;
  static constexpr size_t kMaxAnswers = 64;
  static constexpr size_t kMaxSearches = 16;  // per listing

  // The listing of dir (a host path: "" for the current one, else ending in "/"), read again
  // when the directory changed; known: its stat when the caller has just made it. A listing
  // is kept while the directory is the same one and unchanged, and only when it had settled
  // when it was read. nullptr when it cannot be read.
  Listing* Get(const std::string& dir, const struct stat* known) {
    const std::string path = dir.empty() ? "." : dir;
    const auto it = listings_.find(path);
    if (it != listings_.end()) {
      struct stat st;
      if (!known && stat(path.c_str(), &st) == 0) known = &st;
      if (known && SameDirectory(it->second.stamp, *known)) return &it->second;
      listings_.erase(it);
    }
    return Load(path);
  }

  // Reads the directory; the listing is kept when the directory has settled.
  Listing* Load(const std::string& path) {
    Listing listing;
    struct stat st;
    if (!ReadDirectory(path, &listing.entries, &st)) return nullptr;
    listing.names = FoldedNamesOf(listing.entries);
    listing.stamp = StampOf(st);
    if (!Settled(st)) {
      // Changed just now: used for this lookup only.
      scratch_ = std::move(listing);
      return &scratch_;
    }
    if (listings_.size() >= kMaxListings) listings_.clear();
    return &listings_.emplace(path, std::move(listing)).first->second;
  }

  const FileTimeClock now_;
  std::mutex mutex_;
  std::unordered_map<std::string, Listing> listings_;
  Listing scratch_;  // a listing not kept, for the lookup under way
  std::unordered_map<std::string, Answer> answers_;
};

CachingFileSystem::CachingFileSystem(FileSystem& target, FileTimeClock now)
    : ForwardingFileSystem(target), memory_(std::make_unique<Memory>(std::move(now))) {}

CachingFileSystem::~CachingFileSystem() = default;

std::optional<std::string> CachingFileSystem::Host(std::string_view path) {
  return HostPath(path, [this](std::string_view name) { return target().GetEnv(name); });
}

std::string CachingFileSystem::Below(std::string_view path, bool for_create) {
  return Named(path, for_create ? ResolveForCreate(path) : ResolveExisting(path));
}

std::optional<std::string> CachingFileSystem::Found(std::string_view path, struct stat* st) {
  const std::optional<std::string> host = Host(path);
  return host ? vdx::ResolveExisting(*host, memory_.get(), st) : std::nullopt;
}

std::optional<std::string> CachingFileSystem::ResolveExisting(std::string_view path) {
  return Found(path, nullptr);
}

std::optional<std::string> CachingFileSystem::ResolveForCreate(std::string_view path) {
  const std::optional<std::string> host = Host(path);
  return host ? vdx::ResolveForCreate(*host, memory_.get()) : std::nullopt;
}

bool CachingFileSystem::FileExists(std::string_view path) {
  struct stat st;
  return Found(path, &st) && !S_ISDIR(st.st_mode);
}

bool CachingFileSystem::DirectoryExists(std::string_view path) {
  struct stat st;
  return Found(path, &st) && S_ISDIR(st.st_mode);
}

std::optional<FileStamp> CachingFileSystem::Stamp(std::string_view path) {
  struct stat st;
  return Found(path, &st) ? StampFromStat(st) : std::nullopt;
}

std::optional<FileStamp> CachingFileSystem::SettledStamp(std::string_view path) {
  const std::optional<FileStamp> stamp = Stamp(path);
  if (!stamp ||
      !memory_->Settled(FloorSeconds(std::max(stamp->modified_ns, stamp->changed_ns)))) {
    return std::nullopt;
  }
  return stamp;
}

std::vector<std::string> CachingFileSystem::FindFiles(std::string_view dir,
                                                      std::string_view pattern) {
  struct stat st;
  std::optional<std::string> found;
  if (!dir.empty()) {
    found = Found(dir, &st);
  } else if (stat(".", &st) == 0) {
    found.emplace();
  }
  if (!found || !S_ISDIR(st.st_mode)) return {};
  if (!found->empty() && found->back() != '/') *found += '/';
  return memory_->Files(*found, st, pattern);
}

IoError CachingFileSystem::OpenPath(std::string_view path, OpenMode mode, mode_t mode_bits,
                                    std::unique_ptr<OpenFile>* file) {
  const bool creates = mode == OpenMode::kCreate || mode == OpenMode::kAppend;
  return target().OpenPath(Below(path, creates), mode, mode_bits, file);
}

IoError CachingFileSystem::Remove(std::string_view path) {
  return target().Remove(Below(path, false));
}

IoError CachingFileSystem::Rename(std::string_view from, std::string_view to) {
  return target().Rename(Below(from, false), Below(to, true));
}

IoError CachingFileSystem::MakeDirectory(std::string_view path) {
  return target().MakeDirectory(Below(path, true));
}

int CachingFileSystem::RemoveStaleTempFiles(std::string_view path) {
  return target().RemoveStaleTempFiles(Below(path, true));
}

IoError CachingFileSystem::CreateTempBeside(std::string_view path, mode_t mode_bits,
                                            TempFile* temp) {
  return target().CreateTempBeside(Below(path, true), mode_bits, temp);
}

}  // namespace vdx
