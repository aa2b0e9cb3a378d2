/*
 * Reads the item catalogue's text in a single pass and stops at the first line it cannot accept. A
 * block start appends a blank record; a later field line is looked up in a static table that pairs
 * a field name with a setter, and the setter checks the value and writes it into the last record.
 * Setters report only success or failure, so the parser itself adds the line number and field name
 * to the error. After a failure the output vector still holds the items read up to that line.
 */
#include "tools/builders/item_source.h"

#include <charconv>
#include <cstdint>
#include <functional>
#include <optional>

#include "platform/cp437.h"
#include "platform/door_strings.h"

namespace vdx {
namespace {

// The result is a view into the caller's text, not a copy. Dropping "\r" here is what lets files
// with CRLF line ends parse like LF ones.
std::string_view Trimmed(std::string_view s) {
  const size_t start = s.find_first_not_of(" \t\r");
  if (start == std::string_view::npos) return {};
  const size_t end = s.find_last_not_of(" \t\r");
  return s.substr(start, end - start + 1);
}

// The end check refuses trailing characters, so "12x" fails instead of reading as 12. Empty text
// and numbers too large for int64_t show up in ec.
std::optional<int64_t> WholeNumber(std::string_view text, int64_t maximum) {
  int64_t value = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc() || end != text.data() + text.size() || value < 0 || value > maximum) {
    return std::nullopt;
  }
  return value;
}

// Only the full words count, in any case; "Y" alone gives no value.
std::optional<bool> YesNo(std::string_view text) {
  const std::string word = UpperCase(text);
  if (word == "YES") return true;
  if (word == "NO") return false;
  return std::nullopt;
}

// The stored attribute action of "X", "O" or "-".
std::optional<uint8_t> Action(std::string_view text) {
  if (text == "X" || text == "x") return uint8_t{1};
  if (text == "O" || text == "o") return uint8_t{2};
  if (text == "-") return uint8_t{0};
  return std::nullopt;
}

// Sets the two masks of one flag set from eight of X, O and -.
bool SetFlags(std::string_view text, uint8_t* first, uint8_t* second) {
  // Bit 0 stands for the first character. X sets the bit in both masks, "-" only in the first, O
  // in neither: "XO-----X" gives first 0xFD and second 0x81.
  if (text.size() != 8) return false;
  *first = 0;
  *second = 0;
  for (int flag = 0; flag < 8; ++flag) {
    const uint8_t bit = static_cast<uint8_t>(1u << flag);
    switch (text[flag]) {
      case 'X':
      case 'x':
        *first |= bit;
        *second |= bit;
        break;
      case 'O':
      case 'o':
        // Nothing to set: both masks started at zero, and two clear bits mean off.
        break;
      case '-':
        *first |= bit;
        break;
      default:
        // The masks may be half written by now, but the parser abandons the source on this result.
        return false;
    }
  }
  return true;
}

using Setter = std::function<bool(std::string_view value, ItemRecord& item)>;

Setter Text(std::string ItemRecord::*field, size_t maximum) {
  return [field, maximum](std::string_view value, ItemRecord& item) {
    // Converted before measuring, so the limit counts code page 437 bytes: an e with an acute
    // accent takes two bytes in UTF-8 but counts as one here.
    const std::string text = Cp437FromUtf8(value);
    if (text.size() > maximum) return false;
    item.*field = text;
    return true;
  };
}

Setter Money(Real48 ItemRecord::*field) {
  return [field](std::string_view value, ItemRecord& item) {
    const std::optional<int64_t> cents = ParseMoneyText(value);
    if (!cents || *cents < 0) return false;
    item.*field = Real48::FromCents(*cents);
    return true;
  };
}

Setter Flag(bool ItemRecord::*field) {
  return [field](std::string_view value, ItemRecord& item) {
    const std::optional<bool> yes = YesNo(value);
    if (yes) item.*field = *yes;
    return yes.has_value();
  };
}

Setter Word(uint16_t ItemRecord::*field) {
  return [field](std::string_view value, ItemRecord& item) {
    const std::optional<int64_t> number = WholeNumber(value, 65535);
    // The limit given to WholeNumber is the largest uint16_t, so the cast loses nothing.
    if (number) item.*field = static_cast<uint16_t>(*number);
    return number.has_value();
  };
}

Setter Attribute(uint8_t ItemRecord::*field) {
  return [field](std::string_view value, ItemRecord& item) {
    const std::optional<uint8_t> action = Action(value);
    if (action) item.*field = *action;
    return action.has_value();
  };
}

Setter FlagSet(int set) {
  return [set](std::string_view value, ItemRecord& item) {
    return SetFlags(value, &item.FlagsFirst[set], &item.FlagsSecond[set]);
  };
}

struct Field {
  // Must be in upper case, because the parser upper-cases the source's name before comparing.
  const char* name;
  Setter set;
};

const std::vector<Field>& Fields() {
  // Built once, on the first call, and shared by later parses; the setters capture only which
  // field to write, never an item.
  static const std::vector<Field> fields = {
      {"NAME", Text(&ItemRecord::Name, ItemRecord::kNameMax)},
      {"EXTERNAL", Text(&ItemRecord::External, ItemRecord::kExternalMax)},
      {"AMOUNT", Money(&ItemRecord::Amount)},
      {"MARKUP", Money(&ItemRecord::MarkUp)},
      {"SHIPPING", Money(&ItemRecord::Shipping)},
      {"SHIPTO", Flag(&ItemRecord::ShipTo)},
      {"THANKMSG", Flag(&ItemRecord::ThankMsg)},
      {"SYSOPMSG", Flag(&ItemRecord::SysopMsg)},
      {"RECEIPTMSG", Flag(&ItemRecord::ReceiptMsg)},
      {"SECLEVEL", Word(&ItemRecord::SecLevel)},
      {"EXPIRYDAYS", Word(&ItemRecord::ExpiryDays)},
      {"MINSECLEVEL", Word(&ItemRecord::MinSecLevel)},
      {"NETCREDITS",
       [](std::string_view value, ItemRecord& item) {
         // The limit is the largest int32_t, which keeps the cast below exact.
         const std::optional<int64_t> number = WholeNumber(value, 2147483647);
         if (number) item.NetCredits = static_cast<int32_t>(*number);
         return number.has_value();
       }},
      {"FLAGSA", FlagSet(0)},
      {"FLAGSB", FlagSet(1)},
      {"FLAGSC", FlagSet(2)},
      {"FLAGSD", FlagSet(3)},
      {"NOKILL", Attribute(&ItemRecord::NoKill)},
      {"XFERPRIORITY", Attribute(&ItemRecord::XferPriority)},
      {"HIDDEN", Attribute(&ItemRecord::Hidden)},
      {"PAGEPRIORITY", Attribute(&ItemRecord::PagePriority)},
      {"POSTBILL", Attribute(&ItemRecord::PostBill)},
  };
  return fields;
}

// A line of the source that is not what it should be.
Status Malformed(std::string message) {
  return Status::Damaged(std::move(message), kIoInvalidFormat);
}

}  // namespace

