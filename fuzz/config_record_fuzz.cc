// VENDAX.CFG of any content and size, decoded directly and loaded from the file as the door
// and the configuration program do.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "fuzz/fuzz_check.h"
#include "fuzz/fuzz_session.h"
#include "fuzz/record_check.h"
#include "records/config_record.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  vdx::fuzz::CheckRecordCodec<vdx::ConfigRecord>(bytes);

  vdx::fuzz::FuzzSession::ClearDirectory();
  const std::string path = vdx::fuzz::FuzzSession::Write(vdx::kConfigFileName, bytes);
  vdx::FileSystem& files = vdx::fuzz::FuzzSession::Files();
  vdx::ConfigRecord loaded;
  const vdx::Status load = vdx::LoadConfig(files, path, &loaded);
  vdx::ConfigRecord created;
  bool was_created = true;
  const vdx::Status open = vdx::LoadOrCreateConfig(files, path, &created, &was_created);
  if (load.ok() != open.ok() || was_created || (load.ok() && !(loaded == created))) {
    vdx::fuzz::Fail("the door and the configuration program read the file differently");
  }
  if (!load.ok() && vdx::fuzz::FuzzSession::Read(vdx::kConfigFileName) != bytes) {
    vdx::fuzz::Fail("a damaged VENDAX.CFG was changed");
  }
  if (load.ok()) {
    // The expanded log path must come out of any stored text and line number.
    vdx::ExpandedLogPath(loaded.LogFile, "1");
    vdx::ExpandedLogPath(loaded.LogFile, loaded.AddressTo);
  }
  return 0;
}
