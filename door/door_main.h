#pragma once
// The door's spine: start-up (the drop files, the line, VENDAX.CFG, the main screen, the
// activity log, VENDAX.LAN, the opening screen), the main menu loop and the shutdown. Every
// end of the run leaves through the door services' exit procedure, whose exit hook turns a
// converted EXITINFO.BBS back and runs Trapexit.

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "records/language_record.h"
#include "session/door_context.h"
#include "session/menu_actions.h"
#include "session/program_identity.h"

namespace vdx {

class DoorServices;
class SysopStatusLine;

// The line number from command-line parameter 2: at most 3 characters; "1" when it is empty
// or not a whole number other than 0.
std::string LineNumberFrom(std::string_view parameter);

// Line 24 of status layout 1: name, " of ", the city with each word capitalised, " at ", the
// connect text, padded or cut to 69 characters, then "[Line " + line number + "]".
std::string CallerStatusText(std::string_view name, std::string_view city,
                             std::string_view connect_text, std::string_view line_number);

// The connect text: the baud text up to its first blank, then " Bps" (at most 25).
std::string ConnectText(std::string_view baud_text);

class Door final : public DoorContext {
 public:
  // directory: where the door's own files are (VENDAX.CFG, VENDAX.LAN, the screens, a
  // relative LogFile); "" is the current directory, as the real program runs. The door must
  // outlive the run's exit procedure: Main installs OnExit as its exit hook.
  Door(DoorServices& services, MenuActions& actions, std::string directory = "");
  ~Door();
  Door(const Door&) = delete;
  Door& operator=(const Door&) = delete;

  // The door's run inside DoorServices::Run: start-up, the menu loop, shutdown. Ends through
  // EndSession (0 on "Q", 10 on "L") or any forced end.
  void Main();

  // The exit hook: converts EXITINFO.BBS back when it was converted at start (on every end,
  // not only the normal one), then reports the end with Trapexit. Never throws.
  void OnExit();

  DoorServices& services() override { return services_; }
  Console& console() override;
  SessionValues& session() override { return session_; }
  BbsVersionFlags& flags() override { return flags_; }
  const ConfigRecord& config() const override { return config_; }
  ActivityLog& log() override { return log_; }
  const std::string& bbs_path() const { return bbs_path_; }
  const std::string& line_number() const override { return line_number_; }
  const std::string& caller_status_text() const { return caller_status_text_; }
  const std::string& connect_text() const { return connect_text_; }
  // Set when item selection has an order ready, kept while the voucher confirms it.
  bool purchase_flag() const { return purchase_flag_; }
  // The purchase in progress (item page, selected slot, card details).
  Order& order() override { return order_; }
  // The menu's actions (paging reaches the chat through them).
  MenuActions& actions() override { return actions_; }
  // The sysop's status line and keys (there once the caller's line is open).
  SysopStatusLine& status_line() override { return *status_line_; }

  // Who the messages for the sysop go to, and the thank-you messages and receipts come from:
  // AddressTo, or when that is empty the sysop DORINFO1.DEF names.
  std::string SysopAddress() const override;
  // A problem the run goes on past, for the error log and the local screen when it ends.
  void AddExitNote(std::string note) override { exit_notes_.push_back(std::move(note)); }

  // Language text n (1-30); a text that cannot be read ends the run with its error.
  std::string Text(int number) override;
  // The door's directory ("" or ending in "/").
  const std::string& directory() const override { return directory_; }
  // A path from the settings as the door opens it: one that names its place from the root or
  // a drive as it stands, any other in the door's directory.
  std::string PathInDoorDirectory(std::string_view path) const override;
  // Shows a screen file from the door's directory (see ShowFile).
  void Show(std::string_view name, int text_colour, int pause_kind,
            int prompt_colour) override;

 private:
  void StartUp();
  KeySet MenuKeys() const;
  // One pass of the menu; returns the key that leaves ("L" or "Q"), or 0 to go on.
  unsigned char MenuPass();
  // "P": item selection, then the voucher and the processing while the purchase flag stays
  // set.
  void Purchase();
  // "M": the editor, then the message to the sysop when the caller saved one with a subject.
  void QueryMessage();
  // "1", "2", "H", "W": the help screen, paged, then the any-key prompt (text 30).
  void ShowHelp(unsigned char key);
  [[noreturn]] void Shutdown(unsigned char key);
  // Turns EXITINFO.BBS back into the BBS's layout when it was converted at start; false when
  // that failed, now or before (the failure is kept for the error log).
  bool ConvertExitInfoBack();
  // Removes the temporary files a killed run left beside the files the door replaces whole
  // (EXITINFO.BBS and its backups in the drop-file directory): no other run uses them.
  void RemoveStaleTempFiles();
  // Ends the run with the run-time error of a log line that could not be written since the
  // last call (the activity log first, then the debug log); the logs never end it themselves.
  void ReportLogFailures();
  // A start-up failure's message (a line of ASCII text): for the error log, and on standard
  // error when there is no local screen to show it.
  void StartUpNotice(std::string_view text);
  // The end of a run that went as it should: exit code 0, or 5 when EXITINFO.BBS could not be
  // converted back (the backup stays for the BBS or the sysop).
  [[noreturn]] void EndNormally();
  // The program's title and slogan, centred, as the opening and farewell screens show them.
  void ShowTitle();
  void InstallSysopKeys();
  bool HasScreen(std::string_view name) const;

  DoorServices& services_;
  MenuActions& actions_;
  std::string directory_;
  std::string bbs_path_;
  std::string line_number_ = "1";
  BbsVersionFlags flags_;
  SessionValues session_;
  ConfigRecord config_;
  LanguageText language_;
  ActivityLog log_;
  std::string caller_status_text_;
  std::string connect_text_;
  bool purchase_flag_ = false;
  bool waiting_for_menu_key_ = false;  // the main menu waits for its key
  Order order_;
  std::vector<std::string> exit_notes_;  // for the error log, whatever the exit code
  bool conversion_back_failed_ = false;
  std::vector<std::string> startup_failures_;  // for the error log, whatever the exit code
  std::unique_ptr<SysopStatusLine> status_line_;
  bool exit_reported_ = false;
};

// What `vendax --help` or `vendax --version` (as the first parameter) asks for, as text for
// standard output; nothing for a door run.
std::optional<std::string> InformationRequested(const std::vector<std::string>& args);

// The whole door program: the door services' run with the door's start-up, menu loop and
// shutdown, using actions for the menu's selling, message and paging keys. Returns the exit
// code. --help and --version print their text on standard output and end with 0.
int RunVendax(int argc, char** argv, MenuActions& actions);

}  // namespace vdx
