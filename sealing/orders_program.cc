/*
 * Runs the sysop's commands: keygen makes a key pair and writes it to two new files, and open
 * reads a secret key and prints the orders it can unseal. RunOrdersProgram picks the command and
 * passes on the remaining arguments. Results are added to *out and complaints to *err, and the
 * return value becomes the exit code, so nothing here prints directly. Keygen settles all
 * questions about paths before it makes a key, while Open carries on past records that fail and
 * reports them at the end.
 */
#include "sealing/orders_program.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "platform/cp437.h"
#include "platform/file_system.h"
#include "records/config_record.h"
#include "sealing/key_files.h"
#include "sealing/sealed_order.h"
#include "sealing/sealed_records.h"

namespace vdx {
namespace {

namespace fs = std::filesystem;

// Goes to *out when asked for with --help, and to *err when the arguments are wrong.
constexpr char kUsage[] =
    "Usage: vendax-orders keygen SECRET-KEY [PUBLIC-KEY] [--in-door-directory]\n"
    "       vendax-orders open SECRET-KEY [FILE]\n"
    "       vendax-orders --help | --version\n"
    "\n"
    "keygen  makes a key pair for sealing card numbers: the secret key goes to SECRET-KEY\n"
    "        (readable by you alone), the public key to PUBLIC-KEY (default VENDAX.PUB in\n"
    "        the current directory; a directory gets VENDAX.PUB in it). With VENDAX.PUB in\n"
    "        the door's directory, every new order's card number and expiry date are sealed\n"
    "        into VENDAX.CRD beside VENDAX.TRA, which shows the number masked. Neither file\n"
    "        is ever written over. The secret key is refused in a door's directory (one with\n"
    "        VENDAX.CFG, or where the public key goes) unless --in-door-directory is given:\n"
    "        keep it off the BBS machine.\n"
    "open    prints the orders sealed in FILE (default VENDAX.CRD) with their full card\n"
    "        details, and says of each record it cannot open why, then goes on.\n"
    "\n"
    "Exit code 0; 1 when a record could not be opened; 2 when nothing could be done.\n";

constexpr char kVersion[] = "vendax-orders (Vendax) 1.10\n";

// errno holds only the latest failure, so this must be called before another system call can
// change it.
std::string ErrnoText() { return std::strerror(errno); }

bool ReadFile(const std::string& path, std::string* text, std::string* err) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    *err += "vendax-orders: cannot read " + path + ": " + ErrnoText() + "\n";
    return false;
  }
  char buffer[65536];
  ssize_t got;
  while ((got = ::read(fd, buffer, sizeof buffer)) > 0) text->append(buffer, got);
  // read gives 0 at the end of the file and -1 on an error, so the last result tells a complete
  // read from a broken one.
  const bool ok = got == 0;
  if (!ok) *err += "vendax-orders: cannot read " + path + ": " + ErrnoText() + "\n";
  ::close(fd);
  return ok;
}

// Writes a new file (never over an existing one) with the mode, flushed to the disk.
bool WriteNewFile(const std::string& path, const std::string& text, mode_t mode,
                  std::string* err) {
  // O_EXCL makes the check and the creation one step, so a key file that appears in between is not
  // overwritten either.
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
  if (fd < 0) {
    *err += "vendax-orders: cannot make " + path + ": " + ErrnoText() +
            (errno == EEXIST ? " (remove it first to replace the key; orders sealed to it "
                               "still need its secret key)"
                             : "") +
            "\n";
    return false;
  }
  // The umask can take bits away from the mode given to open, so fchmod sets it exactly: under
  // umask 077 a file asked for as 0644 would otherwise end up as 0600. A write that takes only
  // part of the text counts as a failure.
  const bool ok = ::fchmod(fd, mode) == 0 &&
                  ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size()) &&
                  ::fsync(fd) == 0;
  if (!ok) *err += "vendax-orders: cannot write " + path + ": " + ErrnoText() + "\n";
  // close stands first in the condition so that it runs even after a failed write. The partial
  // file is then removed, as O_EXCL would make it block the next try.
  if (::close(fd) != 0 || !ok) {
    ::unlink(path.c_str());
    return false;
  }
  return true;
}

