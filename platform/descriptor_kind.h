#pragma once
// What an inherited descriptor is, for telling which of them can carry a caller.

namespace vdx {

enum class DescriptorKind { kClosed, kSocket, kTerminal, kPipe, kOther };

// What fd is now: not open, a socket, a terminal, a pipe (or FIFO), or anything else (a
// file, /dev/null).
DescriptorKind KindOfDescriptor(int fd);

}  // namespace vdx
