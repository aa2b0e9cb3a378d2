#pragma once
// The sysop's status line and keys. Lines 24 and 25 of the local screen show the session in
// one of ten layouts (see status_texts.h), black on light grey, written straight into the
// screen; the caller never sees them. The console redraws them every 5 seconds, at every
// minute tick and after each input line and screen file, and offers every key to ServeKey:
//
//   F1-F9   layout 1-9                F10    status line hidden, lines 24 and 25 cleared
//   Alt-D   local display on and off (a local session always shows it)
//   the sysop keys the door registers: two-byte local keys, never from the caller
//   the user keys: ordinary characters from either side (registered, off unless enabled)

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "console/status_hooks.h"
#include "sysop/status_texts.h"

namespace vdx {

class DoorServices;
struct SessionValues;

// The key string of a two-byte key.
std::string TwoByteKey(unsigned char scan_code);

class SysopStatusLine : public StatusHooks {
 public:
  static constexpr int kHiddenLayout = 10;
  static constexpr int kKeyTableSize = 20;
  static constexpr unsigned char kAttr = 0x70;  // black on light grey

  explicit SysopStatusLine(DoorServices& services);

  // Fills layouts 1 and 2 from the session values (kept for the codes and layout 3, so they
  // must outlive the status line) and redraws the line when shown.
  void BuildStatusTexts(const SessionValues& session);
  // Replaces one line (1 or 2) of a layout (1-10); anything else is ignored.
  void SetText(int layout, int line, StatusText text);
  const StatusText& Text(int layout, int line) const;

  // Shows the status line with that layout; 10 hides it and clears lines 24 and 25.
  void SelectStatus(int layout);
  // The layout chosen last (1 at start).
  int layout() const { return layout_; }

  // The key tables: a key string (one character, or chr(0) + scan code for a two-byte key)
  // and what it does. False when the table is full or the key is not 1 or 2 characters.
  bool AddSysopKey(std::string_view key, std::function<void()> action);
  bool AddUserKey(std::string_view key, std::function<void()> action);
  void SetSysopKeysEnabled(bool on) { sysop_keys_enabled_ = on; }
  void SetUserKeysEnabled(bool on) { user_keys_enabled_ = on; }
  bool sysop_keys_enabled() const { return sysop_keys_enabled_; }

  // StatusHooks: redraws lines 24 and 25 with the current layout (keeping the cursor, which
  // is first moved above them); serves the status keys and the key tables.
  void StatusLine() override;
  bool ServeKey(std::string_view key, bool from_local) override;

 private:
  struct KeyEntry {
    std::string key;
    std::function<void()> action;
  };
  static bool AddKey(std::vector<KeyEntry>& table, std::string_view key,
                     std::function<void()> action);
  static bool RunKey(const std::vector<KeyEntry>& table, std::string_view key);
  bool ServeStatusKey(unsigned char scan);
  StatusParticulars Particulars() const;
  // Once a run, when the sysop's terminal is smaller than 80 x 25 as the status line is
  // shown: a line on the local screen (not to the caller), left in view for 2 seconds, and
  // in the debug log, saying that the status line's second row is lost. The door goes on.
  void SayWhenScreenTooSmall();

  DoorServices& services_;
  const SessionValues* session_ = nullptr;
  StatusLayouts layouts_;
  int layout_ = 1;
  std::vector<KeyEntry> sysop_keys_;
  std::vector<KeyEntry> user_keys_;
  bool sysop_keys_enabled_ = false;
  bool user_keys_enabled_ = false;
  bool told_screen_too_small_ = false;
};

}  // namespace vdx
