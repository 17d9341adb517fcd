// The standard descriptors on POSIX systems.
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <initializer_list>

#include "harness/platform/standard_descriptors.hpp"

namespace zarn::harness::platform {

void occupy_closed_standard_descriptors() {
  for (int descriptor : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO}) {
    if (fcntl(descriptor, F_GETFD) != -1 || errno != EBADF) continue;
    // Opened for reading only: a write to it fails (EBADF), just as one to the
    // closed descriptor would have. The lowest free number is the closed one.
    const int opened = open("/dev/null", O_RDONLY);
    if (opened >= 0 && opened != descriptor) {
      dup2(opened, descriptor);
      close(opened);
    }
  }
}

}  // namespace zarn::harness::platform
