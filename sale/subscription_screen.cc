#include "sale/subscription_screen.h"

#include <string>

#include "console/door_services.h"
#include "console/show_file.h"
#include "console/title_box.h"
#include "platform/file_system.h"
#include "platform/files.h"
#include "session/door_context.h"

namespace vdx {

void ShowSubscriptionScreen(DoorContext& door, int slot, int page) {
  using namespace pc;
  Console& console = door.console();
  console.NewLine();
  const std::string own = "SUB" + std::to_string(page * 10 + slot);
  auto exists = [&](const std::string& name) {
    return !door.services().files().FindFiles(door.directory(), name + ".*").empty();
  };
  if (exists(own)) {
    door.Show(own, 0, kPauseNone, 0);
  } else if (exists("SUBSCR")) {
    door.Show("SUBSCR", 0, kPauseNone, 0);
  } else {
    console.NewLine();
    console.PrintLn(kBlack, kWhite, false, "Thank-you for your support!");
    const ItemRecord* item = door.order().SelectedItem();
    // No word of a level the caller kept because it was higher than the item's.
    if (item != nullptr && item->SecLevel != 0 &&
        item->SecLevel == door.session().exit_info.SecurityLevel()) {
      console.Print(kBlack, kWhite, false, "Your security level has been upgraded to level ");
      console.PrintLn(kBlack, kLightGreen, false, std::to_string(item->SecLevel));
    }
    console.NewLine();
  }
  console.PromptKey(door.Text(30), kLightGreen);
}

}  // namespace vdx