// The directory a file of the path goes in, as an absolute path.
fs::path DirectoryOf(const std::string& path) {
  // Keygen compares these paths, so links and ".." are resolved to give one directory one
  // spelling. Making the path absolute first lets a bare file name yield the current directory. If
  // resolving fails, the unresolved parent is used.
  std::error_code ec;
  const fs::path parent = fs::absolute(path, ec).parent_path();
  const fs::path canonical = fs::weakly_canonical(parent, ec);
  return ec ? parent : canonical;
}

// True when the directory holds the door's VENDAX.CFG (its name in any case).
bool IsDoorDirectory(const fs::path& dir) {
  RealFileSystem files;
  return files.FileExists((dir / kConfigFileName).string());
}

int Keygen(const std::vector<std::string>& args, std::string* out, std::string* err) {
  std::vector<std::string> paths;
  bool in_door_directory = false;
  // The option may stand before, between or after the paths, which keep their order.
  for (const std::string& arg : args) {
    if (arg == "--in-door-directory") {
      in_door_directory = true;
    } else {
      paths.push_back(arg);
    }
  }
  if (paths.empty() || paths.size() > 2) {
    *err += kUsage;
    return kOrdersFailed;
  }
  const std::string& secret_path = paths[0];
  std::string public_path = paths.size() > 1 ? paths[1] : kPublicKeyFileName;
  std::error_code ec;
  // This must come before the directory check. Given "/bbs/door", DirectoryOf would answer "/bbs";
  // with the file name added it answers "/bbs/door", and a secret key meant for that directory is
  // noticed.
  if (fs::is_directory(public_path, ec)) public_path = (fs::path(public_path) / kPublicKeyFileName).string();

  const fs::path secret_dir = DirectoryOf(secret_path);
  // Sharing a directory with the public key counts as well as finding the configuration file,
  // since the public key may be put in place before the door is configured.
  if (!in_door_directory && (secret_dir == DirectoryOf(public_path) || IsDoorDirectory(secret_dir))) {
    *err += "vendax-orders: " + secret_path +
            " would be in a door's directory, beside the card details it opens; name a place "
            "off the BBS machine (or give --in-door-directory)\n";
    return kOrdersFailed;
  }
  SecretKey key;
  if (!GenerateKeys(&key)) {
    *err += "vendax-orders: libsodium cannot start (no random source)\n";
    return kOrdersFailed;
  }
  // The secret key is written first, so a public key is not left in place for sealing orders when
  // its secret half could not be saved.
  if (!WriteNewFile(secret_path, SecretKeyText(key), 0600, err)) return kOrdersFailed;
  // On failure the new secret key is removed too, so that the same command can be given again
  // without running into its own leftover.
  if (!WriteNewFile(public_path, PublicKeyText(key.public_key), 0644, err)) {
    ::unlink(secret_path.c_str());
    return kOrdersFailed;
  }
  *out += "Secret key: " + secret_path + " (readable by you alone; keep it off the BBS machine)\n" +
          "Public key: " + public_path + " (id " + HexText(KeyId(key.public_key)) +
          "): in the door's directory as VENDAX.PUB it seals every new order's card details\n";
  return kOrdersOk;
}

