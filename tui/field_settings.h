#pragma once
// The settings of the field toolkit: which keys end input, how numbers are shown and entered,
// and the colours of pick lists, fields, prompts and messages. The forms switch between two
// sets with SetPickStyle and SetFieldStyle; a form may change single settings besides.

#include <vector>

#include "platform/pc_key.h"
#include "tui/draw.h"

namespace vdx::tui {

struct FieldSettings {
  // Ending keys. Enter always ends a field or a pick list.
  bool end_on_esc = false;        // Esc is one of the ending keys
  bool end_on_mouse = true;       // a left mouse button press ends
  bool esc_special = false;       // Esc ends a field by itself (the value stays unchanged)
  std::vector<PcKey> extra_end_keys;  // further keys that end a field and accept it

  // Numbers.
  bool empty_keeps_number = false;   // an empty entry leaves a number unchanged
  bool right_align_numbers = false;  // numbers are shown right-aligned after editing
  bool blank_zero = false;           // a zero number is shown as an empty field

  // Editing.
  bool first_char_replaces = false;  // the first character typed replaces the old contents
  bool insert_mode = true;           // insert (not overwrite) at the start of editing
  unsigned char fill_char = ' ';     // shown in the empty places of a field being edited

  // Colours.
  unsigned char field_attr = Attr(0, 7);    // the field being edited
  unsigned char prompt_attr = Attr(7, 0);   // prompts of ReadYesNo
  unsigned char pick_hi_attr = Attr(0, 7);  // the highlighted pick of a pick list
  unsigned char pick_lo_attr = Attr(7, 0);  // the other picks
  int message_row = 25;                     // where error messages appear
  unsigned char message_attr = Attr(12, 0); // error messages (15/0 on a monochrome screen)

  // Whether Esc ends a field or a pick list under these settings.
  bool EscEnds() const { return end_on_esc || esc_special; }
};

// The settings of a form's pick list: Enter, Esc and the left mouse button end input; an
// empty entry leaves a number unchanged; numbers right-aligned after editing; the first
// character typed replaces the old contents; zero shown empty; Esc not special; highlighted
// pick 1/7, others 7/0.
void SetPickStyle(FieldSettings& settings);

// The settings for editing one field: empty places shown as "░", insert mode on, the field
// being edited 1/2, error messages on row 25, Esc not special. Other settings are kept.
void SetFieldStyle(FieldSettings& settings);

}  // namespace vdx::tui
