#include "messages/template_codes.h"

#include "platform/card_numbers.h"
#include "platform/door_strings.h"
#include "sale/order_amounts.h"
#include "sale/transaction.h"

namespace vdx {
namespace {

constexpr int kMoneyWidth = 12;

std::string Money(const std::string& text) { return PadLeft(text, kMoneyWidth); }

}  // namespace

std::optional<std::string> TemplateCodeValue(unsigned char code, const TemplateValues& v) {
  const ExitInfoRecord& r = v.exit_info;
  static const ItemRecord kNoItem;
  const ItemRecord& item = v.order.SelectedItem() ? *v.order.SelectedItem() : kNoItem;
  const CardDetails& card = v.order.card;
  const OrderAmounts amounts = OrderAmounts::Of(item);
  switch (code) {
    case '!': return std::string(1, r.DefaultProtocol());
    case '#': return NumberText(r.FileGroup());
    case '$': return r.Address1();
    case '%': return r.Address2();
    case '&': return r.Address3();
    case ')': return NumberText(r.MsgGroup());
    case '3': return r.Handle();
    case '4': return r.FirstDate();
    case '5': return r.BirthDate();
    case '6': return r.SubscriptionDate();
    case '>': return r.ForwardTo();
    case 'A': return r.UserName();
    case 'B': return r.Location();
    case 'W': {
      const std::string name = r.UserName();
      return name.substr(0, name.find(' '));
    }
    case 'a': return item.Name;
    case 'b': return NumberText(v.start_security);
    case 'c': return card.previous_subscription_date;
    case 'd': return card.holder;
    case 'e': return MaskedCardNumber(card.number);
    case 'f': return card.expiry;
    case 'g': return card.phone;
    case 'h': return card.type_name;
    case 'i': return Money(amounts.AmountText());
    case 'j': return amounts.MarkupPercentText() + "%";
    case 'k': return Money(amounts.MarkupText());
    case 'l': return Money(amounts.ShippingText());
    case 'm': return Money(amounts.TotalText());
    case 'o': return LongDate(v.now);
    case 'p': return TwelveHourTime(v.now);
    default: return RecordFieldText(r, static_cast<char>(code));
  }
}

std::string SubstituteTemplateCodes(std::string_view line, const TemplateValues& values) {
  std::string out;
  for (size_t i = 0; i < line.size(); ++i) {
    if (line[i] != kTemplateCodeMark) {
      out += line[i];
      continue;
    }
    if (++i == line.size()) break;
    const unsigned char code = static_cast<unsigned char>(line[i]);
    const std::optional<std::string> value = TemplateCodeValue(code, values);
    if (value && *value != " ") {
      out += *value;
    } else {
      out += static_cast<char>(code);
    }
  }
  return out;
}

}  // namespace vdx
