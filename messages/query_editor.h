#pragma once
// The query message editor ("M" at the main menu): the caller writes a question to the
// sysop. A subject, then up to 60 lines of 70 characters with automatic word wrap, and a
// menu to continue, list, edit, insert, delete, save or abandon. The editor works in the
// message writer's text and subject buffers; the main menu posts a saved message.
//
// Every line-number question can be left with an empty answer; with no lines in the message
// "D", "E" and "I" say so, and a message of 60 lines is full: a 61st line typed on is read
// and dropped (so it never reaches the menu as commands), and "C" and "I" at the menu say so
// instead of making line 61.

#include "session/door_context.h"
#include "session/menu_actions.h"

namespace vdx {

class MessageWriter;

inline constexpr int kQueryLinesMax = 60;
inline constexpr int kQueryLineWidth = 70;
inline constexpr int kQuerySubjectMax = 65;

// Runs the editor on the writer's buffers. saved: the caller ended with "S" (never with an
// empty subject); lines: the message's lines 1 to n, each ending in CR.
MenuActions::QueryMessageResult EditQueryMessage(DoorContext& door, MessageWriter& writer);

}  // namespace vdx
