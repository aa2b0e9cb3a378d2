#pragma once
// Signals the door cares about: SIGHUP, and SIGTERM which a BBS sends when it drops the
// caller, mean the caller's carrier was lost; SIGINT from the local terminal is the sysop's
// Ctrl-Break. SIGPIPE is ignored. Handlers only set flags and write to a pipe that waits
// include, so a blocked wait wakes at once.

namespace vdx {

// Installs the handlers and makes the wake-up pipe (once); calling it again is harmless.
void InstallSignalHandlers();
bool HangupReceived();
bool BreakReceived();
// The number of the last of those signals received (SIGHUP, SIGTERM or SIGINT); 0 for none.
int LastSignalNumber();
void ClearSignals();  // tests
// Read end of the wake-up pipe (readable after a signal), or -1 before installation.
int SignalWakeFd();
// Empties the wake-up pipe.
void DrainSignalWakeFd();

}  // namespace vdx
