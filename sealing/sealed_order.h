#pragma once
// What one sealed record holds of an order: its transaction block with the full card number
// and expiry date, and the block as VENDAX.TRA got it (number masked, no expiry), by which
// the order is found in VENDAX.TRA.

#include <string>
#include <string_view>

namespace vdx {

struct SealedOrder {
  std::string full_block;
  std::string stored_block;
};

// The record's details: the full block's length (4 bytes, least significant first), the full
// block, the stored block.
std::string SealedOrderDetails(const SealedOrder& order);
// False when the details are not of that shape.
bool ParseSealedOrder(std::string_view details, SealedOrder* order);

}  // namespace vdx
