#pragma once
// What the door's features (item selection, card entry, the voucher, the transaction, the
// messages, paging) are handed for a run: the run's services and console, the settings and
// texts, the caller's session values, the purchase in progress and the activity log. The door
// provides it; a test can hand in its own.

#include <string>
#include <string_view>

#include "console/console.h"
#include "records/bbs_version.h"
#include "records/config_record.h"
#include "records/session_values.h"
#include "session/activity_log.h"
#include "session/order.h"

namespace vdx {

class DoorServices;
class MenuActions;
class SysopStatusLine;

class DoorContext {
 public:
  virtual ~DoorContext() = default;

  // The run's services: files, clock, debug log, switches.
  virtual DoorServices& services() = 0;
  virtual Console& console() = 0;
  // The caller's and the system's particulars from the drop files.
  virtual SessionValues& session() = 0;
  virtual BbsVersionFlags& flags() = 0;
  virtual const ConfigRecord& config() const = 0;
  virtual ActivityLog& log() = 0;
  // The purchase in progress (item page, selected slot, card details).
  virtual Order& order() = 0;
  // The menu's actions (paging reaches the chat through them).
  virtual MenuActions& actions() = 0;
  // The sysop's status line and keys.
  virtual SysopStatusLine& status_line() = 0;

  // Whom order notices and queries go to: AddressTo, or the sysop named in DORINFO1.DEF
  // when it is empty.
  virtual std::string SysopAddress() const = 0;

  // A problem the run goes on past, for the error log and the local screen when it ends.
  virtual void AddExitNote(std::string note) = 0;

  // Language text n (1-30); a text that cannot be read ends the run with its error.
  virtual std::string Text(int number) = 0;
  // The line number shown to the sysop (command-line parameter 2).
  virtual const std::string& line_number() const = 0;
  // The door's directory ("" or ending in "/").
  virtual const std::string& directory() const = 0;
  // A path from the settings as the door opens it: one that names its place from the root or
  // a drive as it stands, any other in the door's directory.
  virtual std::string PathInDoorDirectory(std::string_view path) const = 0;
  // Shows a screen file from the door's directory (see ShowFile).
  virtual void Show(std::string_view name, int text_colour, int pause_kind,
                    int prompt_colour) = 0;
};

}  // namespace vdx
