// The standard output on Windows: the handle itself, below the C library's
// descriptors, so that nothing translates line ends and nothing takes a
// lock a crashed thread may hold.
#include <windows.h>

#include <cerrno>

#include "harness/platform/standard_output.hpp"

namespace zarn::harness::platform {

bool write_stdout(const char* text, std::size_t size) {
  HANDLE output = GetStdHandle(STD_OUTPUT_HANDLE);
  if (output == nullptr || output == INVALID_HANDLE_VALUE) {
    errno = EBADF;
    return false;
  }
  while (size > 0) {
    const DWORD chunk = size > 0x40000000u ? 0x40000000u : static_cast<DWORD>(size);
    DWORD written = 0;
    if (!WriteFile(output, text, chunk, &written, nullptr)) {
      const DWORD error = GetLastError();
      // A pipe whose reader has gone, told as a POSIX system tells it.
      errno = error == ERROR_BROKEN_PIPE || error == ERROR_NO_DATA ? EPIPE : EIO;
      return false;
    }
    text += written;
    size -= written;
  }
  return true;
}

}  // namespace zarn::harness::platform
