#pragma once
// The money of one order, in whole cents, as the voucher, VENDAX.TRA and the messages show
// it: the mark-up is the amount times the percentage shown (two decimals) rounded half-up to
// a cent, and the total is the sum of the cents, so every text of the order adds up.

#include <cstdint>
#include <string>

#include "records/item_record.h"

namespace vdx {

struct OrderAmounts {
  int64_t amount = 0;
  int64_t markup_percent = 0;  // hundredths of a percent: 12.5% is 1250
  int64_t markup = 0;
  int64_t shipping = 0;
  int64_t total = 0;

  // The amounts of the item; a value far beyond what the configuration program accepts
  // counts as 0.
  static OrderAmounts Of(const ItemRecord& item);

  // The values with exactly two decimals and no padding.
  std::string AmountText() const;
  std::string MarkupPercentText() const;
  std::string MarkupText() const;
  std::string ShippingText() const;
  std::string TotalText() const;
};

}  // namespace vdx
