/*
 * Tests the key files as text, without touching the disk: fresh keys are written out, read back
 * and compared, then altered texts are fed to the parsers. Keys are random on each run, so the
 * expected values come from the generated pair and not from fixed strings.
 */
#include "sealing/key_files.h"

#include <gtest/gtest.h>

#include <string>

namespace vdx {
namespace {

TEST(KeyFiles, BothKeysReadBackAndTheSecretGivesItsPublicHalf) {
  SecretKey made;
  ASSERT_TRUE(GenerateKeys(&made));
  PublicKey public_key;
  SecretKey secret_key;
  std::string fault;
  ASSERT_TRUE(ParsePublicKey(PublicKeyText(made.public_key), &public_key, &fault)) << fault;
  ASSERT_TRUE(ParseSecretKey(SecretKeyText(made), &secret_key, &fault)) << fault;
  EXPECT_EQ(public_key.bytes, made.public_key.bytes);
  EXPECT_EQ(secret_key.bytes, made.bytes);
  // The secret key's text does not hold the public half, so this shows that parsing worked it out
  // correctly.
  EXPECT_EQ(secret_key.public_key.bytes, made.public_key.bytes);
  EXPECT_EQ(KeyId(public_key).size(), 8u);

  // A file edited on DOS (CR LF, trailing blanks) still reads.
  std::string dos = PublicKeyText(made.public_key);
  // Each newline becomes three characters, and stepping on by 3 passes the newline just inserted,
  // which would otherwise be found again without end.
  for (size_t at = 0; (at = dos.find('\n', at)) != std::string::npos; at += 3) dos.replace(at, 1, " \r\n");
  EXPECT_TRUE(ParsePublicKey(dos, &public_key, &fault)) << fault;

  SecretKey other;
  ASSERT_TRUE(GenerateKeys(&other));
  EXPECT_NE(other.bytes, made.bytes);
  EXPECT_NE(KeyId(other.public_key), KeyId(made.public_key));
}

TEST(KeyFiles, WhatIsNoKeyOfItsKindIsRefusedSayingWhy) {
  SecretKey made;
  ASSERT_TRUE(GenerateKeys(&made));
  const std::string public_text = PublicKeyText(made.public_key);
  const std::string secret_text = SecretKeyText(made);
  const std::string heading = public_text.substr(0, public_text.find('\n') + 1);
  // The 64 digits are kept apart from the heading so that the cases below can damage the key line
  // alone.
  const std::string hex = public_text.substr(heading.size(), 64);
  struct Case {
    std::string text;
    bool as_public;
    std::string fault;
  };
  // The swapped files must be named as the other kind, and text without a known heading as no key
  // at all. The last four have a good heading but no digits, 63 digits, 65 digits, and 64
  // characters of which one is not a digit.
  const Case cases[] = {
      {secret_text, true, "it holds the secret key, not the public one"},
      {public_text, false, "it holds the public key, not the secret one"},
      {"", true, "it is not a public key made by vendax-orders keygen"},
      {"ssh-ed25519 AAAAC3Nza\n", true, "it is not a public key made by vendax-orders keygen"},
      {heading, true, "its key line is damaged (64 hex digits expected)"},
      {heading + hex.substr(0, 63) + "\n", true, "its key line is damaged (64 hex digits expected)"},
      {heading + hex + "0\n", true, "its key line is damaged (64 hex digits expected)"},
      {heading + "g" + hex.substr(1) + "\n", true, "its key line is damaged (64 hex digits expected)"},
  };
  for (const Case& c : cases) {
    // Prints the text of the case with a failure, since all the cases share the same checks.
    SCOPED_TRACE(c.text);
    std::string fault;
    PublicKey public_key;
    SecretKey secret_key;
    const bool parsed = c.as_public ? ParsePublicKey(c.text, &public_key, &fault)
                                    : ParseSecretKey(c.text, &secret_key, &fault);
    EXPECT_FALSE(parsed);
    EXPECT_EQ(fault, c.fault);
  }
}

}  // namespace
}  // namespace vdx
