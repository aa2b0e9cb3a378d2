/*
 * Fills in the codes of the message templates, each a mark followed by one character.
 * SubstituteTemplateCodes walks a line and asks TemplateCodeValue for each code, which looks it up
 * in the caller's record, the selected item, the card details or the time, all passed in by the
 * caller. Prices are turned into whole cents and bounded before any sum, and become text only at
 * the end. No state is kept between calls, so a template shows the values as they stand when it is
 * expanded.
 */
#include "door/template_codes.h"

#include <algorithm>
#include <cstdio>

#include "doorsvc/door_strings.h"
#include "shared/real48.h"

namespace vdx {
namespace {

// Amounts are padded on the left to this width so that their decimal points line up: "27.50" gets
// seven spaces.
constexpr int kMoneyWidth = 12;

std::string Money(int64_t cents) { return PadLeft(MoneyTextFromCents(cents), kMoneyWidth); }

// Far beyond any price the configuration program takes; a larger value counts as 0, so the
// sums below cannot overflow.
constexpr int64_t kMaxCents = 10'000'000'000'000;

int64_t Bounded(int64_t cents) { return cents > kMaxCents || cents < -kMaxCents ? 0 : cents; }

// The money value in whole cents.
int64_t Cents(const Real48& value) { return Bounded(value.Cents().value_or(0)); }

// The mark-up amount: the amount times the percentage, rounded to a cent.
int64_t MarkUpCents(const ItemRecord& item) {
  // The percentage is in hundredths, so the product is divided by 100 * 100: 2500 cents at 10.00%
  // is 2500 * 1000 / 10000 = 250 cents. Two bounded values can give 10^26, far more than 64 bits
  // hold.
  const __int128 product = static_cast<__int128>(Cents(item.Amount)) * Cents(item.MarkUp);
  // Division cuts towards zero, so the half takes the sign of the product and halves round away
  // from zero on both sides.
  const __int128 half = product < 0 ? -5000 : 5000;
  const __int128 cents = (product + half) / 10000;
  return cents > kMaxCents || cents < -kMaxCents ? 0 : static_cast<int64_t>(cents);
}

}  // namespace

std::string MaskedCardNumber(std::string_view number) {
  const size_t digits = static_cast<size_t>(
      std::count_if(number.begin(), number.end(), [](char c) { return c >= '0' && c <= '9'; }));
  // Numbers of up to ten digits show only their last four, since six more in front would leave
  // nothing hidden. "4111 1111 1111 1111" becomes "4111 11** **** 1111"; spaces stay and are not
  // counted.
  const size_t front = digits > 10 ? 6 : 0;
  // The limit keeps digits - back below from wrapping round when there are fewer than four digits.
  const size_t back = std::min<size_t>(4, digits);
  std::string out(number);
  size_t seen = 0;
  for (char& c : out) {
    if (c < '0' || c > '9') continue;
    if (seen >= front && seen < digits - back) c = '*';
    ++seen;
  }
  return out;
}

std::string LongDate(const DateTime& when) {
  static const char* const kDays[] = {"Sunday",   "Monday", "Tuesday", "Wednesday",
                                      "Thursday", "Friday", "Saturday"};
  static const char* const kMonths[] = {"January", "February", "March",     "April",
                                        "May",     "June",     "July",      "August",
                                        "September", "October", "November", "December"};
  // Weekdays count from 0 for Sunday and months from 1; the clamps keep a value out of range from
  // reading past the tables.
  return std::string(kDays[std::clamp(when.weekday, 0, 6)]) + " " +
         kMonths[std::clamp(when.month, 1, 12) - 1] + " " + NumberText(when.day) + ", " +
         NumberText(when.year);
}

std::string TwelveHourTime(const DateTime& when) {
  char text[24];
  if (when.hour < 12) {
    std::snprintf(text, sizeof text, "%d:%02d:%02d a.m.", when.hour, when.minute, when.second);
  } else {
    // Noon stays 12, and 13 becomes 1, which the format pads to two places.
    const int hour = when.hour == 12 ? 12 : when.hour - 12;
    std::snprintf(text, sizeof text, "%2d:%02d:%02d p.m.", hour, when.minute, when.second);
  }
  return text;
}

std::optional<std::string> TemplateCodeValue(unsigned char code, const TemplateValues& v) {
  const ExitInfoRecord& r = v.exit_info;
  // Stands in when no item is selected, so the item codes need no check of their own.
  static const ItemRecord kNoItem;
  const ItemRecord& item = v.order.SelectedItem() ? *v.order.SelectedItem() : kNoItem;
  const CardDetails& card = v.order.card;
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
    case 'D': return r.DataPhone();
    case 'E': return r.VoicePhone();
    case 'F': return r.LastDate();
    case 'G': return r.LastTime();
    case 'M': return NumberText(r.MsgsPosted());
    case 'N': return NumberText(r.LastRead());
    case 'O': return NumberText(r.SecurityLevel());
    case 'P': return NumberText(r.NumCalls());
    case 'Q': return NumberText(r.Uploads());
    case 'R': return NumberText(r.UploadsK());
    case 'S': return NumberText(r.Downloads());
    case 'T': return NumberText(r.DownloadsK());
    case 'U': return NumberText(r.Elapsed());
    case 'V': return NumberText(r.ScreenLength());
    case 'W': {
      const std::string name = r.UserName();
      // With no space in the name, find returns npos and the whole name is used.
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
    case 'i': return Money(Cents(item.Amount));
    case 'j': return MoneyTextFromCents(Cents(item.MarkUp)) + "%";
    case 'k': return Money(MarkUpCents(item));
    case 'l': return Money(Cents(item.Shipping));
    case 'm': return Money(Cents(item.Amount) + Cents(item.Shipping) + MarkUpCents(item));
    case 'o': return LongDate(v.now);
    case 'p': return TwelveHourTime(v.now);
    default: return std::nullopt;
  }
}

std::string SubstituteTemplateCodes(std::string_view line, const TemplateValues& values) {
  std::string out;
  for (size_t i = 0; i < line.size(); ++i) {
    if (line[i] != kTemplateCodeMark) {
      out += line[i];
      continue;
    }
    // A mark at the very end of a line has no code after it and is dropped.
    if (++i == line.size()) break;
    const unsigned char code = static_cast<unsigned char>(line[i]);
    const std::optional<std::string> value = TemplateCodeValue(code, values);
    // An unknown code, or a value of a single space, puts out the code character itself without
    // the mark. An empty value does count and puts out nothing.
    if (value && *value != " ") {
      out += *value;
    } else {
      out += static_cast<char>(code);
    }
  }
  return out;
}

}  // namespace vdx
