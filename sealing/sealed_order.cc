/*
 * Packs an order's two blocks into one string and splits it again, with the first block's length
 * in front to show where the second begins.
 */
#include "sealing/sealed_order.h"

#include "records/binary_fields.h"

namespace vdx {

std::string SealedOrderDetails(const SealedOrder& order) {
  std::string details(4, '\0');
  PutU32(details, 0, static_cast<uint32_t>(order.full_block.size()));
  return details + order.full_block + order.stored_block;
}

bool ParseSealedOrder(std::string_view details, SealedOrder* order) {
  if (details.size() < 4) return false;
  const size_t size = GetU32(details, 0);
  // The subtraction cannot wrap: details has at least 4 bytes here.
  if (size > details.size() - 4) return false;
  order->full_block = std::string(details.substr(4, size));
  order->stored_block = std::string(details.substr(4 + size));
  return true;
}

}  // namespace vdx
