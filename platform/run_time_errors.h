#pragma once
// The texts of the run-time errors a run can end with, as the error log and the sysop see
// them.

#include <string>

namespace vdx {

// A run-time error's text: its class prefix ("DOS ERROR : ", "I/O ERROR : ",
// "CRITICAL ERROR : ", "FATAL ERROR : ", "UNKNOWN ERROR : ") and its text, or its number
// when the table has no text for it.
std::string RunTimeErrorText(int number);

}  // namespace vdx
