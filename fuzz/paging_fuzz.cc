// The BBS's paging files of any content: CONFIG.RA's paging hours and page limit, and the
// page tune PAGE.RA, which the door plays on the sysop's console until the sysop answers.
// Every step of a tune stays within its longest tone and wait, and playing any tune ends.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "console/door_services.h"
#include "fuzz/fuzz_check.h"
#include "fuzz/fuzz_input.h"
#include "fuzz/fuzz_session.h"
#include "platform/clock.h"
#include "sysop/page_sysop.h"
#include "sysop/page_tune.h"
#include "sysop/paging_hours.h"

using vdx::fuzz::Fail;
using vdx::fuzz::FuzzSession;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // Parts: CONFIG.RA, PAGE.RA, and a byte for the time of day and the weekday.
  const auto parts = vdx::fuzz::SplitParts(data, size, 3);
  const unsigned when = vdx::fuzz::OptionByte(parts[2]);

  std::string record(parts[0].substr(0, vdx::kConfigRaSize));
  record.resize(vdx::kConfigRaSize, '\0');
  const vdx::PagingRules rules = vdx::PagingRulesFrom(record);
  for (int day = 0; day < 7; ++day) {
    vdx::ClockValue(rules.start[static_cast<size_t>(day)]);
    vdx::ClockValue(rules.end[static_cast<size_t>(day)]);
  }
  const vdx::DateTime now{1994, 1, 2 + static_cast<int>(when % 7), static_cast<int>(when % 24),
                          static_cast<int>((when * 7) % 60), 0, 0, static_cast<int>(when % 7)};
  vdx::WithinPagingHours(rules, now);

  FuzzSession::ClearDirectory();
  const std::string config_path = FuzzSession::Write(vdx::kConfigRaName, parts[0]);
  vdx::PagingRules read;
  const bool read_ok = vdx::ReadPagingRules(FuzzSession::Files(), config_path, &read).ok();
  if (read_ok != (parts[0].size() >= vdx::kConfigRaSize)) Fail("CONFIG.RA read or refused wrongly");

  const std::vector<vdx::TuneStep> steps = vdx::ParsePageTune(parts[1]);
  size_t lines = 1;
  for (char c : parts[1]) lines += (c == '\n' || c == '\r') ? 1 : 0;
  if (steps.size() > lines) Fail("%zu steps from %zu lines", steps.size(), lines);
  for (const vdx::TuneStep& step : steps) {
    if (step.tone_ms < 0 || step.tone_ms > vdx::kLongestToneMs || step.wait_ms < 0 ||
        step.wait_ms > vdx::kLongestWaitMs) {
      Fail("a step of %d ms tone and %d ms wait", step.tone_ms, step.wait_ms);
    }
  }

  // The tune played to its end on a console nobody answers, for a caller who stays.
  vdx::fuzz::FuzzSessionOptions session;
  session.remote = false;
  FuzzSession::Run(session, [&](vdx::DoorServices& s) {
    if (vdx::PlayPageTune(s.console(), steps) != 0) Fail("a key nobody pressed answered the page");
  });
  return 0;
}