int Open(const std::vector<std::string>& args, std::string* out, std::string* err) {
  if (args.empty() || args.size() > 2) {
    *err += kUsage;
    return kOrdersFailed;
  }
  std::string text;
  if (!ReadFile(args[0], &text, err)) return kOrdersFailed;
  SecretKey key;
  std::string fault;
  if (!ParseSecretKey(text, &key, &fault)) {
    *err += "vendax-orders: " + args[0] + " is not a secret key: " + fault + "\n";
    return kOrdersFailed;
  }
  const std::string file = args.size() > 1 ? args[1] : kSealedOrdersFileName;
  std::string sealed;
  if (!ReadFile(file, &sealed, err)) return kOrdersFailed;
  // VENDAX.TRA beside the file, when it is there, tells which orders were stored.
  std::string stored;
  // A missing VENDAX.TRA is no error here, so its message is dropped; have_stored then stays false
  // and no order is reported as not stored.
  std::string ignored;
  const bool have_stored =
      ReadFile((DirectoryOf(file) / "VENDAX.TRA").string(), &stored, &ignored);

  const std::vector<FoundRecord> records = ReadSealedRecords(key, sealed);
  int opened = 0;
  int not_opened = 0;
  for (const FoundRecord& record : records) {
    const std::string where = file + ", byte " + std::to_string(record.offset) + ": ";
    SealedOrder order;
    // Unsealing is not enough: a record that opens but whose contents do not parse falls through
    // to the switch, where the default case reports it as damaged.
    if (record.kind == FoundRecord::Kind::kOpened && ParseSealedOrder(record.details, &order)) {
      // Only opened orders are numbered, so if the second of three records fails, the third is
      // printed as Order 2. The byte offset still identifies it in the file.
      ++opened;
      *out += "Order " + std::to_string(opened) + " (byte " + std::to_string(record.offset) +
              " of " + file + ")\n";
      // The block is stored in the DOS character set with CR LF line ends; it is printed as UTF-8,
      // and erasing one character at each match removes the CR and keeps the LF.
      std::string block = Utf8FromCp437(order.full_block);
      for (size_t cr; (cr = block.find("\r\n")) != std::string::npos;) block.erase(cr, 1);
      *out += block;
      if (have_stored && stored.find(order.stored_block) == std::string::npos) {
        *out += "(Not in VENDAX.TRA beside it: the door stopped before it stored this order, so "
                "the caller was not upgraded. Do not charge it unless VENDAX.TRA was replaced.)\n";
      }
      *out += "\n";
      continue;
    }
    ++not_opened;
    switch (record.kind) {
      case FoundRecord::Kind::kOtherKey:
        *err += "vendax-orders: " + where + "a record sealed to another public key (id " +
                record.key_id + "; this secret key's is " + HexText(KeyId(key.public_key)) +
                "), skipped\n";
        break;
      case FoundRecord::Kind::kCutShort:
        *err += "vendax-orders: " + where +
                "a record cut short (the door stopped while writing it, before it stored the "
                "order), skipped\n";
        break;
      default:
        *err += "vendax-orders: " + where + "a damaged record (" + std::to_string(record.length) +
                " bytes that do not open), skipped\n";
        break;
    }
  }
  // A file without records is not a failure: it gets this line and the normal exit code.
  if (records.empty()) *out += "No orders in " + file + "\n";
  // One failed record is enough for this code, even though the orders that did open are already in
  // *out.
  if (not_opened > 0) {
    *err += "vendax-orders: " + std::to_string(opened) + " order(s) opened, " +
            std::to_string(not_opened) + " record(s) not\n";
    return kOrdersSomeNotOpened;
  }
  return kOrdersOk;
}

}  // namespace

int RunOrdersProgram(const std::vector<std::string>& args, std::string* out, std::string* err) {
  if (args.size() == 1 && args[0] == "--help") {
    *out += kUsage;
    return kOrdersOk;
  }
  if (args.size() == 1 && args[0] == "--version") {
    *out += kVersion;
    return kOrdersOk;
  }
  // With no arguments there is nothing to skip, and begin() + 1 would lie beyond the end; the
  // empty list then falls through to the usage text.
  const std::vector<std::string> rest(args.begin() + (args.empty() ? 0 : 1), args.end());
  if (!args.empty() && args[0] == "keygen") return Keygen(rest, out, err);
  if (!args.empty() && args[0] == "open") return Open(rest, out, err);
  *err += kUsage;
  return kOrdersFailed;
}

}  // namespace vdx
