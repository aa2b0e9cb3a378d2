#pragma once
// The BBS's paging rules, read from its CONFIG.RA (RemoteAccess's configuration, one record
// of 6331 bytes in the BBS system directory): the paging hours of each weekday and the most
// pages a caller may make in one call.

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

#include "platform/clock.h"
#include "platform/status.h"

namespace vdx {

class FileSystem;

constexpr size_t kConfigRaSize = 6331;
constexpr char kConfigRaName[] = "CONFIG.RA";

// The bytes the door uses: start and end times by weekday (0 = Sunday) as "HH:MM", and the
// maximum pages per call.
struct PagingRules {
  std::array<std::string, 7> start;
  std::array<std::string, 7> end;
  int max_pages = 0;
};

// The rules from a CONFIG.RA record. A file shorter than the record is damaged.
Status ReadPagingRules(FileSystem& files, std::string_view path, PagingRules* rules);
// The rules from the record's bytes (at least kConfigRaSize of them).
PagingRules PagingRulesFrom(std::string_view record);

// hour x 100 + minute of an "HH:MM" time; a part that is not a number counts as 0.
int ClockValue(std::string_view time);

// Whether now lies within today's paging hours, ends included. A period that would run past
// midnight (start later than end) never does.
bool WithinPagingHours(const PagingRules& rules, const DateTime& now);

}  // namespace vdx
