// Message template lines of any content with the caller's record, the item and the card
// details all from the input: every code is replaced in one pass, whatever the values hold,
// and the card number never comes out whole (only its masked form), unless the line or one
// of the other values spelt it already.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz/fuzz_check.h"
#include "fuzz/fuzz_input.h"
#include "messages/template_codes.h"
#include "platform/clock.h"
#include "records/exit_info.h"
#include "records/item_record.h"
#include "session/order.h"

using vdx::fuzz::Fail;

namespace {

// The lines of a part ("\n" between them); missing lines are empty.
std::string Line(std::string_view text, int index) {
  for (int i = 0; i < index; ++i) {
    const size_t at = text.find('\n');
    if (at == std::string_view::npos) return "";
    text.remove_prefix(at + 1);
  }
  return std::string(text.substr(0, text.find('\n')));
}

size_t Digits(std::string_view text) {
  size_t n = 0;
  for (char c : text) n += (c >= '0' && c <= '9') ? 1 : 0;
  return n;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // Parts: the template line, the card details (holder, number, expiry, phone, previous
  // subscription date, card type, three address lines, one a line), EXITINFO.BBS, the item
  // record, and a byte for the date and the slot.
  const auto parts = vdx::fuzz::SplitParts(data, size, 5);
  const std::string_view line = parts[0];

  vdx::Order order;
  vdx::CardDetails& card = order.card;
  const std::string_view details = parts[1];
  card.holder = Line(details, 0);
  card.number = Line(details, 1);
  card.expiry = Line(details, 2);
  card.phone = Line(details, 3);
  card.previous_subscription_date = Line(details, 4);
  card.type_name = Line(details, 5);
  for (int i = 0; i < 3; ++i) card.ship_to[i] = Line(details, 6 + i);

  std::string exit_bytes(parts[2].substr(0, vdx::ExitInfoRecord::kSize));
  exit_bytes.resize(vdx::ExitInfoRecord::kSize, '\0');
  vdx::ExitInfoRecord exit_info;
  if (!vdx::ExitInfoRecord::FromBytes(exit_bytes, &exit_info).ok()) Fail("a whole record refused");

  const unsigned options = vdx::fuzz::OptionByte(parts[4]);
  order.selected_slot = static_cast<int>(options % 11);
  std::string item_bytes(parts[3].substr(0, vdx::ItemRecord::kSize));
  item_bytes.resize(vdx::ItemRecord::kSize, '\0');
  if (order.selected_slot > 0 &&
      !vdx::ItemRecord::Decode(item_bytes, &order.page.slots[order.selected_slot - 1]).ok()) {
    Fail("a whole item record refused");
  }

  const vdx::DateTime now{1990 + static_cast<int>(options % 40), 1 + static_cast<int>(options % 12),
                          1 + static_cast<int>(options % 28), static_cast<int>(options % 24),
                          static_cast<int>(options % 60), static_cast<int>((options * 7) % 60), 0,
                          static_cast<int>(options % 7)};
  const vdx::TemplateValues values{exit_info, static_cast<uint16_t>(options * 257), order, now};
  const std::string result = vdx::SubstituteTemplateCodes(line, values);
  for (unsigned code = 0; code < 256; ++code) {
    vdx::TemplateCodeValue(static_cast<unsigned char>(code), values);
  }

  // The number whole: never in its masked form, and in the line's result only when the line
  // or another value brought it, that is when it is there too with a number of no digits.
  if (Digits(card.number) >= 12) {
    if (vdx::SubstituteTemplateCodes("\x06" "e", values).find(card.number) != std::string::npos) {
      Fail("the masked card number shows the number whole");
    }
    vdx::Order no_number = order;
    no_number.card.number.assign(card.number.size(), '#');
    const vdx::TemplateValues other{exit_info, values.start_security, no_number, now};
    if (result.find(card.number) != std::string::npos &&
        vdx::SubstituteTemplateCodes(line, other).find(card.number) == std::string::npos) {
      Fail("the card number came out whole");
    }
  }
  return 0;
}
