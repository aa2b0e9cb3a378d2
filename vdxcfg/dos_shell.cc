#include "vdxcfg/dos_shell.h"

#include <stdlib.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string>

#include "platform/cp437.h"
#include "platform/exec_with_swap.h"
#include "platform/terminal.h"
#include "tui/draw.h"

namespace vdx {

using tui::Attr;

namespace {

std::string ShellQuoted(std::string_view s) {
  std::string q = "'";
  for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return q + "'";
}

// For the run of the shell: ENV names a temporary start-up file with the EXIT aliases. The
// file is removed and ENV put back as it was afterwards. The file goes through the file
// system; ENV itself is set in this process's own environment, which the shell inherits: it
// is what the child starts with, not a file or a lookup of ours, so no file system carries
// it (one's GetEnv may read another environment than the process's, as tests give it).
class ExitAliases {
 public:
  explicit ExitAliases(FileSystem& files) : files_(files), old_env_(files.GetEnv("ENV")) {
    const std::optional<std::string> tmp = files.GetEnv("TMPDIR");
    const std::string beside = (tmp && !tmp->empty() ? *tmp : std::string("/tmp")) + "/vdxcfg-env";
    TempFile temp;
    if (files.CreateTempBeside(beside, 0600, &temp) != kIoOk) return;
    const bool written = temp.file->WriteAt(0, ExitAliasScript(old_env_)) == kIoOk;
    if (temp.file->Close() != kIoOk || !written) {
      files.Remove(temp.temp_path);
      return;
    }
    path_ = temp.temp_path;
    setenv("ENV", path_.c_str(), 1);
  }
  ~ExitAliases() {
    if (path_.empty()) return;
    files_.Remove(path_);
    if (old_env_) {
      setenv("ENV", old_env_->c_str(), 1);
    } else {
      unsetenv("ENV");
    }
  }
  ExitAliases(const ExitAliases&) = delete;
  ExitAliases& operator=(const ExitAliases&) = delete;

 private:
  FileSystem& files_;
  std::optional<std::string> old_env_;
  std::string path_;
};

void WriteOut(std::string_view s) {
  while (!s.empty()) {
    const ssize_t n = write(STDOUT_FILENO, s.data(), s.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    s.remove_prefix(static_cast<size_t>(n));
  }
}

}  // namespace

std::string ExitAliasScript(const std::optional<std::string>& user_env) {
  std::string script;
  if (user_env && !user_env->empty()) {
    // Expanded as the shell expands ENV itself, then read when it is there.
    script += "vdxcfg_env=" + ShellQuoted(*user_env) + "\n" +
              "eval \"vdxcfg_env=\\\"$vdxcfg_env\\\"\"\n" +
              "[ -r \"$vdxcfg_env\" ] && . \"$vdxcfg_env\"\n" + "unset vdxcfg_env\n";
  }
  script += "alias";
  // Every mix of upper and lower case of the four letters, "exit" itself aside.
  for (int mask = 1; mask < 16; ++mask) {
    std::string word = "exit";
    for (int i = 0; i < 4; ++i) {
      if (mask & (1 << i)) word[static_cast<size_t>(i)] -= 'a' - 'A';
    }
    script += " " + word + "=exit";
  }
  return script + "\n";
}

void RunSysopShell(FileSystem& files, std::string_view banner) {
  WriteOut(std::string(kClearWhiteOnBlack) + Utf8FromCp437(banner));
  const std::optional<std::string> comspec = files.GetEnv("COMSPEC");
  std::optional<ExitAliases> aliases;
  if (!comspec || comspec->empty()) aliases.emplace(files);  // the default shell, /bin/sh
  // The command interpreter (COMSPEC, else /bin/sh); its result is not looked at.
  ExecWithSwap(files, "", "", 1, 65535);
}

Status DosShell(FileSystem& files, tui::Toolkit& tk, const ShellRunner& run) {
  const std::optional<std::string> here = files.CurrentDirectory();
  CellScreen& s = tk.cells();
  s.Clear(Attr(15, 0));
  s.SetAttr(Attr(15, 0));
  s.SetCursor(1, 1);
  const std::string banner = "\r\nType EXIT to return to VDXCFG..\r\n";
  s.Write(banner);
  tui::ShowCursor(s);
  tk.screen().Suspend();
  run(banner);
  tk.screen().Resume();
  s.Clear(Attr(15, 0));
  s.SetCursor(1, 1);
  if (const IoError e = here ? files.ChangeDirectory(*here) : kIoOk; e != kIoOk) {
    return Status::IoFailure(e, "Cannot change back to the program's directory");
  }
  return Status::Ok();
}

}  // namespace vdx
