#pragma once
// "Y" at the main menu: the caller pages the sysop. Within the BBS's paging hours (CONFIG.RA)
// and the page limit, the caller gives a reason, the sysop's screen shows a page box while the
// BBS's page tune (PAGE.RA) plays, and the sysop answers at the local keyboard: "C" breaks in
// for a chat, "A" ends the page. Outside the hours the caller is told the sysop will break in
// later. The page count and the wish to chat go back to the BBS in EXITINFO.BBS.

#include <string>
#include <vector>

#include "sysop/page_tune.h"

namespace vdx {

class Console;
class DoorContext;

// What InPagingHours found.
struct PagingCheck {
  bool config_read = false;  // CONFIG.RA could be read (only then is there a page limit)
  bool in_hours = false;
  int max_pages = 0;
  std::string sys_dir;  // the BBS system directory, where PAGE.RA is too
};

// Reads CONFIG.RA in the BBS system directory and tells whether now is within today's paging
// hours. A file that cannot be read, or is shorter than its record, is logged and counts as
// outside the hours.
PagingCheck InPagingHours(DoorContext& door);

// Plays the tune on the local console's bell until its end or until the sysop presses "A" or
// "C" on the local keyboard (keys of the caller do not count; a two-byte key is read whole and
// is neither). Time, carrier and keys are watched during every tone and wait. Returns the key
// ("A" or "C") or 0.
unsigned char PlayPageTune(Console& console, const std::vector<TuneStep>& steps);

// The whole page, as the main menu's "Y" runs it.
void PageSysop(DoorContext& door);

}  // namespace vdx
