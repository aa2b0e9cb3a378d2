#pragma once
// The caller's line when the BBS names none on the command line (/H, /STDIO) and its
// DOOR32.SYS says the caller is remote. What the BBS programs write there differs (a socket
// handle, -1 while the door runs on a pseudo-terminal, a socket beside a live terminal), so
// the door trusts what it has, not what the file says: a handle that is an open socket or
// terminal is the line; otherwise standard input and output are, when standard input is a
// terminal, socket or pipe.

#include <functional>
#include <string>
#include <string_view>

#include "platform/descriptor_kind.h"

namespace vdx {

class FileSystem;
struct DoorSwitches;

struct DropFileLine {
  enum class Kind {
    kAsTheFileSays,  // nothing to choose: no DOOR32.SYS, a local one, or a line switch given
    kDescriptor,     // the inherited descriptor fd, as /H<fd>
    kStdio,          // standard input and output, as /STDIO
    kUnusable,       // the file names a remote caller, but no descriptor can carry one
  };
  Kind kind = Kind::kAsTheFileSays;
  int fd = -1;
  std::string why;  // for the debug log, and the failure to open the line when kUnusable
};

using DescriptorProbe = std::function<DescriptorKind(int fd)>;

// The line a DOOR32.SYS with comm type and handle (lines 1 and 2) leaves: comm type 0 is a
// local session; any other takes the handle when it is above 0 and an open socket or
// terminal, else standard input and output when descriptor 0 is a terminal, socket or pipe.
DropFileLine ChooseDoor32Line(int comm_type, long handle, const DescriptorProbe& probe);

// The line for the run whose first parameter is drop_parameter: ChooseDoor32Line for the
// DOOR32.SYS it leads to; kAsTheFileSays for any other drop file and for a DOOR32.SYS that
// cannot be read (the door reports that when it reads the file).
DropFileLine LineFromDropFile(FileSystem& files, std::string_view drop_parameter,
                              const DescriptorProbe& probe);

// The switches with the chosen line in them (/H<fd> or /STDIO); as they were otherwise.
DoorSwitches WithDropFileLine(DoorSwitches switches, const DropFileLine& line);

}  // namespace vdx
