#pragma once
// VENDAX.LAN: the 30 texts the door shows during an order, 100-byte records, text n at
// record n - 1. Shipped with the system; the door keeps it open for the whole run and never
// writes it; the configuration program rewrites single texts.

#include <array>
#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

#include "platform/file_system.h"
#include "platform/status.h"

namespace vdx {

inline constexpr char kLanguageFileName[] = "VENDAX.LAN";

struct LanguageRecord {
  static constexpr size_t kSize = 100;
  static constexpr size_t kTextMax = 80;
  static constexpr int kTextCount = 30;

  std::string Text;  // CP437, no colour codes
  // The record's bytes as read; Encode() writes the text over them and zeroes the padding.
  std::string raw = std::string(kSize, '\0');

  // Decodes one record; Damaged when bytes is shorter than kSize.
  static Status Decode(std::string_view bytes, LanguageRecord* out);
  // The 100 bytes to store: the text (at most 80), then 19 zero bytes.
  std::string Encode() const;
};

// The door's open language file.
class LanguageText {
 public:
  // Opens the file for the run. NotFound (or another failure) when it cannot be opened:
  // the door shows "Unable to Open VENDAX.LAN" and ends with 0. Damaged when it holds fewer
  // than 30 records: the door ends with the run-time error (100).
  Status Open(FileSystem& files, std::string_view path);
  bool IsOpen() const { return file_ != nullptr; }
  void Close() { file_.reset(); }

  // Text number (1..30), read from the open file. A number outside 1..30, a closed file or a
  // record that cannot be read give a failure status (the door ends with its io_error()).
  Status Read(int number, std::string* text);

 private:
  std::unique_ptr<OpenFile> file_;
};

// The configuration program's load: texts 1..30 into texts[0..29]. NotFound when missing,
// Damaged when the file holds fewer than 30 records.
Status LoadLanguageTexts(FileSystem& files, std::string_view path,
                               std::array<std::string, LanguageRecord::kTextCount>* texts);

// The configuration program's save of text number (1..30) in place: at most 80 characters,
// then 19 zero bytes; the other records stay. NotFound when the file is missing.
Status SaveLanguageText(FileSystem& files, std::string_view path, int number,
                              std::string_view text);

}  // namespace vdx