Status ParseItemSource(std::string_view utf8, std::vector<ItemRecord>* items) {
  items->clear();
  int line_number = 0;
  while (!utf8.empty()) {
    const size_t end = utf8.find('\n');
    const std::string_view line = Trimmed(utf8.substr(0, end));
    // A last line without "\n" gives npos, and npos + 1 would wrap to 0 and read the same text
    // again without end; the empty view ends the loop instead.
    utf8 = end == std::string_view::npos ? std::string_view() : utf8.substr(end + 1);
    // Counted before comments and empty lines are skipped, so messages match the line numbers an
    // editor shows.
    ++line_number;
    const std::string where = "line " + std::to_string(line_number) + ": ";
    if (line.empty() || line[0] == '#') continue;
    if (UpperCase(line) == "[ITEM]") {
      // Tested before appending: the twentieth block is taken and the twenty-first fails.
      if (items->size() == ItemRecord::kMaxItems) {
        return Malformed(where + "more than " + std::to_string(ItemRecord::kMaxItems) + " items");
      }
      items->push_back(ItemRecord::Blank());
      continue;
    }
    // The first "=" divides the line, so a value may itself contain "=".
    const size_t equals = line.find('=');
    if (equals == std::string_view::npos) {
      return Malformed(where + "neither [item] nor Field = value");
    }
    // Without this check items->back() below would be called on an empty vector.
    if (items->empty()) {
      return Malformed(where + "a field before the first [item]");
    }
    const std::string name = UpperCase(Trimmed(line.substr(0, equals)));
    const std::string_view value = Trimmed(line.substr(equals + 1));
    const Field* field = nullptr;
    for (const Field& f : Fields()) {
      if (name == f.name) field = &f;
    }
    if (field == nullptr) {
      return Malformed(where + "no field " + std::string(Trimmed(line.substr(0, equals))));
    }
    // A field given twice in one block is simply set twice, and the later value stays.
    if (!field->set(value, items->back())) {
      return Malformed(where + "\"" + std::string(value) + "\" is no value for " +
                       std::string(Trimmed(line.substr(0, equals))));
    }
  }
  return Status::Ok();
}

}  // namespace vdx
