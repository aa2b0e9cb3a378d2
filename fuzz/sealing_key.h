#pragma once
// The fixed key pair of the sealed-records target, so that its seeds hold records it opens.

#include <string>

#include "sealing/key_files.h"

namespace vdx::fuzz {

inline SecretKey SealingKey() {
  SecretKey fixed;
  for (size_t i = 0; i < fixed.bytes.size(); ++i) fixed.bytes[i] = static_cast<unsigned char>(i + 1);
  SecretKey key;  // with its public half worked out
  std::string fault;
  ParseSecretKey(SecretKeyText(fixed), &key, &fault);
  return key;
}

}  // namespace vdx::fuzz
