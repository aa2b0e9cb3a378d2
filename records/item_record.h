#pragma once
// VENDAX.DAT: the item catalogue, a headerless sequence of 512-byte records, item n (from 1)
// at record n - 1, at most 20 items. The door reads it a page of ten items at a time; the
// configuration program reads it whole and writes single records in place.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/file_system.h"
#include "platform/status.h"
#include "records/real48.h"

namespace vdx {

inline constexpr char kItemFileName[] = "VENDAX.DAT";

// What an item does to one user attribute of the caller.
enum class AttributeAction : uint8_t { kLeave = 0, kOn = 1, kOff = 2 };
// The action of a stored attribute byte: 1 on, 2 off, anything else leave.
AttributeAction ToAttributeAction(uint8_t stored);

// What an item does to one of the caller's flags.
enum class FlagAction { kOn, kOff, kLeave };

struct ItemRecord {
  static constexpr size_t kSize = 512;
  static constexpr size_t kMaxItems = 20;
  static constexpr size_t kPageSize = 10;
  static constexpr size_t kNameMax = 80;
  static constexpr size_t kExternalMax = 80;

  std::string Name;  // empty = unused slot
  Real48 Amount;
  Real48 MarkUp;  // percent
  Real48 Shipping;
  bool ShipTo = false;
  uint16_t SecLevel = 0;                // 0 = leave the caller's level alone
  uint16_t ExpiryDays = 0;              // 0 = no change to the subscription date
  std::array<uint8_t, 4> FlagsFirst{};  // flag sets A..D
  std::string External;                 // program to run after the purchase; empty = none
  uint16_t MinSecLevel = 0;
  std::array<uint8_t, 4> FlagsSecond{};  // flag sets A..D
  uint8_t NoKill = 0;                    // attribute actions, see ToAttributeAction
  uint8_t XferPriority = 0;
  uint8_t Hidden = 0;
  uint8_t PagePriority = 0;
  uint8_t PostBill = 0;
  bool ThankMsg = false;
  bool SysopMsg = false;
  bool ReceiptMsg = false;
  int32_t NetCredits = 0;

  // The record's bytes as read; Encode() lays the fields over them, so the unused bytes
  // (and those after each string's text) are carried along unchanged.
  std::string raw = std::string(kSize, '\0');

  // The configuration program's blank item: everything zero or empty, every flag "leave"
  // (FlagsFirst all 0, FlagsSecond all 255).
  static ItemRecord Blank();
  // Decodes one record; Damaged when bytes is shorter than kSize.
  static Status Decode(std::string_view bytes, ItemRecord* out);
  std::string Encode() const;

  // The action on flag (1..8) of set (0 = A .. 3 = D): both bits set on, both clear off,
  // mixed leave.
  FlagAction GetFlagAction(int set, int flag) const;
  // The configuration program's press on a flag: on -> off -> leave -> on.
  void CycleFlagAction(int set, int flag);

  friend bool operator==(const ItemRecord&, const ItemRecord&) = default;
};

// The number of whole records in the file (its size / 512). NotFound when missing.
Status CountItems(FileSystem& files, std::string_view path, size_t* count);

// Reads record index (item index + 1). Damaged when the file ends before its last byte.
Status ReadItem(FileSystem& files, std::string_view path, size_t index, ItemRecord* out);

// Writes record index in place, creating the file when missing; the other records stay.
Status WriteItem(FileSystem& files, std::string_view path, size_t index,
                       const ItemRecord& item);

// Reads records from the start until the end of the file, at most max_items of them.
// NotFound when missing; Damaged when the file ends inside a record that is read.
Status ReadItems(FileSystem& files, std::string_view path, size_t max_items,
                       std::vector<ItemRecord>* out);

// Replaces the file whole with these records (a delete rewrites the catalogue this way).
Status RewriteItems(FileSystem& files, std::string_view path,
                          const std::vector<ItemRecord>& items);

// The door's page of up to ten items.
struct ItemPage {
  std::array<ItemRecord, ItemRecord::kPageSize> slots;  // slot n is slots[n - 1]
  size_t record_count = 0;                              // whole records in the file
  // The door offers page 2 when the file holds at least 11 records.
  bool HasSecondPage() const { return record_count > ItemRecord::kPageSize; }
};

// Loads page 1 (items 1..10) or 2 (items 11..20): every slot cleared, then the records read
// in order until the end of the file. A missing file is an empty page (ok, no names). The
// file holds size div 512 records: a cut-off record at its end is ignored.
Status LoadItemPage(FileSystem& files, std::string_view path, int page, ItemPage* out);

}  // namespace vdx
