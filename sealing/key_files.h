#pragma once
// The sysop's key pair for sealing card details: the public key, which lies in the door's
// directory as VENDAX.PUB and seals each order's card details, and the secret key, which only
// opens them and can stay on another machine. Both are text files of one line of hex digits
// under a heading that says which key it is.

#include <array>
#include <string>
#include <string_view>


namespace vdx {

class FileSystem;

// The public key's file in the door's directory: with it there, orders are sealed.
inline constexpr char kPublicKeyFileName[] = "VENDAX.PUB";

struct PublicKey {
  std::array<unsigned char, 32> bytes{};
};

struct SecretKey {
  std::array<unsigned char, 32> bytes{};
  PublicKey public_key;  // the public half, worked out from the secret one
};

// A new key pair from the system's random source; false when libsodium cannot start.
bool GenerateKeys(SecretKey* key);

// The texts of the two key files.
std::string PublicKeyText(const PublicKey& key);
std::string SecretKeyText(const SecretKey& key);

// Reads a key file's text; false, with *fault saying what is wrong, when it is not a key of
// that kind (a secret key given as the public one, a damaged or cut line).
bool ParsePublicKey(std::string_view text, PublicKey* key, std::string* fault);
bool ParseSecretKey(std::string_view text, SecretKey* key, std::string* fault);

// A short name of the public key (8 bytes of its hash) that sealed records carry, so that a
// record sealed to another key is told from a damaged one.
std::string KeyId(const PublicKey& key);

// The bytes as lower-case hex digits.
std::string HexText(std::string_view bytes);

// Whether orders are sealed: the public key file in a door's directory.
struct SealingKey {
  enum class State {
    kOff,       // no key file: blocks are stored as they are
    kOn,        // orders are sealed to key
    kUnusable,  // a key file that is no public key (fault says why): no order may be stored
  };
  State state = State::kOff;
  PublicKey key;
  std::string fault;
};

// The key file in the door's directory (a directory path ending in a separator, or "").
SealingKey ReadSealingKey(FileSystem& files, const std::string& door_directory);

// Makes libsodium ready; false when it cannot be (no random source).
bool SodiumReady();

}  // namespace vdx
