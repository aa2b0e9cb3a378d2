#include "platform/descriptor_kind.h"

#include <sys/stat.h>
#include <unistd.h>

namespace vdx {

// The mode alone cannot tell a terminal from /dev/null, as both are character devices, so isatty
// decides between them.
DescriptorKind KindOfDescriptor(int fd) {
  struct stat st;
  if (fd < 0 || fstat(fd, &st) != 0) return DescriptorKind::kClosed;
  if (S_ISSOCK(st.st_mode)) return DescriptorKind::kSocket;
  if (isatty(fd)) return DescriptorKind::kTerminal;
  if (S_ISFIFO(st.st_mode)) return DescriptorKind::kPipe;
  return DescriptorKind::kOther;
}

}  // namespace vdx
