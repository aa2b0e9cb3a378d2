#pragma once
// Card numbers sealed at rest, when the sysop asks for it by putting the public key made by
// vendax-orders keygen in the door's directory (VENDAX.PUB): each order's block in
// VENDAX.TRA then shows the card number masked as in the logs and no expiry date, and the
// full block goes, sealed to that key, into VENDAX.CRD beside VENDAX.TRA. Only the secret key
// opens it. Without the key file nothing changes.

#include <string>

#include "platform/files.h"
#include "sale/transaction.h"
#include "sealing/key_files.h"
#include "session/order.h"

namespace vdx {

class FileSystem;

// The card as VENDAX.TRA shows it when orders are sealed: the number masked, no expiry.
CardDetails CardOnFile(const CardDetails& card);

// The order's part of the sealing, before its block goes to VENDAX.TRA: with the key on, its
// record (the full block, and the block as stored) appended to VENDAX.CRD in receipts_dir
// (ending in a separator) whole or not at all, flushed, readable by its owner only (an older
// file that others may read is narrowed), and *stored_block set to the block with the card
// masked; with it off nothing is written and *stored_block is the block as it is. The first
// failure; the key must not be unusable.
IoError SealOrder(FileSystem& files, const SealingKey& key, const std::string& receipts_dir,
                  TransactionBlockInput input, std::string* stored_block);

}  // namespace vdx
