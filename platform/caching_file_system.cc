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
// screen shown at every menu) costs a stat instead of a walk. An answer is used only while
// it can still be the walk's answer:
// - when its last name is the one asked for, while it exists: an exact name wins over any
//   other, so no new entry in its directory could change the answer;
// - when its last name was found without regard to case, while its directory is the same
//   and unchanged (and had settled when it was remembered): then the same entry is there
//   and no other can have come to win over it.
// What this cannot see is a new entry, in a directory on the way, that differs from the one
// found there only in case and comes first in byte order: a fresh walk would take it. That
// is a bargain worth making, since a tree made for DOS never holds two names that differ
// only in case; a name that exists as asked is still seen at once (it is looked for first),
// and so is every rename or removal of what was found. Missing paths are not remembered: a
// file must be found the moment it appears.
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

  // A listing is kept while the directory is the same one and unchanged, and only when it had
  // settled when it was read.
  std::optional<std::string> FoldedEntry(const std::string& dir, std::string_view name) override {
    const std::string path = dir.empty() ? "." : dir;
    std::lock_guard<std::mutex> lock(mutex_);
    struct stat st;
    const Listing* listing = nullptr;
    const auto it = listings_.find(path);
    if (it != listings_.end()) {
      if (stat(path.c_str(), &st) == 0 && SameDirectory(it->second.stamp, st)) {
        listing = &it->second;
      } else {
        listings_.erase(it);
      }
    }
    if (!listing) listing = Load(path);
    if (!listing) return std::nullopt;
    const auto found = listing->names.find(FoldedName(name));
    if (found == listing->names.end()) return std::nullopt;
    return found->second;
  }

  std::optional<std::string> Recall(const std::string& asked) override {
    std::lock_guard<std::mutex> lock(mutex_);
    const auto it = answers_.find(asked);
    if (it == answers_.end()) return std::nullopt;
    const Answer& answer = it->second;
    struct stat st;
    if (stat(answer.checked.c_str(), &st) != 0 ||
        (answer.by_directory && !SameDirectory(answer.directory, st))) {
      answers_.erase(it);
      return std::nullopt;
    }
    return answer.found;
  }

  void Remember(const std::string& asked, const std::string& found) override {
    const auto [dir, name] = SplitLast(found);
    Answer answer{found, found, name != SplitLast(asked).second, {}};
    if (answer.by_directory) {
      answer.checked = dir;
      struct stat st;
      if (stat(dir.c_str(), &st) != 0 || !Settled(st)) return;
      answer.directory = StampOf(st);
      // The directory's times say nothing of where a symbolic link points.
      if (lstat((dir + name).c_str(), &st) != 0 || S_ISLNK(st.st_mode)) return;
    }
    std::lock_guard<std::mutex> lock(mutex_);
    if (answers_.size() >= kMaxAnswers) answers_.clear();
    answers_.insert_or_assign(asked, std::move(answer));
  }

 private:
  struct Listing {
    DirStamp stamp;
    FoldedNames names;
  };
  struct Answer {
    std::string found;
    std::string checked;  // found, or the directory holding it when by_directory
    bool by_directory;    // checked by the directory's stamp, not by found's existence
    DirStamp directory;   // when by_directory
  };
  static constexpr size_t kMaxListings = 32;
  static constexpr size_t kMaxAnswers = 64;

  // Reads the directory; the listing is kept when the directory has settled.
  const Listing* Load(const std::string& path) {
    Listing listing;
    struct stat st;
    if (!ReadFoldedNames(path, &listing.names, &st)) return nullptr;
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

std::optional<std::string> CachingFileSystem::ResolveExisting(std::string_view path) {
  const std::optional<std::string> host = Host(path);
  return host ? vdx::ResolveExisting(*host, memory_.get()) : std::nullopt;
}

std::optional<std::string> CachingFileSystem::ResolveForCreate(std::string_view path) {
  const std::optional<std::string> host = Host(path);
  return host ? vdx::ResolveForCreate(*host, memory_.get()) : std::nullopt;
}

bool CachingFileSystem::FileExists(std::string_view path) {
  const std::optional<std::string> found = ResolveExisting(path);
  return found && target().FileExists(Named(path, found));
}

bool CachingFileSystem::DirectoryExists(std::string_view path) {
  const std::optional<std::string> found = ResolveExisting(path);
  return found && target().DirectoryExists(Named(path, found));
}

std::optional<FileStamp> CachingFileSystem::Stamp(std::string_view path) {
  const std::optional<std::string> found = ResolveExisting(path);
  return found ? target().Stamp(Named(path, found)) : std::nullopt;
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
  if (dir.empty()) return target().FindFiles(dir, pattern);
  const std::optional<std::string> found = ResolveExisting(dir);
  return found ? target().FindFiles(Named(dir, found), pattern) : std::vector<std::string>{};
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
