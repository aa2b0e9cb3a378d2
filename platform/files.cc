#include "platform/files.h"

#include "platform/ascii.h"

#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <stdlib.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <limits>

namespace vdx {
namespace {

constexpr char FoldCase(char c) { return AsciiUpper(c); }

// The entry of dir (as in MatchEntry) that folds to the same name, read from the disk.
std::optional<std::string> FoldedEntryOnDisk(const std::string& dir, std::string_view name) {
  std::vector<DirEntry> entries;
  struct stat st;
  if (!ReadDirectory(dir, &entries, &st)) return std::nullopt;
  const FoldedNames names = FoldedNamesOf(entries);
  const auto found = names.find(FoldedName(name));
  if (found == names.end()) return std::nullopt;
  return found->second;
}

// The name of the entry in dir ("" = the current directory, else ending in "/") that stands
// for name: name itself when it exists, else the first (in byte order) entry equal to it
// without regard to case.
std::optional<std::string> MatchEntry(const std::string& dir, std::string_view name,
                                      LookupMemory* memory) {
  struct stat st;
  std::string exact = dir + std::string(name);
  if (stat(exact.c_str(), &st) == 0) return std::string(name);
  return memory ? memory->FoldedEntry(dir, name) : FoldedEntryOnDisk(dir, name);
}

// The host path found component by component, each through MatchEntry.
std::optional<std::string> WalkHost(std::string_view host, LookupMemory* memory) {
  std::string out = host.front() == '/' ? "/" : "";
  size_t pos = 0;
  while (pos < host.size()) {
    size_t end = host.find('/', pos);
    if (end == std::string_view::npos) end = host.size();
    std::string_view part = host.substr(pos, end - pos);
    const bool more = end < host.size();
    pos = end + 1;
    if (part.empty()) continue;
    if (part == "." || part == "..") {
      out += part;
    } else {
      std::optional<std::string> match = MatchEntry(out, part, memory);
      if (!match) return std::nullopt;
      out += *match;
    }
    if (more) out += '/';
  }
  struct stat st;
  if (out.empty() || stat(out.c_str(), &st) != 0) return std::nullopt;
  return out;
}

// The host path with each run of "/" made one, as a walk gives it back.
std::string OneSlashEach(std::string_view host) {
  std::string out;
  out.reserve(host.size());
  for (char c : host) {
    if (c != '/' || out.empty() || out.back() != '/') out += c;
  }
  return out;
}

// ResolveExisting for a host path ("/" separators, no drive letter): what the memory recalls;
// else the path itself when it exists as given (every component then exists exactly as
// given, and an exact name wins); else a walk. found_st, when given, gets the stat of the
// path found (the one the exact test made, so a path as given costs one stat in all).
std::optional<std::string> ResolveHost(std::string_view host, LookupMemory* memory,
                                       struct stat* found_st = nullptr) {
  if (host.empty()) return std::nullopt;
  const std::string asked = OneSlashEach(host);
  std::optional<std::string> found = memory ? memory->Recall(asked) : std::nullopt;
  if (!found) {
    struct stat st;
    if (stat(asked.c_str(), found_st ? found_st : &st) == 0) return asked;
    found = WalkHost(asked, memory);
    if (found && memory) memory->Remember(asked, *found);
  }
  if (found && found_st && stat(found->c_str(), found_st) != 0) return std::nullopt;
  return found;
}

// ResolveExisting with the stat of the path found.
std::optional<std::string> ResolveExistingStat(std::string_view path, struct stat* st) {
  std::optional<std::string> host = HostPath(path);
  return host ? ResolveHost(*host, nullptr, st) : std::nullopt;
}

// 2 when the directory of a missing file exists, else 3.
IoError MissingError(std::string_view path) {
  return ResolveForCreate(path) ? kIoFileNotFound : kIoPathNotFound;
}

// '*' matches any run of characters and '?' one character; at the end of the name, remaining
// '?' and '*' match nothing (DOS pads names with blanks, which '?' matches).
bool Glob(std::string_view pattern, std::string_view name) {
  size_t p = 0, n = 0, star = std::string_view::npos, mark = 0;
  while (n < name.size()) {
    if (p < pattern.size() && pattern[p] == '*') {
      star = p++;
      mark = n;
    } else if (p < pattern.size() && (pattern[p] == '?' || FoldCase(pattern[p]) == FoldCase(name[n]))) {
      ++p;
      ++n;
    } else if (star != std::string_view::npos) {
      p = star + 1;
      n = ++mark;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && (pattern[p] == '*' || pattern[p] == '?')) ++p;
  return p == pattern.size();
}

}  // namespace

// DOS matching: a pattern with a "." matches the name and the extension separately, and a
// name without extension has an empty one, so "NAME.*" also finds NAME. A pattern without
// "." is matched against the whole name.
bool MatchesDosPattern(std::string_view pattern, std::string_view name) {
  size_t pdot = pattern.rfind('.');
  if (pdot == std::string_view::npos) return Glob(pattern, name);
  size_t ndot = name.rfind('.');
  std::string_view base = ndot == std::string_view::npos ? name : name.substr(0, ndot);
  std::string_view ext = ndot == std::string_view::npos ? std::string_view() : name.substr(ndot + 1);
  return Glob(pattern.substr(0, pdot), base) && Glob(pattern.substr(pdot + 1), ext);
}

namespace {

int OpenRetrying(const char* path, int flags, mode_t mode) {
  int fd;
  do {
    fd = open(path, flags | O_CLOEXEC | O_NOCTTY, mode);
  } while (fd < 0 && errno == EINTR);
  return fd;
}

// Writes all bytes, continuing after partial writes and EINTR.
IoError WriteAll(int fd, const char* data, size_t size) {
  while (size > 0) {
    ssize_t n = write(fd, data, size);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return IoErrorFromErrno(errno, true);
    if (n == 0) return kIoWriteError;
    data += n;
    size -= static_cast<size_t>(n);
  }
  return kIoOk;
}

bool IsDirectory(const std::string& host) {
  struct stat st;
  return stat(host.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// A name beside the target that nobody else uses: ".NAME.tmp" + 16 random hex digits, so that
// FindFiles, which skips dot names, never lists it.
std::string TempNameFor(const std::string& host) {
  auto [dir, name] = SplitHostPath(host);
  uint64_t r = 0;
  if (getrandom(&r, sizeof r, 0) != sizeof r) r ^= static_cast<uint64_t>(getpid()) << 32;
  char suffix[24];
  std::snprintf(suffix, sizeof suffix, ".tmp%016llx", static_cast<unsigned long long>(r));
  return dir + "." + name + suffix;
}

// Whether name is one TempNameFor gives for a file named target (in any case).
bool IsTempNameFor(std::string_view name, std::string_view target) {
  constexpr std::string_view kMark = ".tmp";
  constexpr size_t kDigits = 16;
  if (name.size() != 1 + target.size() + kMark.size() + kDigits || name[0] != '.') return false;
  auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
  for (size_t i = 0; i < target.size(); ++i) {
    if (lower(name[1 + i]) != lower(target[i])) return false;
  }
  if (name.substr(1 + target.size(), kMark.size()) != kMark) return false;
  for (char c : name.substr(name.size() - kDigits)) {
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
  }
  return true;
}

// The file ReplaceFile replaces for the path: a symbolic link followed.
std::optional<std::string> ReplaceTarget(std::string_view path) {
  std::optional<std::string> target = ResolveForCreate(path);
  if (!target) return std::nullopt;
  if (char* real = realpath(target->c_str(), nullptr)) {
    *target = real;
    free(real);
  }
  return target;
}

bool FitsOffset(uint64_t value) {
  return value <= static_cast<uint64_t>(std::numeric_limits<off_t>::max());
}

}  // namespace

// errno -> run-time error:
//   ENOENT 2; ENOTDIR, ENAMETOOLONG, ELOOP 3; EMFILE, ENFILE 4;
//   EACCES, EPERM, EISDIR, EEXIST, ENOTEMPTY, EBUSY, ETXTBSY 5; EBADF 6; ENOMEM 8;
//   ENOEXEC 11 (invalid format); EXDEV 17; EROFS 150 (write-protected);
//   ENXIO, ENODEV 152 (drive not ready); everything else (EIO, ENOSPC, EFBIG, EDQUOT, ...)
//   100 when reading, 101 when writing.
IoError IoErrorFromErrno(int err, bool for_write) {
  switch (err) {
    case 0: return kIoOk;
    case ENOENT: return kIoFileNotFound;
    case ENOTDIR: case ENAMETOOLONG: case ELOOP: return kIoPathNotFound;
    case EMFILE: case ENFILE: return kIoTooManyFiles;
    case EACCES: case EPERM: case EISDIR: case EEXIST: case ENOTEMPTY: case EBUSY:
    case ETXTBSY: return kIoAccessDenied;
    case EBADF: return kIoBadHandle;
    case ENOMEM: return kIoNotEnoughMemory;
    case ENOEXEC: return kIoInvalidFormat;
    case EXDEV: return kIoNotSameDevice;
    case EROFS: return kIoWriteProtected;
    case ENXIO: case ENODEV: return kIoDriveNotReady;
    default: return for_write ? kIoWriteError : kIoReadPastEnd;
  }
}

std::optional<std::string> LookUpEnv(const EnvLookup& env, std::string_view name) {
  if (env) return env(name);
  const char* value = getenv(std::string(name).c_str());
  if (!value) return std::nullopt;
  return std::string(value);
}

std::optional<std::string> HostPath(std::string_view path, const EnvLookup& env) {
  std::string p(path);
  std::replace(p.begin(), p.end(), '\\', '/');
  const char drive = FoldCase(p.size() >= 2 && p[1] == ':' ? p[0] : 0);
  if (drive < 'A' || drive > 'Z') return p;
  std::string var = "VENDAX_DRIVE_";
  var += drive;
  const std::optional<std::string> root = LookUpEnv(env, var);
  if (!root || root->empty()) return std::nullopt;
  // A drive has no current directory of its own: "C:NAME" is NAME in the drive's root.
  std::string rest = p.substr(2);
  rest.erase(0, rest.find_first_not_of('/'));
  std::string out = *root;
  if (p.size() > 2) {
    if (out.back() != '/') out += '/';
    out += rest;
  }
  return out;
}

std::string WithTrailingSeparator(std::string_view dir) {
  std::string out(dir);
  if (!out.empty() && out.back() != '\\' && out.back() != '/') out += '\\';
  return out;
}

std::optional<std::string> ResolveExisting(std::string_view path, LookupMemory* memory,
                                           struct stat* st) {
  std::optional<std::string> host = HostPath(path);
  if (!host) return std::nullopt;
  return ResolveHost(*host, memory, st);
}

std::optional<std::string> ResolveForCreate(std::string_view path, LookupMemory* memory) {
  std::optional<std::string> host = HostPath(path);
  if (!host || host->empty()) return std::nullopt;
  auto [dir, name] = SplitHostPath(*host);
  if (name.empty() || name == "." || name == "..") return ResolveHost(*host, memory);
  std::string out;
  if (!dir.empty()) {
    std::optional<std::string> resolved = ResolveHost(dir, memory);
    if (!resolved || !IsDirectory(*resolved)) return std::nullopt;
    out = *resolved;
  }
  std::optional<std::string> match = MatchEntry(out, name, memory);
  return out + (match ? *match : name);
}

std::string FoldedName(std::string_view name) {
  std::string folded(name);
  for (char& c : folded) c = FoldCase(c);
  return folded;
}

bool ReadDirectory(const std::string& dir, std::vector<DirEntry>* entries, struct stat* st) {
  DIR* d = opendir(dir.empty() ? "." : dir.c_str());
  if (!d) return false;
  if (fstat(dirfd(d), st) != 0) {
    closedir(d);
    return false;
  }
  entries->clear();
  while (const dirent* entry = readdir(d)) {
    std::optional<bool> directory;
    if (entry->d_type == DT_DIR) {
      directory = true;
    } else if (entry->d_type != DT_LNK && entry->d_type != DT_UNKNOWN) {
      directory = false;
    }
    entries->push_back({entry->d_name, directory});
  }
  closedir(d);
  return true;
}

FoldedNames FoldedNamesOf(const std::vector<DirEntry>& entries) {
  FoldedNames names;
  for (const DirEntry& entry : entries) {
    auto [it, added] = names.try_emplace(FoldedName(entry.name), entry.name);
    if (!added && it->second > entry.name) it->second = entry.name;
  }
  return names;
}

std::vector<std::string> MatchingFiles(const std::string& dir, const std::vector<DirEntry>& entries,
                                       std::string_view pattern, bool* looked) {
  std::vector<std::string> names;
  for (const DirEntry& entry : entries) {
    if (entry.name.front() == '.' || !MatchesDosPattern(pattern, entry.name)) continue;
    if (!entry.directory && looked) *looked = true;
    const bool directory = entry.directory ? *entry.directory : IsDirectory(dir + entry.name);
    if (!directory) names.push_back(entry.name);
  }
  std::sort(names.begin(), names.end());
  return names;
}

std::pair<std::string, std::string> SplitHostPath(const std::string& host) {
  size_t slash = host.rfind('/');
  if (slash == std::string::npos) return {"", host};
  return {host.substr(0, slash + 1), host.substr(slash + 1)};
}

std::optional<FileStamp> StampOfFile(std::string_view path) {
  struct stat st;
  return ResolveExistingStat(path, &st) ? StampFromStat(st) : std::nullopt;
}

std::optional<FileStamp> StampFromStat(const struct stat& st) {
  if (S_ISDIR(st.st_mode)) return std::nullopt;
  auto ns = [](const timespec& t) { return int64_t{t.tv_sec} * 1000000000 + t.tv_nsec; };
  return FileStamp{static_cast<uint64_t>(st.st_dev), static_cast<uint64_t>(st.st_ino),
                   static_cast<uint64_t>(st.st_size), ns(st.st_mtim), ns(st.st_ctim)};
}

bool FileExists(std::string_view path) {
  struct stat st;
  return ResolveExistingStat(path, &st) && !S_ISDIR(st.st_mode);
}

bool DirectoryExists(std::string_view path) {
  struct stat st;
  return ResolveExistingStat(path, &st) && S_ISDIR(st.st_mode);
}

std::vector<std::string> FindFiles(std::string_view dir, std::string_view pattern) {
  std::optional<std::string> host =
      dir.empty() ? std::optional<std::string>("") : ResolveExisting(dir);
  if (!host) return {};
  if (!host->empty() && host->back() != '/') *host += '/';
  std::vector<DirEntry> entries;
  struct stat st;
  if (!ReadDirectory(*host, &entries, &st)) return {};
  return MatchingFiles(*host, entries, pattern);
}

File::~File() { Close(); }

File::File(File&& other) noexcept : fd_(other.fd_), size_at_open_(other.size_at_open_) {
  other.fd_ = -1;
  other.size_at_open_.reset();
}

File& File::operator=(File&& other) noexcept {
  if (this != &other) {
    Close();
    fd_ = other.fd_;
    size_at_open_ = other.size_at_open_;
    other.fd_ = -1;
    other.size_at_open_.reset();
  }
  return *this;
}

IoError File::Open(std::string_view path, OpenMode mode, mode_t mode_bits) {
  Close();
  const bool creates = mode == OpenMode::kCreate || mode == OpenMode::kAppend;
  int flags = 0;
  switch (mode) {
    case OpenMode::kRead: flags = O_RDONLY; break;
    case OpenMode::kReadWrite: flags = O_RDWR; break;
    case OpenMode::kCreate: flags = O_RDWR | O_CREAT | O_TRUNC; break;
    case OpenMode::kAppend: flags = O_WRONLY | O_CREAT | O_APPEND; break;
  }
  int fd = -1;
  if (!creates) {
    // An existing file named as it stands is opened as it stands: a lookup would find that
    // very path (an exact name wins), so only a path that does not open is looked up.
    const std::optional<std::string> host = HostPath(path);
    if (host && !host->empty()) fd = OpenRetrying(host->c_str(), flags, mode_bits);
  }
  if (fd < 0) {
    std::optional<std::string> host = creates ? ResolveForCreate(path) : ResolveExisting(path);
    if (!host) return creates ? kIoPathNotFound : MissingError(path);
    fd = OpenRetrying(host->c_str(), flags, mode_bits);
  }
  if (fd < 0) return IoErrorFromErrno(errno, creates);
  struct stat st;
  const bool stated = fstat(fd, &st) == 0;
  if (stated && S_ISDIR(st.st_mode)) {  // DOS cannot open a directory as a file
    close(fd);
    return kIoAccessDenied;
  }
  fd_ = fd;
  size_at_open_.reset();
  if (stated && S_ISREG(st.st_mode)) size_at_open_ = static_cast<uint64_t>(st.st_size);
  return kIoOk;
}

IoError File::Close() {
  if (fd_ < 0) return kIoOk;
  // On Linux the descriptor is gone even when close reports EINTR, which is no failure.
  const int rc = close(fd_);
  fd_ = -1;
  size_at_open_.reset();
  return rc != 0 && errno != EINTR ? IoErrorFromErrno(errno, true) : kIoOk;
}

IoError File::ReadAt(uint64_t offset, void* buffer, size_t size, size_t* got) {
  *got = 0;
  if (fd_ < 0) return kIoFileNotOpen;
  if (!FitsOffset(offset)) return kIoReadPastEnd;
  char* out = static_cast<char*>(buffer);
  while (*got < size) {
    ssize_t n = pread(fd_, out + *got, size - *got, static_cast<off_t>(offset + *got));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return IoErrorFromErrno(errno, false);
    if (n == 0) break;
    *got += static_cast<size_t>(n);
    if (*got < size && size_at_open_ && offset + *got >= *size_at_open_) break;
  }
  return kIoOk;
}

IoError File::WriteAt(uint64_t offset, std::string_view data) {
  if (fd_ < 0) return kIoFileNotOpen;
  if (!FitsOffset(offset) || !FitsOffset(offset + data.size())) return kIoWriteError;
  size_t done = 0;
  while (done < data.size()) {
    ssize_t n =
        pwrite(fd_, data.data() + done, data.size() - done, static_cast<off_t>(offset + done));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return IoErrorFromErrno(errno, true);
    if (n == 0) return kIoWriteError;
    done += static_cast<size_t>(n);
  }
  return kIoOk;
}

IoError File::AppendOnce(std::string_view block) {
  if (fd_ < 0) return kIoFileNotOpen;
  if (block.empty()) return kIoOk;
  ssize_t n;
  do {
    n = write(fd_, block.data(), block.size());
  } while (n < 0 && errno == EINTR);
  if (n < 0) return IoErrorFromErrno(errno, true);
  if (static_cast<size_t>(n) == block.size()) return kIoOk;
  // Take the partial block back out, so that the file holds whole blocks only. When another
  // appender has already written behind it, it has to stay: cutting would lose that
  // writer's block.
  const off_t end = lseek(fd_, 0, SEEK_CUR);
  struct stat st;
  if (end >= n && fstat(fd_, &st) == 0 && st.st_size == end) {
    [[maybe_unused]] int ignored = ftruncate(fd_, end - n);
  }
  return kIoWriteError;
}

IoError File::Read(void* buffer, size_t size, size_t* got) {
  *got = 0;
  if (fd_ < 0) return kIoFileNotOpen;
  char* out = static_cast<char*>(buffer);
  while (*got < size) {
    ssize_t n = read(fd_, out + *got, size - *got);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return IoErrorFromErrno(errno, false);
    if (n == 0) break;
    *got += static_cast<size_t>(n);
  }
  return kIoOk;
}

IoError File::ReadExact(void* buffer, size_t size) {
  size_t got = 0;
  IoError err = Read(buffer, size, &got);
  if (err != kIoOk) return err;
  return got == size ? kIoOk : kIoReadPastEnd;
}

IoError File::Write(const void* data, size_t size) {
  if (fd_ < 0) return kIoFileNotOpen;
  // Writing to a file opened for reading is refused as DOS refuses it: access denied.
  const int flags = fcntl(fd_, F_GETFL);
  if (flags >= 0 && (flags & O_ACCMODE) == O_RDONLY) return kIoAccessDenied;
  return WriteAll(fd_, static_cast<const char*>(data), size);
}

IoError File::Seek(uint64_t offset) {
  if (fd_ < 0) return kIoFileNotOpen;
  if (!FitsOffset(offset)) return kIoReadPastEnd;
  if (lseek(fd_, static_cast<off_t>(offset), SEEK_SET) < 0) return IoErrorFromErrno(errno, false);
  return kIoOk;
}

IoError File::Size(uint64_t* size) const {
  *size = 0;
  if (fd_ < 0) return kIoFileNotOpen;
  struct stat st;
  if (fstat(fd_, &st) != 0) return IoErrorFromErrno(errno, false);
  *size = static_cast<uint64_t>(st.st_size);
  return kIoOk;
}

IoError File::Truncate(uint64_t size) {
  if (fd_ < 0) return kIoFileNotOpen;
  if (!FitsOffset(size)) return kIoWriteError;
  int rc;
  do {
    rc = ftruncate(fd_, static_cast<off_t>(size));
  } while (rc != 0 && errno == EINTR);
  return rc == 0 ? kIoOk : IoErrorFromErrno(errno, true);
}

IoError File::Sync() {
  if (fd_ < 0) return kIoFileNotOpen;
  return fsync(fd_) == 0 ? kIoOk : IoErrorFromErrno(errno, true);
}

IoError File::LimitMode(mode_t allowed, std::optional<mode_t>* narrowed_from) {
  if (fd_ < 0) return kIoFileNotOpen;
  struct stat st;
  if (fstat(fd_, &st) != 0) return IoErrorFromErrno(errno, false);
  const mode_t mode = st.st_mode & 07777;
  if ((mode & ~allowed) == 0) return kIoOk;
  if (fchmod(fd_, mode & allowed) != 0) return IoErrorFromErrno(errno, true);
  *narrowed_from = mode;
  return kIoOk;
}

bool File::TryLock(uint64_t offset, uint64_t length) {
  if (length == 0) return true;
  if (fd_ < 0 || !FitsOffset(offset) || !FitsOffset(length)) return false;
  const int access = fcntl(fd_, F_GETFL) & O_ACCMODE;
  struct flock lock = {};
  lock.l_type = access == O_RDONLY ? F_RDLCK : F_WRLCK;
  lock.l_whence = SEEK_SET;
  lock.l_start = static_cast<off_t>(offset);
  lock.l_len = static_cast<off_t>(length);
  int rc;
  do {
    rc = fcntl(fd_, F_OFD_SETLK, &lock);
  } while (rc != 0 && errno == EINTR);
  return rc == 0;
}

void File::Unlock(uint64_t offset, uint64_t length) {
  if (length == 0 || fd_ < 0 || !FitsOffset(offset) || !FitsOffset(length)) return;
  struct flock lock = {};
  lock.l_type = F_UNLCK;
  lock.l_whence = SEEK_SET;
  lock.l_start = static_cast<off_t>(offset);
  lock.l_len = static_cast<off_t>(length);
  fcntl(fd_, F_OFD_SETLK, &lock);
}

IoError CreateTempFileBeside(std::string_view host, mode_t mode_bits, File* file, std::string* temp,
                             std::string* target) {
  // Replace the file a symbolic link points to, not the link.
  const std::optional<std::string> resolved = ReplaceTarget(host);
  if (!resolved) return kIoPathNotFound;
  *target = *resolved;
  struct stat old;
  const bool exists = stat(target->c_str(), &old) == 0;
  if (exists && S_ISDIR(old.st_mode)) return kIoAccessDenied;
  int fd = -1;
  for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
    *temp = TempNameFor(*target);
    fd = OpenRetrying(temp->c_str(), O_RDWR | O_CREAT | O_EXCL, exists ? 0600 : mode_bits);
    if (fd < 0 && errno != EEXIST) break;
  }
  if (fd < 0) return IoErrorFromErrno(errno, true);
  if (exists) {
    // Keep the owner where allowed (a door run by another user than the BBS's must not take
    // the BBS's file away from it), then the mode, which a change of owner may have cut.
    [[maybe_unused]] int ignored = fchown(fd, old.st_uid, old.st_gid);
    if (fchmod(fd, old.st_mode & 07777) != 0) {
      const IoError err = IoErrorFromErrno(errno, true);
      close(fd);
      unlink(temp->c_str());
      return err;
    }
  }
  *file = File::Adopt(fd);
  return kIoOk;
}

IoError RenameOverFile(std::string_view from_host, std::string_view to_host) {
  return rename(std::string(from_host).c_str(), std::string(to_host).c_str()) == 0
             ? kIoOk
             : IoErrorFromErrno(errno, true);
}

int RemoveStaleTempFiles(std::string_view path) {
  const std::optional<std::string> target = ReplaceTarget(path);
  if (!target) return 0;
  const auto [dir, name] = SplitHostPath(*target);
  DIR* d = opendir(dir.empty() ? "." : dir.c_str());
  if (!d) return 0;
  std::vector<std::string> stale;
  while (const dirent* entry = readdir(d)) {
    if (IsTempNameFor(entry->d_name, name)) stale.emplace_back(entry->d_name);
  }
  closedir(d);
  int removed = 0;
  for (const std::string& temp : stale) {
    if (unlink((dir + temp).c_str()) == 0) ++removed;
  }
  return removed;
}

IoError SyncDirectoryOfFile(std::string_view host) {
  std::string dir = SplitHostPath(std::string(host)).first;
  int fd = OpenRetrying(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY, 0);
  if (fd < 0) return IoErrorFromErrno(errno, false);
  const IoError err = fsync(fd) == 0 ? kIoOk : IoErrorFromErrno(errno, true);
  close(fd);
  return err;
}

IoError RemoveFile(std::string_view path) {
  std::optional<std::string> host = ResolveExisting(path);
  if (!host) return MissingError(path);
  if (IsDirectory(*host)) return kIoAccessDenied;
  return unlink(host->c_str()) == 0 ? kIoOk : IoErrorFromErrno(errno, true);
}

IoError RenameFile(std::string_view from, std::string_view to) {
  std::optional<std::string> source = ResolveExisting(from);
  if (!source) return MissingError(from);
  std::optional<std::string> target = ResolveForCreate(to);
  if (!target) return kIoPathNotFound;
  // As on DOS, an existing file of the new name is not overwritten.
  if (renameat2(AT_FDCWD, source->c_str(), AT_FDCWD, target->c_str(), RENAME_NOREPLACE) == 0) {
    return kIoOk;
  }
  if (errno != EINVAL) return IoErrorFromErrno(errno, true);
  // The file system cannot refuse to replace by itself: check first.
  struct stat st;
  if (lstat(target->c_str(), &st) == 0) return kIoAccessDenied;
  return rename(source->c_str(), target->c_str()) == 0 ? kIoOk : IoErrorFromErrno(errno, true);
}

IoError MakeDirectory(std::string_view path) {
  std::optional<std::string> host = ResolveForCreate(path);
  if (!host) return kIoPathNotFound;
  return mkdir(host->c_str(), 0777) == 0 ? kIoOk : IoErrorFromErrno(errno, true);
}

std::string ProgramDirectory() {
  char buffer[PATH_MAX];
  ssize_t n = readlink("/proc/self/exe", buffer, sizeof buffer - 1);
  std::string exe = n > 0 ? std::string(buffer, static_cast<size_t>(n)) : std::string();
  std::string dir = SplitHostPath(exe).first;
  if (dir.empty()) {
    if (getcwd(buffer, sizeof buffer)) dir = std::string(buffer) + "/";
    else dir = "./";
  }
  return dir;
}

}  // namespace vdx
