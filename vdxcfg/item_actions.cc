/*
 * Turns stored action values into the characters shown for them and steps an attribute action
 * round its cycle.
 */
#include "vdxcfg/item_actions.h"

namespace vdx {

char AttributeShown(uint8_t action) {
  switch (ToAttributeAction(action)) {
    case AttributeAction::kOn: return 'X';
    case AttributeAction::kOff: return 'O';
    default: return '-';
  }
}

uint8_t StepAttribute(uint8_t action) {
  // Keeps the step in line with what is shown: 4 appears as "-", yet (4 + 1) % 3 would give 2,
  // skipping "X".
  if (action > 2) action = 0;
  return static_cast<uint8_t>((action + 1) % 3);
}

std::string YesNoShown(bool value) { return value ? "Yes" : "No "; }

std::string FlagSetShown(const ItemRecord& item, int set) {
  std::string shown;
  for (int flag = 1; flag <= 8; ++flag) {
    switch (item.GetFlagAction(set, flag)) {
      case FlagAction::kOn: shown += 'X'; break;
      case FlagAction::kOff: shown += 'O'; break;
      case FlagAction::kLeave: shown += '-'; break;
    }
  }
  return shown;
}

}  // namespace vdx
