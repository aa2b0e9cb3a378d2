/*
 * Overwrites chosen members of a FieldSettings in place; the two sets share only esc_special,
 * which both clear, so calling both gives the same result in either order.
 */
#include "tui/field_settings.h"

namespace vdx::tui {

void SetPickStyle(FieldSettings& f) {
  f.end_on_esc = true;
  f.end_on_mouse = true;
  f.esc_special = false;
  f.empty_keeps_number = true;
  f.right_align_numbers = true;
  f.first_char_replaces = true;
  f.blank_zero = true;
  f.pick_hi_attr = Attr(1, 7);
  f.pick_lo_attr = Attr(7, 0);
}

void SetFieldStyle(FieldSettings& f) {
  f.fill_char = 0xB0;  // ░
  f.insert_mode = true;
  f.field_attr = Attr(1, 2);
  f.message_row = 25;
  f.esc_special = false;
}

}  // namespace vdx::tui
