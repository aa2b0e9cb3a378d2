#pragma once
// The outcome of reading or writing one of the door's record files is a Status
// (platform/status.h): ok, not found, damaged (too short, a record cut off) or another
// input/output failure, with a message for the sysop and the run-time error number the door
// ends with when it cannot carry on.

#include "platform/status.h"

namespace vdx {

using RecordStatus = Status;

}  // namespace vdx
