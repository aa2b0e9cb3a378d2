/*
 * Drives the editors with scripts of keys and clicks on a HeadlessScreen, then compares the value
 * and, in places, the kind of end and the cells. Events are queued before the editor is called,
 * because the editor runs until one of them ends it and HeadlessScreen aborts the program when the
 * queue runs dry. The table tests give each row a fresh screen and toolkit, so no setting or
 * left-over event carries over.
 */
#include "tui/field_editors.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/cp437.h"
#include "tui/draw.h"
#include "tui/headless_screen.h"
#include "tui/keys.h"

namespace vdx::tui {
namespace {

// A key script: characters typed, or one special key.
struct Step {
  std::string text;
  PcKey key;
  bool click = false;
};
Step T(std::string s) { return {std::move(s), {}}; }
Step K(PcKey k) { return {"", k}; }
Step Click() { return {"", {}, true}; }

void Script(HeadlessScreen& screen, const std::vector<Step>& steps) {
  for (const Step& s : steps) {
    // A step counts as a click first, then as text, and as a key only when its text is empty. The
    // click's place does not matter to the editors, which decide by the button alone.
    if (s.click)
      screen.PushClick(1, 1);
    else if (!s.text.empty())
      screen.PushText(s.text);
    else
      screen.PushKey(s.key);
  }
}

struct TextCase {
  const char* name;
  bool form_styles;  // SetPickStyle + SetFieldStyle, as the forms set the toolkit
  bool upper;
  std::string initial;
  int width;
  std::vector<Step> steps;
  std::string expected;
  EndKind end;
};

// For example, "abc" with Backspace then "x" gives "abx": Backspace is an editing key, so it ends
// the replace state and removes the "c", and the "x" is appended. With a letter as the first key,
// "OLD" becomes just "new".
TEST(TextFieldTest, EditsAsTheFormsExpect) {
  const std::vector<TextCase> cases = {
      {"first character replaces", true, false, "OLD", 10, {T("new"), K(kEnterKey)}, "new",
       EndKind::kEnter},
      {"an editing key keeps the old text", true, false, "abc", 10,
       {K(kBackspaceKey), T("x"), K(kEnterKey)}, "abx", EndKind::kEnter},
      {"old value cut to the width", true, false, "abcdef", 4, {K(kEnterKey)}, "abcd",
       EndKind::kEnter},
      {"no more than the width typed", true, false, "", 3, {T("abcdef"), K(kEnterKey)}, "abc",
       EndKind::kEnter},
      {"Esc leaves the value", true, false, "keep", 10, {T("zz"), K(kEscKey)}, "keep",
       EndKind::kEsc},
      {"Home then insert", true, false, "bc", 10, {K(kHomeKey), T("a"), K(kEnterKey)}, "abc",
       EndKind::kEnter},
      {"Ins switches to overwrite", true, false, "abc", 10,
       {K(kHomeKey), K(kInsKey), T("X"), K(kEnterKey)}, "Xbc", EndKind::kEnter},
      {"Del removes under the cursor", true, false, "abc", 10,
       {K(kHomeKey), K(kDelKey), K(kEnterKey)}, "bc", EndKind::kEnter},
      {"Ctrl-Y clears", true, false, "abc", 10, {T("\x19"), T("z"), K(kEnterKey)}, "z",
       EndKind::kEnter},
      {"control characters are not typed", true, false, "", 10, {T("a\x01" "b"), K(kEnterKey)},
       "ab", EndKind::kEnter},
      {"CP437 letters are typed", true, false, "", 10, {T("\xA7" "C"), K(kEnterKey)},
       "\xA7" "C", EndKind::kEnter},
      {"a click accepts", true, false, "", 10, {T("a"), Click()}, "a", EndKind::kMouse},
      {"toolkit defaults: Esc does not end, typing appends", false, false, "ab", 10,
       {T("x"), K(kEscKey), K(kEnterKey)}, "abx", EndKind::kEnter},
      {"upper: old contents and typing upper-cased", true, true, "c:\\ra", 20,
       {K(kEndKey), T("\\msg"), K(kEnterKey)}, "C:\\RA\\MSG", EndKind::kEnter},
      {"upper: Esc keeps the old value as it was", true, true, "c:\\ra", 20, {K(kEscKey)},
       "c:\\ra", EndKind::kEsc},
  };
  for (const TextCase& c : cases) {
    SCOPED_TRACE(c.name);
    HeadlessScreen screen;
    Toolkit tk(screen);
    if (c.form_styles) {
      // The pick style makes Esc end the field and the first character replace the old text; the
      // field style adds the fill character and field colour without undoing either.
      SetPickStyle(tk.fields());
      SetFieldStyle(tk.fields());
    }
    Script(screen, c.steps);
    std::string value = c.initial;
    InputEnd end = c.upper ? ReadUpperString(tk, 5, 3, c.width, value)
                           : ReadString(tk, 5, 3, c.width, value);
    EXPECT_EQ(value, c.expected);
    EXPECT_EQ(end.kind, c.end);
    // Left-over events would mean that the editor ended earlier than the script intended.
    EXPECT_EQ(screen.Pending(), 0u);
  }
}

// The shape rule looks at the whole line after each key. "receipts" stands as "RECEIPTS" until the
// final slash is typed, then shows as typed; "/srv" loses its slash to Home and Del and comes back
// as "SRV".
TEST(TextFieldTest, APathKeepsItsCaseWhenItHoldsASlash) {
  struct Case {
    std::string name, initial;
    std::vector<Step> steps;
    std::string expected;
  };
  const std::vector<Case> cases = {
      {"a Unix path as typed", "", {T("/srv/Bbs"), K(kEnterKey)}, "/srv/Bbs"},
      {"a DOS path upper-cased", "", {T("c:\\ra\\"), K(kEnterKey)}, "C:\\RA\\"},
      {"a relative path as typed", "", {T("logs/Door.log"), K(kEnterKey)}, "logs/Door.log"},
      {"the slash typed last keeps the word's case", "", {T("receipts/"), K(kEnterKey)},
       "receipts/"},
      {"an old relative path kept", "../node/MSGBASE/", {K(kEnterKey)}, "../node/MSGBASE/"},
      {"a name without a slash upper-cased", "", {T("vendax.log"), K(kEnterKey)},
       "VENDAX.LOG"},
      {"an old Unix path kept", "/srv/Bbs", {K(kEndKey), T("/In"), K(kEnterKey)},
       "/srv/Bbs/In"},
      {"an old DOS path upper-cased", "c:\\ra", {K(kEnterKey)}, "C:\\RA"},
      {"the slash taken away: upper-cased from then", "/srv",
       {K(kHomeKey), K(kDelKey), K(kEnterKey)}, "SRV"},
      {"Esc keeps the old value as it was", "c:\\ra", {T("x"), K(kEscKey)}, "c:\\ra"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    HeadlessScreen screen;
    Toolkit tk(screen);
    SetPickStyle(tk.fields());
    SetFieldStyle(tk.fields());
    Script(screen, c.steps);
    std::string value = c.initial;
    ReadPathString(tk, 5, 3, 20, value);
    EXPECT_EQ(value, c.expected);
    EXPECT_EQ(screen.Pending(), 0u);
  }
}

TEST(TextFieldTest, ShowsFillCharactersInTheFieldColourWhileEditing) {
  HeadlessScreen screen;
  Toolkit tk(screen);
  SetPickStyle(tk.fields());
  SetFieldStyle(tk.fields());
  // Marks the cells round the field: it covers columns 5 to 10, so the bar in column 5 is
  // overwritten and the one in column 11 must survive.
  tk.cells().PutText(3, 1, "....|.....|", 0x07);
  screen.PushText("ab");
  // Runs when the editor asks for the event after "b", by which time both letters are drawn.
  screen.PushCheck([](const CellScreen& s) {
    EXPECT_EQ(TextAt(s, 5, 3, 6), Cp437FromUtf8("ab░░░░"));
    for (int x = 5; x <= 10; ++x) EXPECT_EQ(s.At(3, x).attr, Attr(1, 2)) << x;
    EXPECT_EQ(s.At(3, 11).ch, '|');  // nothing beyond the width
    EXPECT_TRUE(s.CursorVisible());
    // The field starts at column 5 and two characters are in, so the cursor stands at 5 + 2.
    EXPECT_EQ(s.CursorCol(), 7);
    EXPECT_EQ(s.CursorRow(), 3);
  });
  // Must follow the check, which would otherwise still be queued when the editor returned.
  screen.PushKey(kEnterKey);
  std::string value;
  ReadString(tk, 5, 3, 6, value);
  EXPECT_EQ(value, "ab");
  // Afterwards the value stands without fill characters.
  EXPECT_EQ(TextAt(tk.cells(), 5, 3, 7), "ab    |");
}

TEST(TextFieldTest, EscEndsWhenSpecialEvenWithoutBeingAnEndingKey) {
  HeadlessScreen screen;
  Toolkit tk(screen);
  // end_on_esc stays false here, so EscEnds() is true through this setting alone.
  tk.fields().esc_special = true;
  screen.PushText("x");
  screen.PushKey(kEscKey);
  std::string value = "sym";
  EXPECT_EQ(ReadString(tk, 1, 1, 3, value).kind, EndKind::kEsc);
  EXPECT_EQ(value, "sym");
}

TEST(TextFieldTest, ExtraEndingKeysAcceptAndAreReported) {
  HeadlessScreen screen;
  Toolkit tk(screen);
  tk.fields().extra_end_keys = {kDownKey};
  screen.PushText("v");
  screen.PushKey(kDownKey);
  std::string value;
  InputEnd end = ReadString(tk, 1, 1, 5, value);
  EXPECT_EQ(value, "v");
  // An extra ending key is reported as kEnter, and only the key member tells it from Enter itself.
  EXPECT_EQ(end.kind, EndKind::kEnter);
  EXPECT_EQ(end.key, kDownKey);
}

struct YesNoCase {
  const char* name;
  bool initial;
  std::vector<PcKey> keys;
  bool expected;
  EndKind end;
};

// In the third row "q" and Down leave the loop waiting, and only the "Y" after them ends it.
TEST(ReadYesNoTest, AcceptsOnlyYOrN) {
  const std::vector<YesNoCase> cases = {
      {"y answers yes at once", false, {CharKey('y')}, true, EndKind::kEnter},
      {"N answers no", true, {CharKey('N')}, false, EndKind::kEnter},
      {"other keys ignored", false, {CharKey('q'), kDownKey, CharKey('Y')}, true,
       EndKind::kEnter},
      {"Enter takes the answer shown", true, {kEnterKey}, true, EndKind::kEnter},
      {"Esc under the pick style leaves it", true, {kEscKey}, true, EndKind::kEsc},
  };
  for (const YesNoCase& c : cases) {
    SCOPED_TRACE(c.name);
    HeadlessScreen screen;
    Toolkit tk(screen);
    SetPickStyle(tk.fields());
    tk.fields().field_attr = tk.fields().prompt_attr = Attr(0, 7);
    for (PcKey k : c.keys) screen.PushKey(k);
    bool b = c.initial;
    // The prompt has 19 characters, so from column 18 the answer lands in column 37.
    EXPECT_EQ(ReadYesNo(tk, 18, 11, "Save Changes (Y,n) ", b).kind, c.end);
    EXPECT_EQ(b, c.expected);
    EXPECT_EQ(tk.cells().RowText(11), std::string(17, ' ') + "Save Changes (Y,n) " +
                                          (c.expected ? "Y" : "N"));
    EXPECT_EQ(tk.cells().At(11, 18).attr, Attr(0, 7));
  }
}

}  // namespace
}  // namespace vdx::tui
