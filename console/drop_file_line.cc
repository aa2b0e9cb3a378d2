/*
 * Works out which descriptor carries a remote caller from a DOOR32.SYS and turns the answer into
 * switch values. LineFromDropFile finds and parses the file, then passes its comm type and handle
 * to ChooseDoor32Line, which asks the probe about the descriptors and words its reason.
 * WithDropFileLine merges the result into the switches, so a line found this way looks the same as
 * one given by /H or /STDIO.
 */
#include "console/drop_file_line.h"

#include "console/door_services.h"
#include "platform/file_system.h"
#include "records/door32_sys.h"
#include "records/drop_file_find.h"

namespace vdx {
namespace {

const char* KindText(DescriptorKind kind) {
  switch (kind) {
    case DescriptorKind::kClosed: return "not open";
    case DescriptorKind::kSocket: return "a socket";
    case DescriptorKind::kTerminal: return "a terminal";
    case DescriptorKind::kPipe: return "a pipe";
    case DescriptorKind::kOther: break;
  }
  return "neither a socket nor a terminal";
}

}  // namespace

DropFileLine ChooseDoor32Line(int comm_type, long handle, const DescriptorProbe& probe) {
  DropFileLine line;
  if (comm_type == 0) return line;
  const std::string named = "DOOR32.SYS names comm type " + std::to_string(comm_type) +
                            ", handle " + std::to_string(handle);
  std::string handle_note;
  // The range is checked before the cast to int: where long has 64 bits, 4294967301 would
  // otherwise narrow to descriptor 5. Handle 0 is left to the standard input test below.
  if (handle > 0 && handle <= 0x7FFFFFFF) {
    const DescriptorKind kind = probe(static_cast<int>(handle));
    if (kind == DescriptorKind::kSocket || kind == DescriptorKind::kTerminal) {
      line.kind = DropFileLine::Kind::kDescriptor;
      line.fd = static_cast<int>(handle);
      line.why = named + ": the caller's line is descriptor " + std::to_string(handle) + " (" +
                 KindText(kind) + ")";
      return line;
    }
    // A pipe handle ends up here too, although a pipe is accepted on standard input, where
    // descriptor 1 serves the other direction.
    handle_note = " (descriptor " + std::to_string(handle) + " is " + KindText(kind) + ")";
  }
  const DescriptorKind input = probe(0);
  if (input == DescriptorKind::kTerminal || input == DescriptorKind::kSocket ||
      input == DescriptorKind::kPipe) {
    line.kind = DropFileLine::Kind::kStdio;
    line.why = named + handle_note + ": the caller is on standard input and output (" +
               KindText(input) + ")";
    return line;
  }
  line.kind = DropFileLine::Kind::kUnusable;
  line.why = named + handle_note + ", and standard input is " + KindText(input) +
             ": no descriptor can carry the caller";
  return line;
}

DropFileLine LineFromDropFile(FileSystem& files, std::string_view drop_parameter,
                              const DescriptorProbe& probe) {
  DropFile drop;
  if (!FindDropFile(files, drop_parameter, &drop).ok() || drop.kind != DropFileKind::kDoor32) {
    return {};
  }
  std::string contents;
  Door32Sys door32;
  if (files.ReadWholeFile(drop.path, &contents) != kIoOk ||
      !ParseDoor32Sys(drop.path, contents, &door32).ok()) {
    return {};
  }
  return ChooseDoor32Line(door32.comm_type, door32.handle, probe);
}

DoorSwitches WithDropFileLine(DoorSwitches switches, const DropFileLine& line) {
  // Without this return, /STDIO plus a descriptor line would leave both stdio and handle_fd set.
  if (switches.line_given()) return switches;
  if (line.kind == DropFileLine::Kind::kDescriptor) switches.handle_fd = line.fd;
  if (line.kind == DropFileLine::Kind::kStdio) switches.stdio = true;
  return switches;
}

}  // namespace vdx
