/*
 * Parses the numbered, quoted texts of the language file and packs them into fixed-size records.
 * Each line passes its checks in turn: number, quotes, character set, length, then the door's own
 * expectations; only then is the text appended. The vector's size therefore doubles as the count
 * of texts accepted and decides which number must come next. Records carry no number, so this
 * order alone ties a text to its place in the file.
 */
#include "tools/builders/language_source.h"

#include "platform/cp437.h"
#include "records/language_record.h"

namespace vdx {
namespace {

// A line that is not what it should be (error 11, a damaged text file).
Status Fail(int line_number, std::string_view what) {
  return Status::Damaged("line " + std::to_string(line_number) + ": " + std::string(what),
                         kIoInvalidFormat);
}

// The door's own expectations of a few texts.
std::string RoleProblem(int number, const std::string& text) {
  auto starts = [&](char key) { return !text.empty() && (text[0] == key); };
  switch (number) {
    case 2: return starts('Q') ? "" : "text 2 must begin with Q (the quit key)";
    case 3: return starts('N') ? "" : "text 3 must begin with N (the next-page key)";
    case 5: return starts('P') ? "" : "text 5 must begin with P (the previous-page key)";
    case 4:
      // Counted in code page 437 bytes, as the text has been converted by the time it gets here.
      return text.size() == 14 ? "" : "text 4 must be exactly 14 characters long";
    default: return "";
  }
}

}  // namespace

Status ParseLanguageSource(std::string_view utf8, std::vector<std::string>* texts) {
  texts->clear();
  int line_number = 0;
  size_t pos = 0;
  while (pos < utf8.size()) {
    size_t end = utf8.find('\n', pos);
    if (end == std::string_view::npos) end = utf8.size();
    std::string_view line = utf8.substr(pos, end - pos);
    pos = end + 1;
    ++line_number;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (line.empty() || line[0] == '#') continue;

    size_t digits = 0;
    while (digits < line.size() && line[digits] >= '0' && line[digits] <= '9') ++digits;
    // At most two digits also means std::stoi below cannot overflow.
    if (digits == 0 || digits > 2) return Fail(line_number, "expected a text number");
    const int number = std::stoi(std::string(line.substr(0, digits)));
    // Catches gaps, repeats and swapped lines alike: after five texts only 6 will do.
    if (number != static_cast<int>(texts->size()) + 1) {
      return Fail(line_number, "expected text " + std::to_string(texts->size() + 1) +
                                   ", found " + std::to_string(number));
    }
    // Reached only by 31 following a full set, since any other number fails the order check above.
    if (number > kLanguageTextCount) return Fail(line_number, "more than 30 texts");
    const size_t open = line.find('"', digits);
    const size_t close = line.rfind('"');
    // The last quote closes the text, so quotes inside it are kept. A line with no quote has open
    // at npos, and one with a single quote has close equal to open; both fail here.
    if (open != digits + 1 || close == open) {
      return Fail(line_number, "expected a blank and the text between double quotes");
    }
    if (close != line.size() - 1) return Fail(line_number, "text after the closing quote");
    const std::string_view body = line.substr(open + 1, close - open - 1);
    std::string text = Cp437FromUtf8(body);
    // Converting back and comparing reveals any character that the code page could not hold.
    if (Utf8FromCp437(text) != body) {
      return Fail(line_number, "a character that code page 437 lacks");
    }
    for (unsigned char c : text) {
      if (c < 32 || c == 127) return Fail(line_number, "a control character");
    }
    if (text.size() > static_cast<size_t>(kLanguageTextMax)) {
      return Fail(line_number, "longer than 80 characters");
    }
    if (std::string problem = RoleProblem(number, text); !problem.empty()) {
      return Fail(line_number, problem);
    }
    texts->push_back(std::move(text));
  }
  // Only too few texts can get this far; one too many has already failed in the loop.
  if (texts->size() != static_cast<size_t>(kLanguageTextCount)) {
    return Status::Damaged("only " + std::to_string(texts->size()) + " of the 30 texts",
                           kIoInvalidFormat);
  }
  return Status::Ok();
}

// Does no checking and accepts any number of texts; text n starts at byte (n - 1) * 100.
std::string LanguageFileBytes(const std::vector<std::string>& texts) {
  std::string bytes;
  for (const std::string& text : texts) {
    LanguageRecord record;
    record.Text = text;
    bytes += record.Encode();
  }
  return bytes;
}

}  // namespace vdx
