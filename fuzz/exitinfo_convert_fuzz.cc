// EXITINFO.BBS of the older BBS layouts, of any content, converted to the RemoteAccess 2.00
// record and back, also after the door changed the 2.00 record in any way. A conversion must
// keep the record sizes, and converting back what was converted must be stable: the second
// round gives the same records as the first.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz/fuzz_check.h"
#include "fuzz/fuzz_input.h"
#include "records/exit_info.h"
#include "records/exitinfo_convert.h"

namespace {

[[noreturn]] void Fail(const vdx::ExitInfoLayoutInfo& info, const char* what) {
  vdx::fuzz::Fail("%s: %s", info.log_name, what);
}

// Reads every field the door reads from a 2.00 record.
void ReadFields(const std::string& bytes) {
  vdx::ExitInfoRecord record;
  if (!vdx::ExitInfoRecord::FromBytes(bytes, &record).ok()) vdx::fuzz::Fail("a whole record was refused");
  record.UserName();
  record.Location();
  record.Handle();
  record.DataPhone();
  record.VoicePhone();
  record.LastDate();
  record.FirstDate();
  record.BirthDate();
  record.SubscriptionDate();
  record.ForwardTo();
  for (int set = 0; set < 4; ++set) record.FlagText(set);
  vdx::IsValidRecordDate(record.SubscriptionDate());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // Two parts: the old record, and the 2.00 record as the door leaves it (empty: unchanged).
  const auto parts = vdx::fuzz::SplitParts(data, size, 2);
  for (vdx::ExitInfoLayout layout :
       {vdx::ExitInfoLayout::kRa110, vdx::ExitInfoLayout::kQbbs275, vdx::ExitInfoLayout::kQbbs276,
        vdx::ExitInfoLayout::kQbbs280, vdx::ExitInfoLayout::kSbbs117}) {
    const vdx::ExitInfoLayoutInfo& info = vdx::LayoutInfo(layout);
    std::string old(parts[0].substr(0, info.record_size));
    old.resize(info.record_size, '\0');

    const std::string ra = vdx::ConvertToRa200(layout, old);
    if (ra.size() != vdx::ExitInfoRecord::kSize) Fail(info, "the 2.00 record has another size");
    ReadFields(ra);
    const std::string back = vdx::ConvertFromRa200(layout, old, ra);
    if (back.size() != info.record_size) Fail(info, "the record converted back has another size");
    if (vdx::ConvertToRa200(layout, back) != ra) Fail(info, "a second round changed the 2.00 record");
    if (vdx::ConvertFromRa200(layout, back, ra) != back) Fail(info, "a second round changed the record");

    if (parts[1].empty()) continue;
    std::string changed(parts[1].substr(0, vdx::ExitInfoRecord::kSize));
    changed.resize(vdx::ExitInfoRecord::kSize, '\0');
    ReadFields(changed);
    const std::string updated = vdx::ConvertFromRa200(layout, old, changed);
    if (updated.size() != info.record_size) Fail(info, "the updated record has another size");
    const std::string seen = vdx::ConvertToRa200(layout, updated);
    if (vdx::ConvertFromRa200(layout, updated, seen) != updated) {
      Fail(info, "the updated record does not convert back to itself");
    }
  }
  return 0;
}
