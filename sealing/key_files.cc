/*
 * Makes, writes and reads the two key files, with libsodium doing the key work. Both kinds share
 * one layout, a heading and a line of hex digits, and ParseKeyText reads either one, told by its
 * caller which heading to expect and which belongs to the other kind. ReadSealingKey builds on
 * that to settle whether orders are sealed, keeping a missing file apart from one that is there
 * but cannot be used.
 */
#include "sealing/key_files.h"

#include <sodium.h>

#include "platform/file_system.h"

namespace vdx {
namespace {

// libsodium writes keys through bare pointers without a length, so the arrays must have exactly
// its sizes.
static_assert(sizeof(PublicKey::bytes) == crypto_box_PUBLICKEYBYTES);
static_assert(sizeof(SecretKey::bytes) == crypto_box_SECRETKEYBYTES);

// The parsers compare headings exactly, so changing either text makes key files already written
// unreadable.
constexpr std::string_view kPublicHeading = "Vendax card sealing public key";
constexpr std::string_view kSecretHeading =
    "Vendax card sealing secret key (keep it off the BBS machine)";

std::string Hex(const std::array<unsigned char, 32>& bytes) {
  return HexText(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

// Takes the first line off *text and returns it without trailing blanks or CR. Without a newline
// the whole rest is the line and *text becomes empty.
std::string_view TrimmedLine(std::string_view* text) {
  const size_t end = text->find('\n');
  std::string_view line = text->substr(0, end);
  *text = end == std::string_view::npos ? std::string_view() : text->substr(end + 1);
  while (!line.empty() && (line.back() == '\r' || line.back() == ' ')) line.remove_suffix(1);
  return line;
}

// The key bytes under the heading; false with *fault.
template <size_t N>
bool ParseKeyText(std::string_view text, std::string_view heading, std::string_view other,
                  std::string_view kind, std::array<unsigned char, N>* bytes,
                  std::string* fault) {
  const std::string_view first = TrimmedLine(&text);
  // The other kind's heading is tested first so that a mix-up of the two files is named as such.
  if (first == other) {
    *fault = "it holds the " + std::string(kind == "public" ? "secret" : "public") +
             " key, not the " + std::string(kind) + " one";
    return false;
  }
  if (first != heading) {
    *fault = "it is not a " + std::string(kind) + " key made by vendax-orders keygen";
    return false;
  }
  const std::string_view hex = TrimmedLine(&text);
  size_t got = 0;
  // The length is tested first, so 63 or 65 digits fail at once. With no end pointer given,
  // sodium_hex2bin also fails at a character that is not a hex digit, which catches 64 characters
  // starting with "g". Text after this line is not looked at.
  if (hex.size() != N * 2 ||
      sodium_hex2bin(bytes->data(), N, hex.data(), hex.size(), nullptr, &got, nullptr) != 0 ||
      got != N) {
    *fault = "its key line is damaged (" + std::to_string(N * 2) + " hex digits expected)";
    return false;
  }
  return true;
}

}  // namespace

SealingKey ReadSealingKey(FileSystem& files, const std::string& door_directory) {
  SealingKey sealing;
  const std::string path = door_directory + kPublicKeyFileName;
  // Only a missing file leaves the state at kOff; one that exists but fails to read or parse gives
  // kUnusable.
  if (!files.FileExists(path)) return sealing;
  std::string text;
  const IoError read = files.ReadWholeFile(path, &text);
  if (read != kIoOk) {
    sealing.state = SealingKey::State::kUnusable;
    sealing.fault = "it cannot be read (error " + std::to_string(read) + ")";
  } else if (!ParsePublicKey(text, &sealing.key, &sealing.fault)) {
    sealing.state = SealingKey::State::kUnusable;
  } else {
    sealing.state = SealingKey::State::kOn;
  }
  return sealing;
}

// sodium_init returns 0 the first time and 1 when it has already run, so repeated calls also
// succeed.
bool SodiumReady() { return sodium_init() >= 0; }

bool GenerateKeys(SecretKey* key) {
  if (!SodiumReady()) return false;
  crypto_box_keypair(key->public_key.bytes.data(), key->bytes.data());
  return true;
}

std::string PublicKeyText(const PublicKey& key) {
  return std::string(kPublicHeading) + "\n" + Hex(key.bytes) + "\n";
}

std::string SecretKeyText(const SecretKey& key) {
  return std::string(kSecretHeading) + "\n" + Hex(key.bytes) + "\n";
}

bool ParsePublicKey(std::string_view text, PublicKey* key, std::string* fault) {
  return ParseKeyText(text, kPublicHeading, kSecretHeading, "public", &key->bytes, fault);
}

bool ParseSecretKey(std::string_view text, SecretKey* key, std::string* fault) {
  if (!ParseKeyText(text, kSecretHeading, kPublicHeading, "secret", &key->bytes, fault)) {
    return false;
  }
  // The file holds only the secret half, so the public half is computed from it.
  crypto_scalarmult_base(key->public_key.bytes.data(), key->bytes.data());
  return true;
}

// The id is raw bytes that may include zeros; HexText turns it into 16 digits for printing.
std::string KeyId(const PublicKey& key) {
  std::string id(8, '\0');
  crypto_generichash(reinterpret_cast<unsigned char*>(id.data()), id.size(), key.bytes.data(),
                     key.bytes.size(), nullptr, 0);
  return id;
}

std::string HexText(std::string_view bytes) {
  // sodium_bin2hex also writes a closing NUL, so 8 bytes need 17 characters; the NUL is then
  // dropped to leave 16.
  std::string hex(bytes.size() * 2 + 1, '\0');
  sodium_bin2hex(hex.data(), hex.size(), reinterpret_cast<const unsigned char*>(bytes.data()),
                 bytes.size());
  hex.pop_back();
  return hex;
}

}  // namespace vdx
