#include "sale/order_sealing.h"

#include "platform/card_numbers.h"
#include "platform/file_system.h"
#include "sealing/sealed_order.h"
#include "sealing/sealed_records.h"

namespace vdx {

CardDetails CardOnFile(const CardDetails& card) {
  CardDetails on_file = card;
  on_file.number = MaskedCardNumber(card.number);
  on_file.expiry.clear();
  return on_file;
}

IoError SealOrder(FileSystem& files, const SealingKey& key, const std::string& receipts_dir,
                  TransactionBlockInput input, std::string* stored_block) {
  const std::string full_block = TransactionBlock(input);
  if (key.state != SealingKey::State::kOn) {
    *stored_block = full_block;
    return kIoOk;
  }
  const CardDetails on_file = CardOnFile(*input.card);
  input.card = &on_file;
  SealedOrder order{full_block, TransactionBlock(input)};
  const std::string record = SealedRecord(key.key, SealedOrderDetails(order));
  if (record.empty()) return kIoWriteError;
  // An older file that others may read is narrowed first; what it holds is sealed, so the
  // order goes in even when that fails.
  ModeLimit narrowed;
  const IoError error = files.AppendBlock(receipts_dir + kSealedOrdersFileName, record, 0600,
                                          /*durable=*/true, &narrowed);
  if (error == kIoOk) *stored_block = std::move(order.stored_block);
  return error;
}

}  // namespace vdx
