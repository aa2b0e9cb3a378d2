#include "door/door_main.h"

#include <algorithm>
#include <cstdio>
#include <optional>

#include "console/door_services.h"
#include "console/drop_files.h"
#include "console/show_file.h"
#include "door/drop_file_session.h"
#include "door/trapexit.h"
#include "platform/ascii.h"
#include "platform/clock.h"
#include "platform/cp437.h"
#include "platform/door_strings.h"
#include "platform/files.h"
#include "platform/local_console.h"
#include "platform/pc_colour.h"
#include "platform/pc_key.h"
#include "platform/proper_case.h"
#include "platform/run_time_errors.h"
#include "platform/session_end.h"
#include "records/exitinfo_convert.h"
#include "sealing/key_files.h"
#include "sysop/status_line.h"

namespace vdx {
namespace {

using pc::kBlack;
using pc::kCyan;
using pc::kLightGrey;
using pc::kLightBlue;
using pc::kLightGreen;
using pc::kLightCyan;
using pc::kLightRed;
using pc::kWhite;

constexpr int kStatusCallerWidth = 69;

// The text in small letters with the first letter of each blank-separated word a capital
// (unlike ProperCase, a "-" starts no word).
std::string CapitaliseWords(std::string_view text) {
  std::string out(text);
  for (size_t i = 0; i < out.size(); ++i) {
    const auto c = static_cast<unsigned char>(out[i]);
    const bool word_start = i == 0 || out[i - 1] == ' ';
    out[i] = static_cast<char>(word_start ? CapitalLetter(c) : SmallLetter(c));
  }
  return out;
}

// The help screens: the menu key, the screen, and whether a plain-text caller's screen is
// cleared first.
struct HelpScreen {
  unsigned char key;
  const char* name;
  bool clear_first;
};
constexpr HelpScreen kHelpScreens[] = {
    {'1', "VDXHELP1", true},
    {'2', "VDXHELP2", true},
    {'H', "VDXHELP", true},
    {'W', "VDXWARN", false},
};

// A search of the door's directory that finds every help screen.
constexpr const char* kHelpScreenSearch = "VDX*.*";
static_assert(std::all_of(std::begin(kHelpScreens), std::end(kHelpScreens),
                          [](const HelpScreen& help) {
                            return std::string_view(help.name).starts_with("VDX");
                          }));

// Whether the names of files hold the screen (of any extension).
bool HasScreenAmong(const std::vector<std::string>& files, std::string_view screen) {
  return std::any_of(files.begin(), files.end(), [screen](std::string_view file) {
    // As "SCREEN.*" matches in DOS: the name before its last ".", in any case.
    const std::string_view base = file.substr(0, file.rfind('.'));
    return base.size() == screen.size() &&
           std::equal(base.begin(), base.end(), screen.begin(),
                      [](char a, char b) { return AsciiUpper(a) == AsciiUpper(b); });
  });
}

const HelpScreen* FindHelpScreen(unsigned char key) {
  for (const HelpScreen& help : kHelpScreens) {
    if (help.key == key) return &help;
  }
  return nullptr;
}

// Whether a path names its file from the root or a drive rather than from the current
// directory.
bool IsAbsolute(std::string_view path) {
  return !path.empty() && (path[0] == '/' || path[0] == '\\' ||
                           (path.size() > 1 && path[1] == ':'));
}

}  // namespace

std::string LineNumberFrom(std::string_view parameter) {
  const std::string text(parameter.substr(0, 3));
  bool digits = !text.empty();
  bool non_zero = false;
  for (char c : text) {
    if (c < '0' || c > '9') digits = false;
    if (c > '0' && c <= '9') non_zero = true;
  }
  return digits && non_zero ? text : "1";
}

std::string ConnectText(std::string_view baud_text) {
  const std::string text = std::string(baud_text.substr(0, baud_text.find(' '))) + " Bps";
  return text.substr(0, 25);
}

std::string CallerStatusText(std::string_view name, std::string_view city,
                             std::string_view connect_text, std::string_view line_number) {
  const std::string caller = std::string(name) + " of " + CapitaliseWords(city) + " at " +
                             std::string(connect_text);
  return (PadRight(caller, kStatusCallerWidth) + "[Line " + std::string(line_number) + "]")
      .substr(0, 78);
}

Door::Door(DoorServices& services, MenuActions& actions, std::string directory)
    : services_(services), actions_(actions), directory_(std::move(directory)),
      log_(services.clock(), services.files()) {
  if (!directory_.empty() && directory_.back() != '/') directory_ += '/';
}

bool Door::HasScreen(std::string_view name) const {
  return !services_.files().FindFiles(directory_, std::string(name) + ".*").empty();
}

Door::~Door() = default;

std::string Door::PathInDoorDirectory(std::string_view path) const {
  return IsAbsolute(path) ? std::string(path) : directory_ + std::string(path);
}

Console& Door::console() { return services_.console(); }

std::string Door::SysopAddress() const {
  if (!config_.AddressTo.empty()) return config_.AddressTo;
  // A DOOR32.SYS names no sysop: the message still goes to someone the BBS can deliver to.
  return session_.sysop_name.empty() ? std::string("Sysop") : session_.sysop_name;
}

std::string Door::Text(int number) {
  std::string text;
  const Status status = language_.Read(number, &text);
  EndRun(status);
  return text;
}

void Door::Show(std::string_view name, int text_colour, int pause_kind, int prompt_colour) {
  EndRun(ShowFile(services_, session_, text_colour, pause_kind, prompt_colour, name, directory_));
}

void Door::Main() {
  StartUp();
  for (;;) {
    const unsigned char leave = MenuPass();
    ReportLogFailures();
    if (leave != 0) Shutdown(leave);
  }
}

void Door::ReportLogFailures() {
  if (const IoError e = log_.TakeFailure(); e != kIoOk) RunTimeError(e);
  if (const IoError e = services_.debug_log().TakeFailure(); e != kIoOk) RunTimeError(e);
}

void Door::StartUp() {
  Console& console = this->console();
  // From here on every end reports itself through Trapexit.
  services_.hooks().exit = [this] { OnExit(); };
  // A forced end the console reports (carrier lost, time up, inactivity, stalled output,
  // Ctrl-Break) ends the run with its reason as the exit code, like every other end.
  console.SetEndHandler([](int reason) { EndSession(reason); });
  services_.set_program_name(kProgramName);
  services_.set_error_log_prefix(kErrorLogPrefix);

  // A node number that is not one cannot name the node's files: the run ends before any.
  if (const std::string& bad = services_.switches().bad_node; !bad.empty()) {
    const std::string text = bad + " is not a node number: /N takes the node's digits (/N3)";
    console.LocalPrintLn(kBlack, kWhite, false, Cp437FromUtf8("■ ") + text);
    StartUpNotice(text);
    EndNormally();
  }

  // The drop file, named by parameter 1 or found in the directory it names; an EXITINFO.BBS
  // of an older BBS is converted to the 2.00 layout.
  const std::vector<std::string>& args = services_.args();
  // The whole path: a longer one cut to the 79 characters of DOS would name another place.
  DropFile drop;
  EndRun(FindDropFile(services_.files(), args.size() > 0 ? args[0] : "", &drop));
  services_.Debug(std::string("Drop file : ") + DropFileName(drop.kind) + " (" + drop.path + ")");
  bbs_path_ = drop.directory;
  if (drop.kind == DropFileKind::kDorinfo) {
    RemoveStaleTempFiles();
    EndRun(DetectBbsVersion(services_.files(), bbs_path_,
                            BbsEnvironment::From(services_.files()), services_.debug_log(),
                            flags_));
    EndRun(GetDorinfo("1", bbs_path_, services_, flags_, &session_));
  } else {
    EndRun(GetDropFileSession(drop, services_, &session_));
  }
  ReportLogFailures();
  // A line named on the command line is the caller's, whatever DORINFO1.DEF says of COM0.
  if (services_.switches().line_given() && session_.local_mode) {
    session_.local_mode = false;
    console.SetLocalMode(false);
  }
  // A local session needs someone at the local keyboard: without a terminal nobody could
  // ever press a key.
  if (console.local_mode() && services_.local().Headless()) {
    EndSession(reason::kNoTerminal);
  }

  // The caller's line; without one the door cannot go on.
  console.LocalPrintLn(kBlack, kWhite, false, "");
  if (console.OpenComm()) {
    console.LocalPrintLn(kBlack, kWhite, false, Cp437FromUtf8("■ Fossil Installed"));
  } else {
    console.local().Tone(800, 150);
    console.LocalPrintLn(kBlack, kWhite, false, Cp437FromUtf8("■ Fossil Not Found"));
    StartUpNotice("Fossil Not Found: the caller's line cannot be opened: " +
                  services_.line_error());
    EndNormally();
  }

  InstallSysopKeys();
  line_number_ = LineNumberFrom(args.size() > 1 ? std::string_view(args[1]) : "");

  // VENDAX.CFG and the main screen must be in the door's directory.
  const Status config = LoadConfig(services_.files(), directory_ + kConfigFileName, &config_);
  if (config.IsNotFound()) {
    console.LocalPrintLn(kBlack, kWhite, false,
                         Cp437FromUtf8("■ VENDAX.CFG not found in current directory"));
    console.LocalPrintLn(kBlack, kWhite, false,
                         Cp437FromUtf8("■ Use the Vendax Config program to create!"));
    console.LocalPrintLn(kBlack, kWhite, false, "");
    StartUpNotice("VENDAX.CFG not found in current directory");
    EndNormally();
  }
  EndRun(config);
  if (!HasScreen("VDXMAIN")) {
    console.LocalPrintLn(kBlack, kWhite, false,
                         Cp437FromUtf8("■ VDXMAIN.ANS/ASC not found in current directory"));
    console.LocalPrintLn(kBlack, kWhite, false,
                         Cp437FromUtf8("■ Please place this screen in the current directory"));
    console.LocalPrintLn(kBlack, kWhite, false, "");
    StartUpNotice("VDXMAIN.ANS/ASC not found in current directory");
    EndNormally();
  }
  // A sysop who put a public key here wants no card number stored in clear: a key file that
  // cannot seal stops the door before any order is taken.
  if (const SealingKey sealing = ReadSealingKey(services_.files(), directory_);
      sealing.state == SealingKey::State::kUnusable) {
    const std::string problem = std::string(kPublicKeyFileName) + " cannot seal card numbers: " +
                                sealing.fault;
    console.LocalPrintLn(kBlack, kWhite, false, Cp437FromUtf8("■ ") + problem);
    console.LocalPrintLn(kBlack, kWhite, false,
                         Cp437FromUtf8("■ Mend or remove it: no order is taken until then"));
    console.LocalPrintLn(kBlack, kWhite, false, "");
    StartUpNotice(problem);
    EndNormally();
  }

  // The activity log, when LogFile names one: its path is tried first, so that a bad one is
  // reported to the sysop instead of ending the run with a run-time error.
  log_.SetEnabled(!config_.LogFile.empty());
  if (log_.enabled()) {
    const std::string expanded = ExpandedLogPath(config_.LogFile, line_number_);
    const std::string path = PathInDoorDirectory(expanded);
    std::unique_ptr<OpenFile> check;
    if (services_.files().Open(path, OpenMode::kAppend, &check) != kIoOk) {
      console.LocalPrintLn(kBlack, kWhite, false, "");
      console.LocalPrint(kBlack, kLightRed, false, Cp437FromUtf8("■ Error : "));
      console.LocalPrintLn(kBlack, kWhite, false, "Log File Path specified is invalid!");
      console.LocalPrintLn(kBlack, kWhite, false,
                           Cp437FromUtf8("■ Unable to read/write to : ") + path);
      StartUpNotice("Log File Path specified is invalid! Unable to read/write to : " + path);
      EndNormally();
    }
    check->Close();
    CheckIo(log_.Open(path, "VDXR"));
    log_.Marked('!', kVersionLogLine);
    log_.Line(session_.caller_name + " entering door");
    log_.Line("Drop file : " + session_.drop_file_path);
  }

  // VENDAX.LAN stays open for the run; one with fewer than 30 texts is damaged.
  const Status language = language_.Open(services_.files(), directory_ + kLanguageFileName);
  if (language.IsDamaged()) EndRun(language);
  if (!language.ok()) {
    console.LocalPrintLn(kBlack, kWhite, false, "");
    console.LocalPrintLn(kBlack, kWhite, false,
                         Cp437FromUtf8("■ Unable to Open VENDAX.LAN, Language File."));
    StartUpNotice("Unable to Open VENDAX.LAN, Language File.");
    EndNormally();
  }

  // The status line's texts.
  connect_text_ = ConnectText(session_.baud_text);
  caller_status_text_ = CallerStatusText(session_.caller_name, session_.caller_location,
                                         connect_text_, line_number_);
  status_line_->SetText(1, 1, StatusText::Plain(caller_status_text_));

  purchase_flag_ = false;

  // The opening screen, until the caller presses a key.
  console.ClearScreen();
  for (int i = 0; i < 5; ++i) console.NewLine();
  ShowTitle();
  for (int i = 0; i < 5; ++i) console.NewLine();
  console.PromptKey(Centre("< Press any key to continue >", 80), kLightGrey);
}

void Door::ShowTitle() {
  console().PrintLn(kBlack, kLightGreen, false, Centre(kVersionTitle, 80));
  console().PrintLn(kBlack, kCyan, false, Centre("-=|=- The Vendax -=|=-", 80));
}

// The status line, shown from here on, and the door's own sysop keys: Alt-C breaks in for a
// chat, cursor up gives the caller two minutes more, cursor down takes two. A chat from the
// main menu's key wait ends that wait as Enter does, so the caller gets the menu again, as
// after a paged chat; any other wait goes on as it was.
void Door::InstallSysopKeys() {
  Console& console = this->console();
  status_line_ = std::make_unique<SysopStatusLine>(services_);
  status_line_->AddSysopKey(TwoByteKey(scan::kAltC), [this, &console] {
    actions_.SysopChat(*this);
    if (waiting_for_menu_key_) console.keys().QueueKey('\r');
  });
  status_line_->AddSysopKey(TwoByteKey(scan::kUp), [&console] { console.AddMinutes(2); });
  status_line_->AddSysopKey(TwoByteKey(scan::kDown), [&console] {
    console.MinuteTick();
    console.MinuteTick();
  });
  status_line_->SetSysopKeysEnabled(true);
  console.SetStatusHooks(status_line_.get());
  status_line_->BuildStatusTexts(session_);
  status_line_->SelectStatus(1);
}

KeySet Door::MenuKeys() const {
  std::string keys = "\rLPQ";
  if (config_.MsgArea != 0) keys += 'M';
  // Looked up on every pass, in one search of the door's directory: a help screen added
  // during the call is offered from then on.
  const std::vector<std::string> screens = services_.files().FindFiles(directory_, kHelpScreenSearch);
  for (const HelpScreen& help : kHelpScreens) {
    if (HasScreenAmong(screens, help.name)) keys += static_cast<char>(help.key);
  }
  if (session_.caller_security >= config_.MinPagingLevel) keys += 'Y';
  return KeySetOf(keys);
}

unsigned char Door::MenuPass() {
  Console& console = this->console();
  actions_.ClearOrder(*this);
  const KeySet keys = MenuKeys();
  if (!console.ansi_mode()) console.ClearScreen();
  // A menu key typed while the main screen is drawn stops the drawing and is the key read.
  console.SetHotKeys(true, keys);
  Show("VDXMAIN", 0, kPauseNone, 0);
  unsigned char key;
  waiting_for_menu_key_ = true;
  do {
    key = UpCase(console.GetKey());
  } while (!keys.test(key));
  waiting_for_menu_key_ = false;
  console.ClearHotKeys();

  switch (key) {
    case 'P':
      Purchase();
      break;
    case 'M':
      QueryMessage();
      break;
    case 'Y':
      actions_.PageSysop(*this);
      break;
    case '1':
    case '2':
    case 'H':
    case 'W':
      ShowHelp(key);
      break;
    case 'L':
    case 'Q':
      return key;
    default:  // Enter: the menu again
      break;
  }
  return 0;
}

void Door::Purchase() {
  actions_.ResetSelection(*this);
  log_.Line("Performing Transaction");
  purchase_flag_ = actions_.SelectItem(*this);
  if (purchase_flag_) purchase_flag_ = actions_.ShowVoucher(*this);
  if (purchase_flag_) actions_.ProcessTransaction(*this);
}

void Door::QueryMessage() {
  const MenuActions::QueryMessageResult message = actions_.EditQueryMessage(*this);
  if (!message.saved || message.subject.empty()) return;
  log_.Line("Posting Query Message");
  actions_.PostMessage(*this, message.lines, SysopAddress(), session_.caller_name);
}

void Door::ShowHelp(unsigned char key) {
  const HelpScreen* help = FindHelpScreen(key);
  if (help == nullptr) return;
  Console& console = this->console();
  if (help->clear_first && !console.ansi_mode()) console.ClearScreen();
  Show(help->name, kLightBlue, kPauseMore, kLightCyan);
  console.PromptKey(Text(30), kLightGreen);
}

void Door::RemoveStaleTempFiles() {
  const std::string node = AddBackslash(bbs_path_);
  FileSystem& files = services_.files();
  int removed = files.RemoveStaleTempFiles(node + "EXITINFO.BBS");
  for (const ExitInfoLayout layout : {ExitInfoLayout::kRa110, ExitInfoLayout::kQbbs275,
                                      ExitInfoLayout::kQbbs276, ExitInfoLayout::kQbbs280,
                                      ExitInfoLayout::kSbbs117}) {
    removed += files.RemoveStaleTempFiles(node + "EXITINFO." + LayoutInfo(layout).extension);
  }
  if (removed > 0) {
    services_.Debug("Removed " + std::to_string(removed) + " temporary files of an earlier run");
  }
}

void Door::StartUpNotice(std::string_view text) {
  startup_failures_.emplace_back(text);
  services_.local().Notice(Cp437FromUtf8("■ ") + std::string(text));
}

bool Door::ConvertExitInfoBack() {
  const Status back =
      ConvertBackIfConverted(services_.files(), bbs_path_, services_.debug_log(), flags_);
  if (!back.ok()) {
    conversion_back_failed_ = true;
    exit_notes_.push_back("EXITINFO.BBS not converted back: " + back.message());
  }
  return !conversion_back_failed_;
}

void Door::EndNormally() {
  // The BBS must not read a normal end while EXITINFO.BBS is not in its own layout.
  EndSession(ConvertExitInfoBack() ? reason::kNormal : reason::kExitInfoMissing);
}

void Door::Shutdown(unsigned char key) {
  Console& console = this->console();
  language_.Close();
  console.ClearScreen();
  console.NewLine();
  ShowTitle();
  for (int i = 0; i < 5; ++i) console.NewLine();
  console.Print(kBlack, kWhite, false, "Returning to ");
  console.Print(kBlack, kLightGreen, false, session_.bbs_name);
  console.PrintLn(kBlack, kWhite, false, "....");

  // The upgrades of the orders are in EXITINFO.BBS already; only its layout goes back.
  const bool converted_back = ConvertExitInfoBack();
  log_.Line("Exiting Vendax!");
  if (key == 'L') log_.Line("User wished to Hangup!");
  log_.Close();
  ReportLogFailures();
  if (key == 'L') {
    try {
      console.HangUp();  // ends the run with exit code 10
    } catch (const SessionEnd&) {
      if (!converted_back) EndSession(reason::kExitInfoMissing);
      throw;
    }
  }
  EndNormally();
}

void Door::OnExit() {
  if (exit_reported_) return;
  exit_reported_ = true;
  // Whatever ended the run (carrier loss, time-out, a run-time error), the BBS gets its own
  // EXITINFO.BBS layout back; after a normal end this was done already.
  ConvertExitInfoBack();
  log_.Close();
  // A log that failed after the door's last look is named in the error log.
  if (const IoError e = log_.TakeFailure(); e != kIoOk) {
    exit_notes_.push_back("The activity log could not be written (" + RunTimeErrorText(e) + ")");
  }
  if (const IoError e = services_.debug_log().TakeFailure(); e != kIoOk) {
    exit_notes_.push_back("The debug log " + services_.debug_log().path() +
                          " could not be written (" + RunTimeErrorText(e) + ")");
  }
  Console& console = this->console();
  TrapexitContext context{
      services_.clock(), services_.debug_log(), services_.files(),
      [&console](int colour, std::string_view text) {
        console.LocalPrintLn(kBlack, colour, false, text);
        // Drawn at once: the exit handler waits for the sysop to read it.
        console.local().Refresh();
      },
      services_.error_log_path(),
      services_.program_name().empty() ? std::string(kProgramName) : services_.program_name(),
      services_.ThisNode(), exit_notes_, startup_failures_};
  // Without a local screen the sysop reads the end on standard error.
  if (console.local().Headless()) {
    context.notice = [&console](std::string_view text) { console.local().Notice(text); };
  }
  try {
    Trapexit(services_.session_end(), context);
  } catch (const SessionEnd&) {
    // Only the debug log can fail here; the exit code stays as it was.
  }
}

std::optional<std::string> InformationRequested(const std::vector<std::string>& args) {
  if (args.empty()) return std::nullopt;
  if (args[0] == "--version") return std::string(kVersionLogLine) + "\n";
  if (args[0] != "--help") return std::nullopt;
  return std::string(kVersionLogLine) +
         ": sells what the sysop offers to a BBS caller, paid by card.\n"
         "\n"
         "usage: vendax DROP-FILE-DIRECTORY [LINE] [/N<node>] [/DEBUG] [/H<fd> | /STDIO]\n"
         "              [/UTF8 | /CP437]\n"
         "       vendax --help | --version\n"
         "\n"
         "Run in the door's directory (VENDAX.CFG, VENDAX.LAN, the screens; the logs go there\n"
         "too). The first two parameters are taken by position:\n"
         "  DROP-FILE-DIRECTORY  where the drop files are (DORINFO1.DEF with EXITINFO.BBS,\n"
         "                       DOOR32.SYS or DOOR.SYS), or the drop file itself\n"
         "  LINE                 the line number (1 when missing)\n"
         "  /N<node>             node number: error log VDX-nnn.ERR, debug log DEBUGnnn.TKD\n"
         "  /DEBUG               write the debug log (also TK_DEBUG=ON)\n"
         "  /H<fd>               the caller's line is inherited descriptor fd (socket or tty)\n"
         "  /STDIO               the caller's line is standard input and output\n"
         "  /UTF8, /CP437        the caller's character set (a telnet caller is asked)\n"
         "\n"
         "Exit codes: 0 normal end, 1 carrier lost, 2 time used up, 3 inactivity,\n"
         "4 no DORINFO1.DEF, 5 EXITINFO.BBS missing or not convertible, 6 directory error,\n"
         "7 output stalled, 9 a local session without a terminal, 10 hung up with L,\n"
         "255 Ctrl-Break; others a run-time error.\n";
}

int RunVendax(int argc, char** argv, MenuActions& actions) {
  const std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
  if (const std::optional<std::string> info = InformationRequested(args)) {
    std::fwrite(info->data(), 1, info->size(), stdout);
    return std::fflush(stdout) == 0 ? 0 : 1;
  }
  std::optional<Door> door;
  return RunDoorProgram(argc, argv, [&](DoorServices& services) {
    door.emplace(services, actions);
    door->Main();
  });
}

}  // namespace vdx
