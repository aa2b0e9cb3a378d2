#include "sale/order_amounts.h"

namespace vdx {
namespace {

// Far above what the configuration program accepts (9999999.99 and 100%), and small enough
// that the mark-up's product cannot overflow.
constexpr int64_t kMaxMoneyCents = 1'000'000'000'000;
constexpr int64_t kMaxPercentHundredths = 1'000'000;

// The value in cents, or 0 when it is beyond limit either way.
int64_t CentsOf(const Real48& value, int64_t limit) {
  const int64_t cents = value.Cents().value_or(0);
  return cents > limit || cents < -limit ? 0 : cents;
}

// numerator / 10000 rounded to the nearest whole number, halves away from zero.
int64_t DivideRounded(int64_t numerator) {
  const int64_t half = numerator < 0 ? -5000 : 5000;
  return (numerator + half) / 10000;
}

}  // namespace

OrderAmounts OrderAmounts::Of(const ItemRecord& item) {
  OrderAmounts a;
  a.amount = CentsOf(item.Amount, kMaxMoneyCents);
  a.markup_percent = CentsOf(item.MarkUp, kMaxPercentHundredths);
  a.markup = DivideRounded(a.amount * a.markup_percent);
  a.shipping = CentsOf(item.Shipping, kMaxMoneyCents);
  a.total = a.amount + a.markup + a.shipping;
  return a;
}

std::string OrderAmounts::AmountText() const { return MoneyTextFromCents(amount); }
std::string OrderAmounts::MarkupPercentText() const { return MoneyTextFromCents(markup_percent); }
std::string OrderAmounts::MarkupText() const { return MoneyTextFromCents(markup); }
std::string OrderAmounts::ShippingText() const { return MoneyTextFromCents(shipping); }
std::string OrderAmounts::TotalText() const { return MoneyTextFromCents(total); }

}  // namespace vdx
