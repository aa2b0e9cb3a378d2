#pragma once
// The sysop's program vendax-orders: "keygen" makes the key pair that seals card details,
// "open" prints the sealed orders of VENDAX.CRD with their full card details. It runs on any
// machine: the secret key never needs to be where the door is.

#include <string>
#include <vector>

namespace vdx {

// The exit codes: done (every record opened, the key pair made); a record that could not be
// opened (damaged, cut short, sealed to another key); nothing done (usage, a key or file that
// cannot be read or written).
inline constexpr int kOrdersOk = 0;
inline constexpr int kOrdersSomeNotOpened = 1;
inline constexpr int kOrdersFailed = 2;

// Runs the program on its arguments (without the program's name); what it prints goes to
// *out and its messages to *err.
int RunOrdersProgram(const std::vector<std::string>& args, std::string* out, std::string* err);

}  // namespace vdx
