// VENDAX.DAT of any content and size: each record decoded directly, and the file read the
// ways the door (pages of ten) and the configuration program (whole, single records) do.

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "fuzz/fuzz_session.h"
#include "fuzz/record_check.h"
#include "records/item_record.h"

using vdx::fuzz::Fail;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  vdx::fuzz::CheckEveryRecord<vdx::ItemRecord>(bytes);

  vdx::fuzz::FuzzSession::ClearDirectory();
  const std::string path = vdx::fuzz::FuzzSession::Write(vdx::kItemFileName, bytes);
  vdx::FileSystem& files = vdx::fuzz::FuzzSession::Files();
  size_t count = 0;
  if (!vdx::CountItems(files, path, &count).ok() ||
      count != bytes.size() / vdx::ItemRecord::kSize) {
    Fail("CountItems does not count the whole records");
  }
  std::vector<vdx::ItemRecord> items;
  const vdx::Status all = vdx::ReadItems(files, path, vdx::ItemRecord::kMaxItems, &items);
  if (all.ok() && items.size() > vdx::ItemRecord::kMaxItems) Fail("more items than allowed");
  for (int page = 1; page <= 2; ++page) {
    vdx::ItemPage loaded;
    if (vdx::LoadItemPage(files, path, page, &loaded).ok() && loaded.record_count != count) {
      Fail("the page counts other records than the file has");
    }
  }
  for (size_t index = 0; index <= count && index < vdx::ItemRecord::kMaxItems; ++index) {
    vdx::ItemRecord item;
    const vdx::Status read = vdx::ReadItem(files, path, index, &item);
    if (read.ok() != (index < count)) Fail("ReadItem disagrees with the file's size");
    if (read.ok()) {
      // The prices as the door shows and adds them.
      for (const vdx::Real48& money : {item.Amount, item.MarkUp, item.Shipping}) {
        money.MoneyText();
        money.Cents();
      }
      vdx::ParseMoneyText(item.Name);
      for (int set = 0; set < 4; ++set) {
        for (int flag = 1; flag <= 8; ++flag) item.GetFlagAction(set, flag);
      }
    }
  }
  return 0;
}
