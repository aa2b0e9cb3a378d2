/*
 * Turns a 512-byte catalogue record into an ItemRecord and back, and moves such records between
 * memory and the file. Decode keeps the bytes in raw and reads the fields from that copy; Encode
 * starts from raw and lays the fields over it, so an edit goes through Decode, a change to the
 * fields, then Encode. A record cut off at the end of the file is an error to ReadItems, while
 * LoadItemPage and CountItems leave it out.
 */
#include "records/item_record.h"

#include "platform/files.h"
#include "records/binary_fields.h"
#include "records/record_file.h"

namespace vdx {
namespace {

// Each offset follows from the width of the field before it: a string takes a length byte plus its
// maximum, so Name fills 0..80 and External 108..188, and a Real48 takes 6 bytes. NetCredits ends
// at 206; bytes 207..511 have no field and live on only in raw.
constexpr size_t kNameAt = 0;
constexpr size_t kAmountAt = 81;
constexpr size_t kMarkUpAt = 87;
constexpr size_t kShippingAt = 93;
constexpr size_t kShipToAt = 99;
constexpr size_t kSecLevelAt = 100;
constexpr size_t kExpiryDaysAt = 102;
constexpr size_t kFlagsFirstAt = 104;
constexpr size_t kExternalAt = 108;
constexpr size_t kMinSecLevelAt = 189;
constexpr size_t kFlagsSecondAt = 191;
constexpr size_t kNoKillAt = 195;
constexpr size_t kXferPriorityAt = 196;
constexpr size_t kHiddenAt = 197;
constexpr size_t kPagePriorityAt = 198;
constexpr size_t kPostBillAt = 199;
constexpr size_t kThankMsgAt = 200;
constexpr size_t kSysopMsgAt = 201;
constexpr size_t kReceiptMsgAt = 202;
constexpr size_t kNetCreditsAt = 203;

// The set indexes the four-byte flag arrays and the flag becomes a shift of 0..7, so both are
// checked before either array is touched.
bool ValidFlag(int set, int flag) { return set >= 0 && set < 4 && flag >= 1 && flag <= 8; }

}  // namespace

AttributeAction ToAttributeAction(uint8_t stored) {
  switch (stored) {
    case 1:
      return AttributeAction::kOn;
    case 2:
      return AttributeAction::kOff;
    default:
      return AttributeAction::kLeave;
  }
}

ItemRecord ItemRecord::Blank() {
  ItemRecord item;
  item.FlagsSecond.fill(0xFF);
  // Without this, raw would hold zeros at 191..194 where the flags encode as 255, and a blank item
  // would differ from its own decoded copy, since operator== takes in raw.
  item.raw = item.Encode();
  return item;
}

Status ItemRecord::Decode(std::string_view bytes, ItemRecord* out) {
  if (Status s = CheckRecordSize(bytes, kSize, "An item record of VENDAX.DAT"); !s.ok()) {
    return s;
  }
  ItemRecord i;
  i.raw = std::string(bytes.substr(0, kSize));
  const std::string_view r = i.raw;
  i.Name = GetString(r, kNameAt, kNameMax);
  i.Amount = Real48::FromRaw(r.substr(kAmountAt, 6));
  i.MarkUp = Real48::FromRaw(r.substr(kMarkUpAt, 6));
  i.Shipping = Real48::FromRaw(r.substr(kShippingAt, 6));
  i.ShipTo = GetBool(r, kShipToAt);
  i.SecLevel = GetU16(r, kSecLevelAt);
  i.ExpiryDays = GetU16(r, kExpiryDaysAt);
  for (int s = 0; s < 4; ++s) {
    i.FlagsFirst[s] = GetU8(r, kFlagsFirstAt + s);
    i.FlagsSecond[s] = GetU8(r, kFlagsSecondAt + s);
  }
  i.External = GetString(r, kExternalAt, kExternalMax);
  i.MinSecLevel = GetU16(r, kMinSecLevelAt);
  // The five attribute bytes are kept as stored; turning them into AttributeAction here would make
  // a stored 3 come back from Encode as 0.
  i.NoKill = GetU8(r, kNoKillAt);
  i.XferPriority = GetU8(r, kXferPriorityAt);
  i.Hidden = GetU8(r, kHiddenAt);
  i.PagePriority = GetU8(r, kPagePriorityAt);
  i.PostBill = GetU8(r, kPostBillAt);
  i.ThankMsg = GetBool(r, kThankMsgAt);
  i.SysopMsg = GetBool(r, kSysopMsgAt);
  i.ReceiptMsg = GetBool(r, kReceiptMsgAt);
  i.NetCredits = GetI32(r, kNetCreditsAt);
  *out = std::move(i);
  return Status::Ok();
}

std::string ItemRecord::Encode() const {
  std::string r = raw;
  // Fixes the length even if raw was set to something else. RewriteItems joins records with
  // nothing between them, so one wrong length would shift those after it.
  r.resize(kSize, '\0');
  PutString(r, kNameAt, kNameMax, Name);
  PutBytes(r, kAmountAt, Amount.Raw());
  PutBytes(r, kMarkUpAt, MarkUp.Raw());
  PutBytes(r, kShippingAt, Shipping.Raw());
  PutBool(r, kShipToAt, ShipTo);
  PutU16(r, kSecLevelAt, SecLevel);
  PutU16(r, kExpiryDaysAt, ExpiryDays);
  for (int s = 0; s < 4; ++s) {
    PutU8(r, kFlagsFirstAt + s, FlagsFirst[s]);
    PutU8(r, kFlagsSecondAt + s, FlagsSecond[s]);
  }
  PutString(r, kExternalAt, kExternalMax, External);
  PutU16(r, kMinSecLevelAt, MinSecLevel);
  PutU8(r, kNoKillAt, NoKill);
  PutU8(r, kXferPriorityAt, XferPriority);
  PutU8(r, kHiddenAt, Hidden);
  PutU8(r, kPagePriorityAt, PagePriority);
  PutU8(r, kPostBillAt, PostBill);
  PutBool(r, kThankMsgAt, ThankMsg);
  PutBool(r, kSysopMsgAt, SysopMsg);
  PutBool(r, kReceiptMsgAt, ReceiptMsg);
  PutI32(r, kNetCreditsAt, NetCredits);
  return r;
}

FlagAction ItemRecord::GetFlagAction(int set, int flag) const {
  if (!ValidFlag(set, flag)) return FlagAction::kLeave;
  const uint8_t bit = static_cast<uint8_t>(1u << (flag - 1));
  const bool a = (FlagsFirst[set] & bit) != 0;
  const bool b = (FlagsSecond[set] & bit) != 0;
  if (a && b) return FlagAction::kOn;
  if (!a && !b) return FlagAction::kOff;
  return FlagAction::kLeave;
}

// Leave has two stored forms, and the cycle comes back to only one. Flag 1 of a blank item starts
// as 0x00/0xFF (first/second byte), then goes to on 0x01/0xFF, off 0x00/0xFE and leave 0x01/0xFE:
// three presses keep the meaning but not the bytes.
void ItemRecord::CycleFlagAction(int set, int flag) {
  if (!ValidFlag(set, flag)) return;
  const uint8_t bit = static_cast<uint8_t>(1u << (flag - 1));
  switch (GetFlagAction(set, flag)) {
    case FlagAction::kOn:  // -> off: both bits cleared
      FlagsFirst[set] &= static_cast<uint8_t>(~bit);
      FlagsSecond[set] &= static_cast<uint8_t>(~bit);
      break;
    case FlagAction::kOff:  // -> leave: first bit set
      FlagsFirst[set] |= bit;
      break;
    case FlagAction::kLeave:  // -> on: the missing bit set
      FlagsFirst[set] |= bit;
      FlagsSecond[set] |= bit;
      break;
  }
}

Status CountItems(FileSystem& files, std::string_view path, size_t* count) {
  uint64_t size = 0;
  if (Status s = RecordFileSize(files, path, &size); !s.ok()) return s;
  *count = static_cast<size_t>(size / ItemRecord::kSize);
  return Status::Ok();
}

Status ReadItem(FileSystem& files, std::string_view path, size_t index, ItemRecord* out) {
  std::string bytes;
  if (Status s = ReadRecordAt(files, path, index, ItemRecord::kSize, &bytes); !s.ok())
    return s;
  return ItemRecord::Decode(bytes, out);
}

Status WriteItem(FileSystem& files, std::string_view path, size_t index,
                       const ItemRecord& item) {
  return WriteRecordAt(files, path, index, item.Encode());
}

Status ReadItems(FileSystem& files, std::string_view path, size_t max_items,
                       std::vector<ItemRecord>* out) {
  out->clear();
  std::string bytes;
  uint64_t file_size = 0;
  if (Status s =
          ReadRecordRange(files, path, 0, max_items, ItemRecord::kSize, &bytes, &file_size);
      !s.ok()) {
    return s;
  }
  // Checked before a record is decoded, so a damaged file adds nothing to out. A 1736-byte file is
  // three records and 200 bytes, reported as item 4. A cut beyond max_items goes unnoticed, as
  // those records are not asked for.
  if (bytes.size() % ItemRecord::kSize != 0) {
    return Status::Damaged("Item " + std::to_string(bytes.size() / ItemRecord::kSize + 1) +
                                 " of " + std::string(path) + " is cut off");
  }
  for (size_t at = 0; at < bytes.size(); at += ItemRecord::kSize) {
    ItemRecord item;
    const Status s =
        ItemRecord::Decode(std::string_view(bytes).substr(at, ItemRecord::kSize), &item);
    if (!s.ok()) return s;
    out->push_back(std::move(item));
  }
  return Status::Ok();
}

Status RewriteItems(FileSystem& files, std::string_view path,
                          const std::vector<ItemRecord>& items) {
  std::string contents;
  contents.reserve(items.size() * ItemRecord::kSize);
  for (const ItemRecord& item : items) contents += item.Encode();
  if (IoError e = files.ReplaceFile(path, contents); e != kIoOk) {
    return Status::IoFailure(e, "Cannot write " + std::string(path));
  }
  return Status::Ok();
}

Status LoadItemPage(FileSystem& files, std::string_view path, int page, ItemPage* out) {
  *out = ItemPage{};
  // Must come before the cast below: page 0 would turn into a huge first record.
  if (page != 1 && page != 2) {
    return Status::IoFailure(kIoFileNotOpen, "There is no item page " + std::to_string(page));
  }
  const size_t first = static_cast<size_t>(page - 1) * ItemRecord::kPageSize;
  std::string bytes;
  uint64_t file_size = 0;
  Status s = ReadRecordRange(files, path, first, ItemRecord::kPageSize, ItemRecord::kSize,
                                   &bytes, &file_size);
  if (s.IsNotFound()) return Status::Ok();
  if (!s.ok()) return s;
  // The file holds size div 512 records: a record cut off at the end is not one, and reading
  // stops before it.
  bytes.resize(bytes.size() - bytes.size() % ItemRecord::kSize);
  // Taken from the file's size, since bytes holds no more than this page: with 11 records page 1
  // reads 5120 bytes, yet the count is 11 and HasSecondPage answers true.
  out->record_count = static_cast<size_t>(file_size / ItemRecord::kSize);
  // The read asked for kPageSize records, so slot stays within the array; slots past the end of
  // the file keep the empty name from the reset.
  for (size_t slot = 0; slot * ItemRecord::kSize < bytes.size(); ++slot) {
    s = ItemRecord::Decode(
        std::string_view(bytes).substr(slot * ItemRecord::kSize, ItemRecord::kSize),
        &out->slots[slot]);
    if (!s.ok()) return s;
  }
  return Status::Ok();
}

}  // namespace vdx
