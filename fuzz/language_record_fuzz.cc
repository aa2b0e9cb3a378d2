// VENDAX.LAN of any content and size: each record decoded directly, and the file read the
// ways the door (open for the run, one text at a time) and the configuration program (all
// thirty) do. The two must agree on every text.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz/fuzz_session.h"
#include "fuzz/record_check.h"
#include "records/language_record.h"

using vdx::fuzz::Fail;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  vdx::fuzz::CheckEveryRecord<vdx::LanguageRecord>(bytes);

  vdx::fuzz::FuzzSession::ClearDirectory();
  const std::string path = vdx::fuzz::FuzzSession::Write(vdx::kLanguageFileName, bytes);
  vdx::FileSystem& files = vdx::fuzz::FuzzSession::Files();
  std::array<std::string, vdx::LanguageRecord::kTextCount> texts;
  const bool loaded = vdx::LoadLanguageTexts(files, path, &texts).ok();

  vdx::LanguageText file;
  const bool opened = file.Open(files, path).ok();
  if (opened != loaded) Fail("the door and the configuration program open the file differently");
  if (!opened) return 0;
  for (int number = 0; number <= vdx::LanguageRecord::kTextCount + 1; ++number) {
    std::string text;
    const bool read = file.Read(number, &text).ok();
    const bool in_range = number >= 1 && number <= vdx::LanguageRecord::kTextCount;
    if (read != in_range) Fail("a text number was read or refused wrongly");
    if (read && text != texts[number - 1]) Fail("the door reads another text than vdxcfg shows");
    if (read && text.size() > vdx::LanguageRecord::kTextMax) Fail("a text over 80 characters");
  }
  return 0;
}
