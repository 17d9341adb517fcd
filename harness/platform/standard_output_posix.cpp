// The standard output on POSIX systems.
#include <unistd.h>

#include <cerrno>

#include "harness/platform/standard_output.hpp"

namespace zarn::harness::platform {

bool write_stdout(const char* text, std::size_t size) {
  while (size > 0) {
    const ssize_t written = ::write(STDOUT_FILENO, text, size);
    if (written < 0) {
      // Interrupted before any byte went out, so the same range is tried again.
      if (errno == EINTR) continue;
      return false;
    }
    // If 4 of 10 bytes went out, the next pass offers the last 6.
    text += written;
    size -= static_cast<std::size_t>(written);
  }
  return true;
}

}  // namespace zarn::harness::platform
